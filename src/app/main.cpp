#include "app/clientaccountgate.h"
#include "app/enginelog.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/connectivity.h"
#include "base/errorreport.h"
#include "base/messages.h"
#include "base/programend.h"
#include "base/resourcefolder.h"
#include "browser/ctlfriendalbum.h"
#include "browser/frmimagepreview.h"
#include "browser/frmmainhost.h"
#include "browser/frmsettings.h"
#include "browser/galleryactions.h"
#include "client/clsfacebook.h"
#include "client/connectivityprobe.h"
#include "client/serviceaccess.h"
#include "shell/authbrowsersignin.h"
#include "shell/frmerror.h"
#include "shell/frminternetconnection.h"
#include "shell/frmload.h"
#include "shell/frmmsgautoclose.h"
#include "shell/frmsck.h"
#include "shell/frmsplash.h"
#include "shell/messagebox.h"
#include "shell/shapedwindow.h"
#include "store/connection.h"
#include "viewer/albumviewerwindows.h"
#include "viewer/frmwebslideshow.h"
#include "viewer/publishingstate.h"
#include "viewer/viewercollage.h"
#include "viewer/viewerdownloads.h"
#include "viewer/viewerexport.h"
#include "viewer/viewerparts.h"
#include "web/pageprint.h"
#include "web/tokeninterceptor.h"
#include "web/webprofile.h"

