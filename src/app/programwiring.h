#pragma once

// AlbumViewerWindows gives its viewer out through a QPointer, which needs the whole type first.
#include "viewer/frmwebslideshow.h"

#include "app/clientaccountgate.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/connectivity.h"
#include "base/errorreport.h"
#include "base/messages.h"
#include "browser/frmimagepreview.h"
#include "browser/frmmainhost.h"
#include "client/clsfacebook.h"
#include "client/connectivityprobe.h"
#include "client/serviceaccess.h"
#include "shell/authbrowsersignin.h"
#include "shell/folderpicker.h"
#include "shell/frmerror.h"
#include "shell/frminternetconnection.h"
#include "shell/frmload.h"
#include "shell/frmmsgautoclose.h"
#include "shell/frmsck.h"
#include "shell/frmsplash.h"
#include "shell/messagebox.h"
#include "viewer/albumviewerwindows.h"
#include "viewer/publishingstate.h"
#include "web/webprofile.h"

#include <memory>

struct BrowserSession;
class GalleryHost;
class QWidget;

// The program's parts, made once and wired to each other: the run's values, the windows that logic
// calls through their roles, the client, the album viewer and the main window. The program runs
// it; the benchmarks make one around their own data folder and drive its windows.
//
// The members are made in the order listed and go in the reverse order: the web profile before
// the windows that hold its views, and after them.
class ProgramWiring final
{
public:
    // `runState` is filled by start-up (the program) or by the caller (a benchmark's data folder).
    explicit ProgramWiring(AppState &runState);
    ~ProgramWiring();
    ProgramWiring(const ProgramWiring &) = delete;
    ProgramWiring &operator=(const ProgramWiring &) = delete;

    // Start-up, then the event loop while the main window is up; the program's exit code.
    int run();

    // The client as start-up makes it; `viewer` stands in for the album viewer when given.
    clsFacebook &makeClient(AlbumViewerHost *viewer = nullptr);
    clsFacebook *client() const { return m_client.get(); }

    // What the main window works with: its gallery is made by makeGallery().
    MainWindowParts mainWindowParts();
    // The gallery of a main window, with its action entries; the viewer opens over `mainWindow`.
    GalleryHost *makeGallery(QWidget *mainWindow, BrowserSession *session);
    // Gives the album viewer the window it opens over, the web profile and the preview window.
    void attachViewer(QWidget *mainWindow);

    AppState &state;
    Connectivity connectivity;
    BrowsingState browsing;
    WidgetMessageBox messageBox;
    DoneNoticeWindow doneNotice;
    ErrorWindowHost errorWindow;
    ErrorReporter reporter;
    MessageDisplay messages;
    SingleInstance instance;
    BusyWindowHost busy;
    ServiceAccess access;
    GraphConnectivityProbe probe;
    InternetPromptWindow internetPrompt;
    const QString shareDir;
    SplashHost splash;
    // Every folder question of the program: the dialog over the active window.
    DialogFolderPicker folderPicker;

private:
    ViewerParts viewerParts();
    SignInAgainCall signInAgainCall();
    StartupParts startupParts();

    std::unique_ptr<clsFacebook> m_client;

public:
    // The one profile every web view of the program uses, made on first use, so nothing starts
    // the browser engine before sign-in.
    WebProfile webProfile;
    PublishingState publishing;
    // Made with the main window's gallery, as the viewer's profile is.
    std::unique_ptr<frmImagePreview> imagePreview;
    AlbumViewerWindows albumViewer;
    frmMainHost mainWindow;
    // The hidden resource window keeps the program alive when the main window closes.
    std::unique_ptr<frmLoad> resourceWindow;
    AuthBrowserSignIn signInWindow;

private:
    std::unique_ptr<ClientAccountGate> m_accountGate;
};
