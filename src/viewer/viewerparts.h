#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

enum class ViewerMenuAction;

class DesktopOpener;
class BusyIndicator;
class ErrorReporter;
class ImagePreviewHost;
class InternetPrompt;
class QWebEngineProfile;
class UserMessageBox;
class ViewerActionHost;
class frmWebSlideShow;
struct AppState;
struct BrowsingState;
struct Connectivity;

// What the album viewer works with; the program's wiring fills it. Anything may be missing in a
// test: the viewer then does without (no prompt, no log, its own plain preview window).
struct ViewerParts
{
    const AppState *state = nullptr;
    BrowsingState *browsing = nullptr;
    const Connectivity *connectivity = nullptr;
    UserMessageBox *messageBox = nullptr;
    BusyIndicator *busy = nullptr;
    InternetPrompt *internetPrompt = nullptr;
    ErrorReporter *reporter = nullptr;
    QWebEngineProfile *profile = nullptr;
    // The main window, disabled while the viewer is busy and brought back when it closes.
    QPointer<QWidget> mainWindow;
    // Opens a web address in the default browser (the desktop's opener when not set).
    DesktopOpener *opener = nullptr;
    // The image preview window; without one the viewer opens a plain window of its own.
    ImagePreviewHost *preview = nullptr;

    // The action menus' work, done elsewhere; the viewer passes itself and the chosen item.
    // Without one the user is told that it is not available yet.
    using Action = std::function<void(ViewerActionHost &viewer, ViewerMenuAction action)>;
    Action createHtmlPage; // share menu (create mode)
    Action downloadPhotos; // download menu
    Action shareCollage;   // collage menu
    std::function<void(frmWebSlideShow &viewer)> printPreview;
};
