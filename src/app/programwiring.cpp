/*
 * Builds the program's objects once and runs it: the constructor creates the shared state holders,
 * the message and error reporting, the connectivity probe, the splash, the viewer and the main
 * window, and run drives start-up and the main loop. The Parts structures give each window
 * pointers to these members, plus callbacks that read the client through m_client when they are
 * called. This lets the client be made after the windows, and every callback sees the current
 * client, or none.
 */
#include "programwiring.h"

#include "base/programend.h"
#include "base/resourcefolder.h"
#include "browser/ctlfriendalbum.h"
#include "browser/frmsettings.h"
#include "browser/galleryactions.h"
#include "shell/shapedwindow.h"
#include "store/connection.h"
#include "viewer/frmwebslideshow.h"
#include "viewer/viewercollage.h"
#include "viewer/viewerdownloads.h"
#include "viewer/viewerexport.h"
#include "web/pageprint.h"
#include "web/tokeninterceptor.h"

#include <QApplication>
#include <QWebEngineView>

// The initialiser list passes some members to later ones, so each must be declared before the
// members that use it. busy asks the resource window for its frames on every call and gets an
// empty list while there is none.
ProgramWiring::ProgramWiring(AppState &runState)
    : state(runState), doneNotice(runState), errorWindow(runState), reporter(runState, &messageBox, &errorWindow),
      messages(&messageBox, &doneNotice, reporter),
      busy([this] { return resourceWindow ? resourceWindow->busyFrames() : QList<QPixmap>(); }), access{state,
                                                                                                        connectivity,
                                                                                                        &busy, nullptr},
      probe(access), internetPrompt(connectivity, probe, &reporter),
      shareDir(InstalledResourcesFolder(QCoreApplication::applicationDirPath())), splash(state, connectivity, shareDir),
      albumViewer(viewerParts()), mainWindow(mainWindowParts()),
      signInWindow(
          connectivity, &internetPrompt, [this] { return webProfile.profile(); }, &reporter)
{
    // access was built with a null prompt because internetPrompt did not exist yet; the prompt is
    // filled in here, once both exist.
    access.internetPrompt = &internetPrompt;
    splash.setShaper([](QWidget *window, const QImage &picture) {
        // The splash then shows as a plain rectangle; nothing else depends on its shape.
        if (const Result<void> shaped = shapeWidgetFromPicture(window, picture); !shaped)
            qWarning("The splash window keeps its rectangle: %s", qUtf8Printable(shaped.error()));
    });
    // Made last, because it is given mainWindow, probe and busy.
    resourceWindow = std::make_unique<frmLoad>(state, connectivity, probe, mainWindow, busy);
    resourceWindow->setSignOutCommand([this] { mainWindow.signOut(); });
}

ProgramWiring::~ProgramWiring()
{
    // The resource window goes first: its busy frames and sign-out reach the parts after it.
    resourceWindow.reset();
}

// Replaces any earlier client, which is then destroyed, so a reference returned by an earlier call
// must not be used after this one. A null viewer means the program's own album viewer.
clsFacebook &ProgramWiring::makeClient(AlbumViewerHost *viewer)
{
    m_client = std::make_unique<clsFacebook>(
        access, ClientWindows{&messageBox, &messages, &signInWindow, viewer ? viewer : &albumViewer, &reporter},
        browsing);
    return *m_client;
}

// The returned call checks m_client each time it runs, so it can be made before any client exists.
// Without a client it fails with a message; otherwise it tells the user and asks the client to
// sign in again in the middle of the run.
SignInAgainCall ProgramWiring::signInAgainCall()
{
    return [this]() -> Result<SignInAgain> {
        if (!m_client)
            return Failure{QStringLiteral("There is no signed-in user.")};
        messageBox.showMessage(QStringLiteral("Facebook no longer accepts your sign-in.\n\nSign in again to go on "
                                              "with the download. The photos already saved stay saved."),
                               MsgStyle::Information, state.AppTitle);
        return m_client->SignInAgainMidRun();
    };
}

// Runs while albumViewer is being initialised; the client is reached only through callbacks that
// read m_client when they run.
ViewerParts ProgramWiring::viewerParts()
{
    ViewerParts parts;
    parts.state = &state;
    parts.browsing = &browsing;
    parts.connectivity = &connectivity;
    parts.messageBox = &messageBox;
    parts.busy = &busy;
    parts.internetPrompt = &internetPrompt;
    parts.reporter = &reporter;
    parts.createHtmlPage = [this](ViewerActionHost &viewer, ViewerMenuAction action) {
        // The export gets the current client, or null if none has been made yet.
        ExportViewerAlbum(viewer, action, {state, publishing, reporter, &internetPrompt, connectivity, m_client.get()});
    };
    parts.printPreview = [this](frmWebSlideShow &viewer) {
        // Print preview errors are logged through the reporter, not shown to the user.
        PagePrint::ShowPrintPreview(viewer.view()->page(), &viewer, [this](const QString &error) {
            reporter.LogError({QStringLiteral("frmWebSlideShow"), QStringLiteral("frmWebSlideShow"),
                               QStringLiteral("PrintPreview"), -1, error, QStringLiteral("Kivra")});
        });
    };
    ViewerDownloadParts downloads;
    downloads.state = &state;
    downloads.reporter = &reporter;
    downloads.messageBox = &messageBox;
    downloads.folderPicker = &folderPicker;
    downloads.signInAgain = signInAgainCall();
    parts.downloadPhotos = MakeViewerDownloads(downloads);
    ViewerCollageParts collage;
    collage.state = &state;
    collage.messageBox = &messageBox;
    collage.folderPicker = &folderPicker;
    parts.shareCollage = MakeViewerCollage(collage);
    return parts;
}

