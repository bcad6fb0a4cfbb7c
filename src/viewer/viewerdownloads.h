#pragma once

#include "viewer/viewerparts.h"

#include <QString>

#include <functional>

class ErrorReporter;
class QWidget;
class UserMessageBox;
struct AppState;

// Shows the folder dialog: owner window, prompt, starting folder; the chosen folder ending with
// "/", or "" when cancelled.
using ViewerFolderPicker = std::function<QString(QWidget *owner, const QString &prompt, const QString &startFolder)>;

// What the viewer's downloads work with; the program's wiring fills it.
struct ViewerDownloadParts
{
    const AppState *state = nullptr;
    ErrorReporter *reporter = nullptr;
    UserMessageBox *messageBox = nullptr;
    ViewerFolderPicker pickFolder; // BrowseForFolder when not set
};

// The viewer's "Download to Computer" menu: the download folder, then the chosen photos into it
// behind the viewer's progress frame, with its stop. The frame and the closing message name the
// folder; the message says whether every photo arrived or the run was stopped, and each photo that
// did not arrive is named in the error log.
ViewerParts::Action MakeViewerDownloads(const ViewerDownloadParts &parts);
