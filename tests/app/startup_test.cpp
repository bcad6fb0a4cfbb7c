/*
 * Runs the app's Main start-up sequence against a temporary store. Each role in StartupParts is
 * filled by a small struct that appends a word to one shared Journal. Tests then check the
 * journal's order, the StartupResult, message boxes and error reports. Between runs of Main a test
 * calls instance.release(), so the previous run's lock does not look like a running copy. The
 * read-only folder case reruns this test binary as a child under unshare.
 */
#include "store_fixture.h"

#include "base/browsingstate.h"
#include "base/connectivity.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "store/connection.h"
#include "store/provision.h"
#include "base/roles/internetprompt.h"
#include "base/roles/busyindicator.h"
#include "base/roles/accountgate.h"
#include "base/roles/splashwindow.h"
#include "base/roles/resourcewindow.h"
#include "base/roles/mainwindowhost.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// Every stand-in writes what happened into one journal, so the order can be checked.
struct Journal
{
    // Entries keep the order of add calls, and tests compare either the whole list or a prefix.
    QStringList entries;
    void add(const QString &e) { entries << e; }
};

struct FakeSplash final : SplashWindow
{
    Journal &j;
    explicit FakeSplash(Journal &journal) : j(journal) {}
    void showSplash() override { j.add(QStringLiteral("splash")); }
};

// Answers from the event loop, as a network reply would. Connected from the n-th check on.
struct FakeProbe final : ConnectivityProbe
{
    Journal &j;
    int checks = 0;
    // This is the number of the first check that reports a connection; at 1 every check succeeds,
    // and at 3 checks 1 and 2 report none.
    int connectedFrom = 1;
    explicit FakeProbe(Journal &journal) : j(journal) {}
    void send(std::function<void(bool available)> answered) override
    {
        ++checks;
        j.add(QStringLiteral("check"));
        // With connectedFrom 3, checks 1 and 2 answer false and check 3 answers true.
        const bool up = checks >= connectedFrom;
        // The answer arrives through a zero timer, so it is seen only once the event loop runs.
        QTimer::singleShot(0, [answered, up] { answered(up); });
    }
};

struct FakePrompt final : InternetPrompt
{
    Journal &j;
    Connectivity &connectivity;
    ConnectivityProbe &probe;
    FakePrompt(Journal &journal, Connectivity &c, ConnectivityProbe &p) : j(journal), connectivity(c), probe(p) {}
    void showModal() override
    {
        j.add(QStringLiteral("prompt"));
        // Each ConnectivityCheck calls probe.send, so with connectedFrom 3 the prompt causes
        // checks 2 and 3, as the test at 1000 expects.
        while (!connectivity.InternetAvailable) // "Try again" until it works
            ConnectivityCheck(connectivity, probe);
    }
};

struct FakeResourceWindow final : ResourceWindow
{
    Journal &j;
    explicit FakeResourceWindow(Journal &journal) : j(journal) {}
    void loadHidden() override { j.add(QStringLiteral("resources")); }
};

struct FakeBusy final : BusyIndicator
{
    Journal &j;
    explicit FakeBusy(Journal &journal) : j(journal) {}
    void showBusy(const QString &m) override { j.add(QStringLiteral("busy:") + m); }
    void closeBusy() override { j.add(QStringLiteral("busy closed")); }
};

struct FakeClient final : AccountGate
{
    Journal &j;
    bool signInWorks = false;
    QList<StoredSignIn> serviceSays; // the service's verdicts on a stored sign-in, in turn; then Accepted
    explicit FakeClient(Journal &journal) : j(journal) {}
    // A row with a non-empty token counts as a stored sign-in. Without one, Missing is returned
    // and serviceSays is left untouched; otherwise the next queued verdict is taken.
    StoredSignIn CheckStoredSignIn() override
    {
        QSqlQuery q(AppDatabase());
        const bool yes = q.exec(QStringLiteral("select 1 from tblFacebook where strAccessToken <> ''")) && q.next();
        if (!yes) {
            j.add(QStringLiteral("user? no"));
            return StoredSignIn::Missing;
        }
        const StoredSignIn verdict = serviceSays.isEmpty() ? StoredSignIn::Accepted : serviceSays.takeFirst();
        j.add(verdict == StoredSignIn::Accepted  ? QStringLiteral("user? yes")
              : verdict == StoredSignIn::Refused ? QStringLiteral("user? refused")
                                                 : QStringLiteral("user? no answer"));
        return verdict;
    }
    Result<void> RemoveStoredSignIn() override
    {
        QSqlQuery q(AppDatabase());
        if (q.exec(QStringLiteral("Delete from tblFacebook where strAccessToken <> ''")))
            return {};
        // A failed delete hands back the driver's message with code -1.
        return Failure{q.lastError().text(), -1};
    }
    void CreateFacebookAccount() override
    {
        // This is always journalled, but a row is inserted only when signInWorks is set, so the
        // next check finds a user.
        j.add(QStringLiteral("sign-in"));
        if (signInWorks)
            QSqlQuery(AppDatabase())
                .exec(QStringLiteral("insert into tblFacebook (strFaceBookID, strAccessToken) values ('1', 't')"));
    }
};

