#include "base/appstate.h"
#include "shell/frmerror.h"
#include "shell/frminternetconnection.h"
#include "shell/frmload.h"
#include "shell/frmmsgautoclose.h"
#include "shell/frmsck.h"
#include "shell/frmsplash.h"
#include "browser/mainwindow_standin.h"
#include "shell/messagebox.h"
#include "base/programend.h"
#include "base/resourcefolder.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "shell/authbrowsersignin.h"
#include "client/clsfacebook.h"
#include "app/clientaccountgate.h"
#include "client/connectivityprobe.h"
#include "shell/shapedwindow.h"
#include "store/connection.h"
#include "viewer/standin_albumviewer.h"
#include "base/roles/accountgate.h"

#include <QApplication>
#include <QWebEngineProfile>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kivra"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3").arg(KIVRA_VERSION_MAJOR).arg(KIVRA_VERSION_MINOR).arg(KIVRA_VERSION_PATCH));
    // The hidden resource window keeps the program alive when the main window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    AppState state;
    WidgetMessageBox messageBox;
    DoneNoticeWindow doneNotice(state);
    ErrorWindowHost errorWindow(state);
    state.messageBox = &messageBox;
    state.doneNotice = &doneNotice;
    state.errorWindow = &errorWindow;

    SingleInstance instance;
    AtProgramEnd([&instance] { instance.release(); });
    AtProgramEnd([] { AppDatabase().close(); });

    GraphConnectivityProbe probe;
    InternetPromptWindow internetPrompt(state, probe);
    state.internetPrompt = &internetPrompt;
    const QString shareDir = InstalledResourcesFolder(QCoreApplication::applicationDirPath());
    SplashHost splash(state, shareDir);
    splash.setShaper([](QWidget *window, const QImage &picture) { shapeWidgetFromPicture(window, picture); });
    StandInMainWindowHost mainWindow(state);
    frmLoad *resourceWindow = nullptr;
    BusyWindowHost busy([&resourceWindow] { return resourceWindow ? resourceWindow->busyFrames() : QList<QPixmap>(); });
    state.busyIndicator = &busy;
    resourceWindow = new frmLoad(state, probe, mainWindow, busy);

    // The one off-the-record profile every web view of the program uses; views go before it.
    // Made on first use: starting the browser engine costs time a run without a sign-in saves.
    std::unique_ptr<QWebEngineProfile> webProfile;
    AuthBrowserSignIn signInWindow([&webProfile] {
        if (!webProfile)
            webProfile = std::make_unique<QWebEngineProfile>();
        return webProfile.get();
    });
    state.signInWindow = &signInWindow;
    StandInAlbumViewerHost albumViewer(state);
    state.albumViewer = &albumViewer;
    std::unique_ptr<clsFacebook> appClient;
    std::unique_ptr<ClientAccountGate> accountGate;

    StartupParts parts;
    parts.instance = &instance;
    parts.messageBox = &messageBox;
    parts.splash = &splash;
    parts.probe = &probe;
    parts.internetPrompt = &internetPrompt;
    parts.resourceWindow = resourceWindow;
    parts.busy = &busy;
    parts.createAppClient = [&]() -> AccountGate * {
        appClient = std::make_unique<clsFacebook>(state);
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
    case StartupResult::Failed:
        code = 1;
        break;
    }
    delete resourceWindow;
    instance.release();
    return code;
}
