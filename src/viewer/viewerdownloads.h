#pragma once

#include "client/signinagain.h"

#include "viewer/viewerparts.h"

#include <QString>

#include <functional>

class ErrorReporter;
class FolderPicker;
class QWidget;
class UserMessageBox;
struct AppState;

// What the viewer's downloads work with; the program's wiring fills it.
struct ViewerDownloadParts
{
    const AppState *state = nullptr;
    ErrorReporter *reporter = nullptr;
    UserMessageBox *messageBox = nullptr;
    FolderPicker *folderPicker = nullptr; // the folder dialog over the viewer when not set
    // Asks the user to sign in again when the service refuses the token mid-run; without it such a
    // run ends as stopped.
    SignInAgainCall signInAgain;
};

// The viewer's "Download to Computer" menu: the download folder, then the chosen photos into it
// behind the viewer's progress frame, with its stop. The frame and the closing message name the
// folder; the message says whether every photo arrived or the run was stopped, and each photo that
// did not arrive is named in the error log.
ViewerParts::Action MakeViewerDownloads(const ViewerDownloadParts &parts);
