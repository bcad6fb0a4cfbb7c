#pragma once

#include "base/endpoints.h"

#include <QString>

// Process-wide values of one run: where things are, which hosts to talk to, how long a request
// may take and the pages' colours. Start-up fills the one instance and hands it to whoever needs it; tests build their
// own. Windows and run-time flags live elsewhere: roles are handed to the classes that call them.
struct AppState
{
    QString AppTitle = QStringLiteral("Kivra");

    // Application paths; folders end with "/".
    QString DataFolder;
    QString ResourcesFolder;
    QString OfflineFolder;
    QString DatabasePath;
    QString AppFolder; // without trailing "/"

    Endpoints endpoints;
    // Bounds of every request to the service: no bytes for this long, or this long in all, ends
    // it as a failed transfer (tests shorten them).
    int requestTransferTimeoutMs = 30000;
    int requestDeadlineMs = 120000;

    // Colours of the generated pages (decimal RGB values), set again when the resource window loads.
    QString ThemeColor1 = QStringLiteral("16777215");
    QString ThemeColor2 = QStringLiteral("15921906");
    QString ThemeColor3 = QStringLiteral("16777215");
};