struct FakeMain final : MainWindowHost
{
    Journal &j;
    explicit FakeMain(Journal &journal) : j(journal) {}
    // This always reports not loaded, and restoreMainWindow does nothing.
    bool isLoaded() const override { return false; }
    void showMainWindow() override { j.add(QStringLiteral("main")); }
    void restoreMainWindow() override {}
};

struct StartupFixture : StoreFixture
{
    Journal j;
    Connectivity connectivity;
    BrowsingState browsing;
    // This path is the same one the second-copy test locks at 1010.
    SingleInstance instance{testenv::root() + QStringLiteral("/runtime/kivra.lock")};
    FakeSplash splash{j};
    FakeProbe probe{j};
    FakePrompt prompt{j, connectivity, probe};
    FakeResourceWindow resources{j};
    FakeBusy busy{j};
    FakeClient client{j};
    FakeMain mainWindow{j};
    StartupParts parts;

    StartupFixture()
    {
        parts.instance = &instance;
        parts.reporter = &reporter;
        parts.connectivity = &connectivity;
        parts.browsing = &browsing;
        parts.messageBox = &boxes;
        parts.splash = &splash;
        parts.probe = &probe;
        parts.internetPrompt = &prompt;
        parts.resourceWindow = &resources;
        parts.busy = &busy;
        // Each call journals "client" and returns the same object, so serviceSays and signInWorks
        // carry across runs of Main.
        parts.createAppClient = [this] {
            j.add(QStringLiteral("client"));
            return &client;
        };
        parts.mainWindow = &mainWindow;
        parts.shareDir = testenv::makeDir(QStringLiteral("share"));
        // Given with a trailing slash, which the first test expects to be gone from
        // state.AppFolder.
        parts.programFolder = QStringLiteral("/opt/kivra/bin/");
        // Main computes the paths itself, from the XDG data folder.
        errors.logFolder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane/KivraPhoto/log/");
    }
    // Releases the lock, closes the connection before removing it, then deletes the data tree, so
    // the next test starts empty.
    ~StartupFixture()
    {
        instance.release();
        AppDatabase().close();
        QSqlDatabase::removeDatabase(kAppDatabase);
        QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane")).removeRecursively();
    }
};

TEST(Startup, SignedInUserGoesStraightToTheMainWindow)
{
    StartupFixture f;
    // A first run provisions the database; give it a signed-in user.
    ASSERT_EQ(Main(f.state, f.parts), StartupResult::NoUser);
    QSqlQuery(AppDatabase())
        .exec(QStringLiteral("insert into tblFacebook (strFaceBookID, strAccessToken) values ('7', 'x')"));
    f.instance.release();
    // Clearing here leaves only the second run in the journal.
    f.j.entries.clear();

    ASSERT_EQ(Main(f.state, f.parts), StartupResult::Running);
    // A signed-in run checks the stored sign-in twice, so "user? yes" appears twice.
    EXPECT_EQ(f.j.entries,
              (QStringList{QStringLiteral("splash"), QStringLiteral("check"), QStringLiteral("resources"),
                           QStringLiteral("busy:Busy"), QStringLiteral("client"), QStringLiteral("user? yes"),
                           QStringLiteral("user? yes"), QStringLiteral("main")}));
    // Every folder Main sets is derived from XDG_DATA_HOME.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane/KivraPhoto/");
    EXPECT_EQ(f.state.DataFolder, data);
    EXPECT_EQ(f.state.ResourcesFolder, data + QStringLiteral("Resources/"));
    EXPECT_EQ(f.state.OfflineFolder, data + QStringLiteral("Resources/Offline/"));
    EXPECT_EQ(f.state.DatabasePath, data + QStringLiteral("Data/KivraPhoto.db"));
    EXPECT_EQ(f.state.AppFolder, QStringLiteral("/opt/kivra/bin"));
    EXPECT_TRUE(f.boxes.shown.isEmpty());
    EXPECT_TRUE(f.errors.reports.isEmpty());
}