#include <QApplication>
#include <QWebEngineView>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QuietPageEngineLog(QApplication::arguments());
    QApplication::setApplicationName(QStringLiteral("Kivra"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(KIVRA_VERSION_MAJOR).arg(KIVRA_VERSION_MINOR).arg(KIVRA_VERSION_PATCH));
    // The hidden resource window keeps the program alive when the main window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    // The run's values, and the windows that logic calls through their roles.
    AppState state;
    Connectivity connectivity;
    BrowsingState browsing;
    WidgetMessageBox messageBox;
    DoneNoticeWindow doneNotice(state);
    ErrorWindowHost errorWindow(state);
    ErrorReporter reporter(state, &messageBox, &errorWindow);
    MessageDisplay messages(&messageBox, &doneNotice, reporter);

    SingleInstance instance;
    AtProgramEnd([&instance] { instance.release(); });
    AtProgramEnd([] { AppDatabase().close(); });

    frmLoad *resourceWindow = nullptr;
    BusyWindowHost busy([&resourceWindow] { return resourceWindow ? resourceWindow->busyFrames() : QList<QPixmap>(); });
    ServiceAccess access{state, connectivity, &busy, nullptr};
    GraphConnectivityProbe probe(access);
    InternetPromptWindow internetPrompt(connectivity, probe, &reporter);
    access.internetPrompt = &internetPrompt;
    const QString shareDir = InstalledResourcesFolder(QCoreApplication::applicationDirPath());
    SplashHost splash(state, connectivity, shareDir);
    splash.setShaper([](QWidget *window, const QImage &picture) { shapeWidgetFromPicture(window, picture); });
    std::unique_ptr<clsFacebook> appClient;
    // The one profile every web view of the program uses, made on first use; the windows that
    // hold views are made after it, so they go before it.
    WebProfile webProfile;
    // The album viewer and what its menus run.
    PublishingState publishing;
    // Made with the main window's gallery, as the viewer's profile is: earlier they would start the
    // browser engine before sign-in.
    std::unique_ptr<frmImagePreview> imagePreview;
    ViewerParts viewerParts;
    viewerParts.state = &state;
    viewerParts.browsing = &browsing;
    viewerParts.connectivity = &connectivity;
    viewerParts.messageBox = &messageBox;
    viewerParts.busy = &busy;
    viewerParts.internetPrompt = &internetPrompt;
    viewerParts.reporter = &reporter;
    viewerParts.createHtmlPage = [&](ViewerActionHost &viewer, ViewerMenuAction action) {
        ExportViewerAlbum(viewer, action,
                          {state, publishing, reporter, &internetPrompt, connectivity, appClient.get()});
    };
    viewerParts.printPreview = [&reporter](frmWebSlideShow &viewer) {
        QString error;
        if (!PagePrint::ShowPrintPreview(viewer.view()->page(), &viewer, &error))
            reporter.LogError({QStringLiteral("frmWebSlideShow"), QStringLiteral("frmWebSlideShow"),
                               QStringLiteral("PrintPreview"), -1, error, QStringLiteral("Kivra")});
    };
    ViewerDownloadParts viewerDownloads;
    viewerDownloads.state = &state;
    viewerDownloads.reporter = &reporter;
    viewerDownloads.messageBox = &messageBox;
    viewerParts.downloadPhotos = MakeViewerDownloads(viewerDownloads);
    ViewerCollageParts viewerCollage;
    viewerCollage.state = &state;
    viewerCollage.messageBox = &messageBox;
    viewerParts.shareCollage = MakeViewerCollage(viewerCollage);
    AlbumViewerWindows albumViewer(viewerParts);
    MainWindowParts mainParts;
    mainParts.state = &state;
    mainParts.browsing = &browsing;
    mainParts.connectivity = &connectivity;
    mainParts.internetPrompt = &internetPrompt;
    mainParts.messageBox = &messageBox;
    mainParts.reporter = &reporter;
    mainParts.busy = &busy;
    mainParts.client = [&appClient] { return appClient.get(); };
    mainParts.showSettings = [&state, &reporter](QWidget *parent) { return ShowSettings(state, reporter, parent); };
    mainParts.makeGallery = [&](QWidget *parent, BrowserSession *session) -> GalleryHost * {
        // Cover pictures get the token in memory, read from the client at each request.
        TokenInterceptor::install(webProfile.profile(), QUrl(state.endpoints.graph),
                                  [&appClient] { return appClient ? appClient->AccessToken() : QString(); });
        GalleryParts gallery;
        gallery.state = &state;
        gallery.browsing = &browsing;
        gallery.session = session;
        gallery.messageBox = &messageBox;
        gallery.reporter = &reporter;
        gallery.busy = &busy;
        gallery.viewer = &albumViewer;
        albumViewer.parts().mainWindow = parent;
        albumViewer.parts().profile = webProfile.profile();
        if (!imagePreview) {
            imagePreview = std::make_unique<frmImagePreview>(state, webProfile.profile());
            albumViewer.parts().preview = imagePreview.get();
        }
        gallery.profile = webProfile.profile();
        GalleryActionParts actions;
        actions.state = &state;
        actions.access = &access;
        actions.browsing = &browsing;
        actions.messageBox = &messageBox;
        actions.messages = &messages;
        actions.reporter = &reporter;
        actions.busy = &busy;
        actions.client = [&appClient] { return appClient.get(); };
        const AlbumArchiveEntries archive = MakeAlbumArchiveEntries(actions);
        gallery.downloadAlbum = archive.download;
        gallery.verifyAlbum = archive.verify;
        gallery.exportHtmlAlbum = MakeQuickPageEntry(actions);
        return new ctlFriendAlbum(gallery, parent);
    };
    frmMainHost mainWindow(mainParts);
    resourceWindow = new frmLoad(state, connectivity, probe, mainWindow, busy);
    resourceWindow->setSignOutCommand([&mainWindow] { mainWindow.signOut(); });

    AuthBrowserSignIn signInWindow(
        connectivity, &internetPrompt, [&webProfile] { return webProfile.profile(); }, &reporter);
    std::unique_ptr<ClientAccountGate> accountGate;

    StartupParts parts;
    parts.instance = &instance;
    parts.reporter = &reporter;
    parts.connectivity = &connectivity;
    parts.browsing = &browsing;
    parts.messageBox = &messageBox;
    parts.splash = &splash;
    parts.probe = &probe;
    parts.internetPrompt = &internetPrompt;
    parts.resourceWindow = resourceWindow;
    parts.busy = &busy;
    parts.createAppClient = [&]() -> AccountGate * {
        appClient = std::make_unique<clsFacebook>(
            access, ClientWindows{&messageBox, &messages, &signInWindow, &albumViewer, &reporter}, browsing);
        accountGate = std::make_unique<ClientAccountGate>(*appClient);
        return accountGate.get();
    };
    parts.mainWindow = &mainWindow;
    parts.shareDir = shareDir;
    parts.programFolder = QCoreApplication::applicationDirPath();

    int code = 0;
    switch (Main(state, parts)) {
    case StartupResult::Running:
        code = QApplication::exec();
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
    delete resourceWindow;
    instance.release();
    return code;
}
