#pragma once

#include "viewer/viewerdownloads.h"
#include "viewer/viewerparts.h"

#include <QString>

#include <functional>

class DesktopOpener;
class FolderPicker;
class UserMessageBox;
struct AppState;

// What the viewer's collage works with; the program's wiring fills it.
struct ViewerCollageParts
{
    const AppState *state = nullptr;
    UserMessageBox *messageBox = nullptr;
    FolderPicker *folderPicker = nullptr; // the folder dialog over the viewer when not set
    std::function<void()> showDone;       // the self-closing "Done!" window when not set
    // Starts the collage program in its folder (the desktop's opener when not set); a start that
    // fails is reported with the program, the reason and the folder.
    DesktopOpener *opener = nullptr;
    // The folder the dialog starts at (the user's desktop when not set).
    std::function<QString()> desktopFolder;
};

// The viewer's "Share as Collage" menu: a folder, the exchange file data.xml for the chosen photos,
// the collage program copied beside it under the album's title, then started there.
ViewerParts::Action MakeViewerCollage(const ViewerCollageParts &parts);