TEST(Startup, WithoutAUserTheSignInRunsAndItsFailureEndsSilently)
{
    StartupFixture f;
    ASSERT_EQ(Main(f.state, f.parts), StartupResult::NoUser);
    // The busy indicator closes before sign-in, and a failed sign-in is checked once more and ends
    // at NoUser without a message.
    EXPECT_EQ(f.j.entries,
              (QStringList{QStringLiteral("splash"), QStringLiteral("check"), QStringLiteral("resources"),
                           QStringLiteral("busy:Busy"), QStringLiteral("client"), QStringLiteral("user? no"),
                           QStringLiteral("busy closed"), QStringLiteral("sign-in"), QStringLiteral("user? no")}));
    EXPECT_TRUE(f.boxes.shown.isEmpty());

    f.instance.release();
    // Now the sign-in inserts a row, so the rerun reaches the main window.
    f.client.signInWorks = true;
    f.j.entries.clear();
    EXPECT_EQ(Main(f.state, f.parts), StartupResult::Running);
    EXPECT_EQ(f.j.entries.last(), QStringLiteral("main"));
}

TEST(Startup, APassingFaultOfTheServiceKeepsTheSignInARefusalEndsIt)
{
    StartupFixture f;
    ASSERT_EQ(Main(f.state, f.parts), StartupResult::NoUser);
    // Counts rows that carry a token, or gives -1 when the query fails.
    auto storedSignIns = [] {
        QSqlQuery q(AppDatabase());
        return q.exec(QStringLiteral("select count(*) from tblFacebook where strAccessToken <> ''")) && q.next()
                   ? q.value(0).toInt()
                   : -1;
    };
    QSqlQuery(AppDatabase())
        .exec(QStringLiteral("insert into tblFacebook (strFaceBookID, strAccessToken) values ('7', 'x')"));

    // Two answers that say nothing (a time-out, a passing error code): the prompt each time, then in.
    f.instance.release();
    f.j.entries.clear();
    // Two Unanswered verdicts, then Accepted once the queue is empty: the prompt shows twice and
    // the row survives.
    f.client.serviceSays = {StoredSignIn::Unanswered, StoredSignIn::Unanswered};
    ASSERT_EQ(Main(f.state, f.parts), StartupResult::Running);
    EXPECT_EQ(f.j.entries.count(QStringLiteral("prompt")), 2);
    EXPECT_FALSE(f.j.entries.contains(QStringLiteral("sign-in")));
    EXPECT_EQ(storedSignIns(), 1);

    // A definite refusal: the stored sign-in goes and the sign-in window comes.
    f.instance.release();
    f.j.entries.clear();
    // A Refused verdict leads Main to remove the row and run the sign-in, which fails here, so the
    // run ends at NoUser.
    f.client.serviceSays = {StoredSignIn::Refused};
    EXPECT_EQ(Main(f.state, f.parts), StartupResult::NoUser);
    EXPECT_TRUE(f.j.entries.contains(QStringLiteral("sign-in")));
    EXPECT_FALSE(f.j.entries.contains(QStringLiteral("prompt")));
    EXPECT_EQ(storedSignIns(), 0);
}

