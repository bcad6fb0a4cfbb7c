#include "base/appstate.h"
#include "base/apppaths.h"
#include "store/connection.h"
#include "store/provision.h"
#include "testenv.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs an X tool and returns its output lines (empty when it failed or ran out of time).
QStringList runTool(const QStringList &arguments, int timeoutMs = 30000)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList visibleKivraWindows(qint64 pid)
{
    return runTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), QStringLiteral("^Kivra$")});
}

// Polls rather than using xdotool's --sync, which gives up with nothing when a window of the
// process comes and goes while it searches (the splash does). Empty on time-out.
QStringList waitForVisibleKivraWindows(qint64 pid)
{
    QStringList found;
    if (!QTest::qWaitFor([&] {
            found = visibleKivraWindows(pid);
            return !found.isEmpty();
        }, 20000))
        return {};
    return found;
}

struct Running
{
    QProcess process;
    ~Running()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished();
            }
        }
    }
};

// The real program twice: the second copy shows "Kivra is already open." once and ends when it
// is answered, without opening or creating any database.
TEST(StartupBinary, ASecondCopyShowsOneMessageAndOpensNoDatabase)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    testenv::Service service;
    ASSERT_TRUE(service.isRunning()) << service.errorText().toStdString();

    // A data folder with a signed-in user, so the first copy gets to its main window.
    AppState state;
    ComputeApplicationPaths(state);
    ASSERT_TRUE(QDir().mkpath(state.ResourcesFolder));
    ASSERT_TRUE(service.writeEndpoints(state.ResourcesFolder + QStringLiteral("endpoints.ini")));
    StoreError error;
    ASSERT_TRUE(ProvisionDataFolder(state, QStringLiteral(KIVRA_SHARE_DIR), &error)) << error.description.toStdString();
    {
        ASSERT_TRUE(OpenDatabase(state.DatabasePath, QStringLiteral("seed"), &error)) << error.description.toStdString();
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("seed")));
        // A token the service accepts, so the first copy goes straight to its main window.
        query.prepare(QStringLiteral("insert into tblFacebook (strFaceBookID, strFullName, strAccessToken)"
                                     " values ('1', 'Test User', ?)"));
        query.addBindValue(service.token());
        ASSERT_TRUE(query.exec());
    }
    QSqlDatabase::database(QStringLiteral("seed")).close();
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));

    Running first;
    first.process.setProcessChannelMode(QProcess::ForwardedChannels);
    first.process.start(QStringLiteral(KIVRA_EXE));
    ASSERT_TRUE(first.process.waitForStarted());
    const QString lock = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kivra.lock");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(lock); }, 20000));
    ASSERT_FALSE(waitForVisibleKivraWindows(first.process.processId()).isEmpty());

    // The second copy gets a data folder of its own, so anything it opened or made would show.
    const QString otherData = testenv::makeDir(QStringLiteral("second-data"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), otherData);
    Running second;
    second.process.setProcessEnvironment(env);
    second.process.setProcessChannelMode(QProcess::ForwardedChannels);
    second.process.start(QStringLiteral(KIVRA_EXE));
    ASSERT_TRUE(second.process.waitForStarted());
    const qint64 secondPid = second.process.processId();
    ASSERT_FALSE(waitForVisibleKivraWindows(secondPid).isEmpty());
    // X handles one client's requests in order: a window shown before the box is up already.
    const QStringList boxes = visibleKivraWindows(secondPid);
    ASSERT_EQ(boxes.size(), 1);
    // Under the pointer the box has the keyboard: Return presses its OK button.
    runTool({QStringLiteral("mousemove"), QStringLiteral("--window"), boxes.first(), QStringLiteral("20"),
             QStringLiteral("20")});
    runTool({QStringLiteral("key"), QStringLiteral("Return")});
    // Every window the copy shows until it ends: a second box while the first is open would show.
    QStringList seen = boxes;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const QString &window : visibleKivraWindows(secondPid))
            if (!seen.contains(window))
                seen << window;
        return second.process.state() == QProcess::NotRunning;
    }, 15000));
    EXPECT_EQ(seen, boxes) << "the second copy showed more than one window";
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_TRUE(QDir(otherData).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    EXPECT_EQ(first.process.state(), QProcess::Running);
}

} // namespace