MainWindowParts ProgramWiring::mainWindowParts()
{
    MainWindowParts parts;
    parts.state = &state;
    parts.browsing = &browsing;
    parts.connectivity = &connectivity;
    parts.internetPrompt = &internetPrompt;
    parts.messageBox = &messageBox;
    parts.reporter = &reporter;
    parts.busy = &busy;
    // The main window gets the client as a call rather than a pointer, because the client is made
    // later, during start-up.
    parts.client = [this] { return m_client.get(); };
    parts.showSettings = [this](QWidget *parent) { return ShowSettings(state, reporter, parent, &folderPicker); };
    parts.makeGallery = [this](QWidget *parent, BrowserSession *session) { return makeGallery(parent, session); };
    return parts;
}

// Points the viewer at the main window, which may be null, and at the shared web profile. The
// image preview is created on the first call only; later calls keep it.
void ProgramWiring::attachViewer(QWidget *mainWindow)
{
    albumViewer.parts().mainWindow = mainWindow;
    albumViewer.parts().profile = webProfile.profile();
    if (!imagePreview) {
        imagePreview = std::make_unique<frmImagePreview>(state, webProfile.profile());
        albumViewer.parts().preview = imagePreview.get();
    }
}

// Each call installs the token interceptor again, attaches the viewer to this main window, and
// returns a new gallery widget whose parent is mainWindow.
GalleryHost *ProgramWiring::makeGallery(QWidget *mainWindow, BrowserSession *session)
{
    // Cover pictures get the token in memory, read from the client at each request.
    TokenInterceptor::install(webProfile.profile(), QUrl(state.endpoints.graph),
                              [this] { return m_client ? m_client->AccessToken() : QString(); });
    attachViewer(mainWindow);
    GalleryParts gallery;
    gallery.state = &state;
    gallery.browsing = &browsing;
    gallery.session = session;
    gallery.messageBox = &messageBox;
    gallery.reporter = &reporter;
    gallery.busy = &busy;
    gallery.viewer = &albumViewer;
    gallery.profile = webProfile.profile();
    GalleryActionParts actions;
    actions.state = &state;
    actions.access = &access;
    actions.browsing = &browsing;
    actions.messageBox = &messageBox;
    actions.messages = &messages;
    actions.reporter = &reporter;
    actions.busy = &busy;
    actions.folderPicker = &folderPicker;
    // The archive and quick-page entries reach the client and the sign-in-again call through
    // callbacks, so they follow any later makeClient.
    actions.client = [this] { return m_client.get(); };
    actions.signInAgain = signInAgainCall();
    const AlbumArchiveEntries archive = MakeAlbumArchiveEntries(actions);
    gallery.downloadAlbum = archive.download;
    gallery.verifyAlbum = archive.verify;
    gallery.offerUnfinishedDownload = archive.offerUnfinished;
    gallery.exportHtmlAlbum = MakeQuickPageEntry(actions);
    return new ctlFriendAlbum(gallery, mainWindow);
}

StartupParts ProgramWiring::startupParts()
{
    StartupParts parts;
    parts.instance = &instance;
    parts.reporter = &reporter;
    parts.connectivity = &connectivity;
    parts.browsing = &browsing;
    parts.messageBox = &messageBox;
    parts.splash = &splash;
    parts.probe = &probe;
    parts.internetPrompt = &internetPrompt;
    parts.resourceWindow = resourceWindow.get();
    parts.busy = &busy;
    parts.createAppClient = [this]() -> AccountGate * {
        // Each call replaces both the client and the gate around it; this object keeps the gate
        // alive.
        m_accountGate = std::make_unique<ClientAccountGate>(makeClient());
        return m_accountGate.get();
    };
    parts.mainWindow = &mainWindow;
    parts.shareDir = shareDir;
    parts.programFolder = QCoreApplication::applicationDirPath();
    return parts;
}

int ProgramWiring::run()
{
    // Both actions are registered with AtProgramEnd; run also releases the instance itself after
    // start-up, on every path.
    AtProgramEnd([this] { instance.release(); });
    AtProgramEnd([] { AppDatabase().close(); });

    StartupParts parts = startupParts();
    int code = 0;
    // Only a running program enters the main loop, and its return value becomes the exit code.
    // Already open or no user gives 0; bad settings, an unwritable data folder or a failure give
    // 1.
    switch (Main(state, parts)) {
    case StartupResult::Running:
        code = RunMainLoop();
        break;
    case StartupResult::AlreadyOpen:
    case StartupResult::NoUser:
        code = 0;
        break;
    case StartupResult::BadSettings:
    case StartupResult::DataFolderUnwritable:
    case StartupResult::Failed:
        code = 1;
        break;
    }
    // The resource window is destroyed before the instance is released, in the same order the
    // destructor keeps.
    resourceWindow.reset();
    instance.release();
    return code;
}