TEST(Startup, ACopyFromAnotherSessionIsRefusedByTheDataFolderLock)
{
    StartupFixture f;
    // Another copy whose runtime folder differs holds this user's data folder.
    SingleInstance other(testenv::makeDir(QStringLiteral("other-runtime")) + QStringLiteral("/kivra.lock"));
    ASSERT_TRUE(other.tryAcquire());
    ASSERT_TRUE(other.tryAcquireData(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane/KivraPhoto/")));
    EXPECT_EQ(Main(f.state, f.parts), StartupResult::AlreadyOpen);
    ASSERT_EQ(f.boxes.shown.size(), 1);
    EXPECT_EQ(f.boxes.shown[0].text, QStringLiteral("Kivra is already open."));
    // Refused this way, Main creates no database file.
    EXPECT_FALSE(QFileInfo::exists(f.state.DatabasePath));

    other.release();
    f.instance.release();
    // Once both locks are released, Main proceeds as a first run.
    EXPECT_EQ(Main(f.state, f.parts), StartupResult::NoUser); // the lock of a copy that has ended is taken
}

TEST(SingleInstanceLock, NeverInAFolderOtherUsersShare)
{
    // Without XDG_RUNTIME_DIR the lock goes to a folder of this user's own, never /tmp/kivra.lock.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    const QString temporary = testenv::makeDir(QStringLiteral("tmp"));
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", temporary.toLocal8Bit());
    const QString path = SingleInstance::defaultLockPath();
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", tmp);

    const QFileInfo folder(QFileInfo(path).absolutePath());
    EXPECT_TRUE(path.startsWith(temporary + QLatin1Char('/'))) << path.toStdString();
    EXPECT_TRUE(folder.isDir());
    // No group or other permission bits may be set on the lock's folder, and its owner must be
    // this user.
    EXPECT_EQ(folder.permissions()
                  & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                     | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_EQ(folder.ownerId(), ::getuid());
}

TEST(Startup, NoNetworkStopsAtThePromptUntilACheckSucceeds)
{
    StartupFixture f;
    f.probe.connectedFrom = 3;
    // The result is ignored; only the journal order and the connectivity flag matter here.
    Main(f.state, f.parts);
    EXPECT_EQ(f.j.entries.mid(0, 5),
              (QStringList{QStringLiteral("splash"), QStringLiteral("check"), QStringLiteral("prompt"),
                           QStringLiteral("check"), QStringLiteral("check")}));
    EXPECT_EQ(f.j.entries.at(5), QStringLiteral("resources")); // the database came next, then this
    EXPECT_TRUE(f.connectivity.InternetAvailable);
}

TEST(Startup, ASecondCopyShowsOneMessageAndTouchesNothing)
{
    StartupFixture f;
    SingleInstance running(testenv::root() + QStringLiteral("/runtime/kivra.lock"));
    ASSERT_TRUE(running.tryAcquire());
    EXPECT_EQ(Main(f.state, f.parts), StartupResult::AlreadyOpen);
    ASSERT_EQ(f.boxes.shown.size(), 1);
    EXPECT_EQ(f.boxes.shown[0].text, QStringLiteral("Kivra is already open."));
    EXPECT_EQ(f.boxes.shown[0].style, 64);
    EXPECT_EQ(f.boxes.shown[0].title, QStringLiteral("Kivra"));
    // A second copy journals nothing, opens no database and creates no data root.
    EXPECT_TRUE(f.j.entries.isEmpty());
    EXPECT_FALSE(AppDatabase().isOpen());
    EXPECT_FALSE(QFileInfo::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane")));
}

TEST(Startup, ABadEndpointsFileEndsWithAMessageNamingIt)
{
    StartupFixture f;
    const QString resources = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane/KivraPhoto/Resources/");
    QDir().mkpath(resources);
    QFile ini(resources + QStringLiteral("endpoints.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The message must name the file, the key and the value that Main rejected.
    ini.write("[endpoints]\ngraph=http://127.0.0.1:9/x\n");
    ini.close();
    EXPECT_EQ(Main(f.state, f.parts), StartupResult::BadSettings);
    ASSERT_EQ(f.boxes.shown.size(), 1);
    const QString text = f.boxes.shown[0].text;
    EXPECT_TRUE(text.contains(resources + QStringLiteral("endpoints.ini"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("graph")));
    EXPECT_TRUE(text.contains(QStringLiteral("http://127.0.0.1:9/x")));
    // Bad settings stop Main before the splash.
    EXPECT_TRUE(f.j.entries.isEmpty());
}

TEST(Startup, AMissingDatabaseInAnExistingDataFolderIsFatal)
{
    StartupFixture f;
    QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane/KivraPhoto/Data"));
    // A Data folder that exists without a database file ends the run with Failed.
    EXPECT_EQ(Main(f.state, f.parts), StartupResult::Failed);
    ASSERT_EQ(f.errors.reports.size(), 1);
    EXPECT_TRUE(f.errors.reports[0].contains(QStringLiteral("Procedure: setConnection")));
    // A report "X" must be logged as "X" in quotes followed by CRLF.
    EXPECT_EQ(f.errors.logAtShow, QLatin1Char('"') + f.errors.reports[0] + QStringLiteral("\"\r\n"));
    EXPECT_FALSE(f.j.entries.contains(QStringLiteral("resources")));
}

// A command run with `folder` mounted read-only over itself, in a user and mount namespace: the
// permission bits of a folder do not stop root, a read-only mount does.
QStringList onReadOnlyFolder(const QString &folder, const QStringList &command)
{
    // $1 is the folder: it is bind-mounted onto itself and remounted read-only, then shift drops
    // it and exec runs the rest as the command.
    static const QString mountAndRun =
        QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && exec \"$@\"");
    // unshare -r maps the current user to root and -m gives a private mount namespace; the "sh"
    // after the script becomes $0.
    return QStringList{QStandardPaths::findExecutable(QStringLiteral("unshare")),
                       QStringLiteral("-rm"),
                       QStringLiteral("sh"),
                       QStringLiteral("-c"),
                       mountAndRun,
                       QStringLiteral("sh"),
                       folder}
           + command;
}

// A data folder that cannot be written says so, naming the folder and the reason, and is not taken
// for a running copy. Main runs in a child with the folder (or the one it would be made in) mounted
// read-only.
TEST(Startup, AReadOnlyDataFolderIsNotTakenForARunningCopy)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        GTEST_SKIP() << "unshare(1) is not installed";
    const QString morvane = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane");
    const struct
    {
        const char *name;
        QString readOnly;
    } cases[] = {
        {"the data folder exists", morvane + QStringLiteral("/KivraPhoto")},
        {"the data folder cannot be made", morvane},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(morvane).removeRecursively();
        // In the first case the data folder itself is read-only; in the second only its parent is,
        // so the data folder can't be created.
        ASSERT_TRUE(QDir().mkpath(c.readOnly));
        testenv::Running child;
        child.process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args = onReadOnlyFolder(
            c.readOnly, {QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_also_run_disabled_tests"),
                         QStringLiteral("--gtest_filter=StartupChild.DISABLED_OnAReadOnlyDataFolder")});
        child.process.start(args.takeFirst(), args);
        ASSERT_TRUE(child.process.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.process.readAll());
        // Mount or unshare errors mean this system forbids such namespaces, so the test is
        // skipped.
        if (output.contains(QLatin1String("mount:")) || output.contains(QLatin1String("unshare:")))
            GTEST_SKIP() << "no read-only mount in a user and mount namespace here: " << output.toStdString();
        EXPECT_EQ(child.process.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.process.exitCode(), 0) << output.toStdString();
        // The test binary also exits 0 when no test ran, so the child must report exactly one
        // passed test.
        EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
    }
    QDir(morvane).removeRecursively();
}

// The child of the test above, with its data folder read-only.
TEST(StartupChild, DISABLED_OnAReadOnlyDataFolder)
{
    StartupFixture f;
    const QString dataFolder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane/KivraPhoto/");
    EXPECT_EQ(Main(f.state, f.parts), StartupResult::DataFolderUnwritable);
    ASSERT_EQ(f.boxes.shown.size(), 1);
    const QString text = f.boxes.shown[0].text;
    EXPECT_NE(text, QStringLiteral("Kivra is already open."));
    EXPECT_TRUE(text.contains(QStringLiteral("cannot write to its data folder"))) << text.toStdString();
    EXPECT_TRUE(text.contains(dataFolder)) << text.toStdString();
    // The reason must be the system's read-only file system message, from strerror(EROFS).
    EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EROFS)))) << text.toStdString();
    EXPECT_EQ(f.boxes.shown[0].style, 16);
    EXPECT_TRUE(f.j.entries.isEmpty());
    // An unwritable folder stops Main before the journal starts or the database opens.
    EXPECT_FALSE(AppDatabase().isOpen());
}

} // namespace
