#include "startup.h"

#include "base/appstate.h"
#include "base/apppaths.h"
#include "base/browsingstate.h"
#include "base/connectivity.h"
#include "base/errorreport.h"
#include "base/eventbudget.h"
#include "base/messages.h"
#include "base/roles/accountgate.h"
#include "base/roles/busyindicator.h"
#include "base/roles/internetprompt.h"
#include "base/roles/mainwindowhost.h"
#include "base/roles/resourcewindow.h"
#include "base/roles/splashwindow.h"
#include "base/roles/usermessagebox.h"
#include "app/singleinstance.h"
#include "store/connection.h"
#include "store/provision.h"

#include <QDir>

namespace {

StartupResult fail(ErrorReporter &reporter, const Failure &error)
{
    reporter.ReportError(QStringLiteral("Mod Main"), QStringLiteral("modGeneric"), QStringLiteral("Main"), error.number,
                         error.description, error.source);
    return StartupResult::Failed;
}

} // namespace

StartupResult Main(AppState &state, StartupParts &parts)
{
    state.AppTitle = QStringLiteral("Kivra");
    parts.connectivity->InternetAvailable = true;

    auto alreadyOpen = [&] {
        parts.messageBox->showMessage(QStringLiteral("Kivra is already open."), MsgStyle::OK | MsgStyle::Information,
                                      state.AppTitle);
        return StartupResult::AlreadyOpen;
    };
    if (!parts.instance->tryAcquire())
        return alreadyOpen();

    ComputeApplicationPaths(state);
    // A copy started from another session of this user has a runtime folder of its own; the data
    // folder's lock stops it all the same.
    QString unwritable;
    if (!parts.instance->tryAcquireData(state.DataFolder, &unwritable)) {
        if (unwritable.isEmpty())
            return alreadyOpen();
        parts.messageBox->showMessage(
            QStringLiteral("Kivra cannot write to its data folder %1\n\n%2\n\nKivra will close.")
                .arg(QDir::toNativeSeparators(state.DataFolder), unwritable),
            MsgStyle::OK | MsgStyle::Critical, state.AppTitle);
        return StartupResult::DataFolderUnwritable;
    }
    const Result<Endpoints> endpoints = Endpoints::load(state.ResourcesFolder + QStringLiteral("endpoints.ini"));
    if (!endpoints) {
        parts.messageBox->showMessage(endpoints.error() + QStringLiteral("\n\nKivra will close."),
                                      MsgStyle::OK | MsgStyle::Critical, state.AppTitle);
        return StartupResult::BadSettings;
    }
    state.endpoints = *endpoints;

    parts.splash->showSplash();
    RunPendingEvents();

    ConnectivityCheck(*parts.connectivity, *parts.probe);
    if (!parts.connectivity->InternetAvailable)
        parts.internetPrompt->showModal(); // returns only once connected (its Exit ends the program)

    state.AppFolder = AppFolderFrom(parts.programFolder);

    if (const Result<bool> provisioned = ProvisionDataFolder(state, parts.shareDir); !provisioned)
        return fail(*parts.reporter, provisioned.failure());
    if (!setConnection(state, *parts.reporter))
        return StartupResult::Failed;

    parts.browsing->AlbumViewerReady = true;
    parts.resourceWindow->loadHidden();
    parts.busy->showBusy(QStringLiteral("Busy"));

    AccountGate *client = parts.createAppClient();
    StoredSignIn signIn = client->CheckStoredSignIn();
    // No answer is a connection problem, not a sign-out: the stored sign-in stays, and the user
    // tries again (or leaves through the prompt's Exit).
    while (signIn == StoredSignIn::Unanswered) {
        parts.busy->closeBusy();
        parts.internetPrompt->showModal();
        parts.busy->showBusy(QStringLiteral("Busy"));
        signIn = client->CheckStoredSignIn();
    }
    if (signIn != StoredSignIn::Accepted) {
        parts.busy->closeBusy();
        if (const Result<void> removed = client->RemoveStoredSignIn(); !removed) {
            Failure error = removed.failure();
            error.source = QStringLiteral("SQLite"); // the signed-in rows are the catalogue's
            return fail(*parts.reporter, error);
        }
        client->CreateFacebookAccount();
    }
    // Asked again, as after a sign-in: only a sign-in that is gone or refused stops here.
    signIn = client->CheckStoredSignIn();
    if (signIn == StoredSignIn::Missing || signIn == StoredSignIn::Refused)
        return StartupResult::NoUser;

    parts.mainWindow->showMainWindow();
    return StartupResult::Running;
}
