#pragma once

#include <QString>

// What the main window, its search box, the gallery and the update workflow share during a run.
struct BrowserSession
{
    QString OwnerFilter = QStringLiteral("All"); // "All", or the chosen owner's strFaceBookID
    QString OwnerAlbumCount = QStringLiteral("0");
    bool AlbumsUpdatePrompt = false;   // copy of blnAlbumsUpdatePrompt, read on first activation
    bool UpdatePromptDeclined = false; // the last update prompt was answered No or closed

    bool ownerChosen() const { return !OwnerFilter.isEmpty() && OwnerFilter != QLatin1String("All"); }
};
