// The real program under faults: a sign-in that fails after the dialog, files that are not
// regular files, and a second copy from another session. Each ends with a message and a status,
// never silently and never hanging.
#include "binary_support.h"

#include "base/errorreport.h"

#include <QDate>
#include <QFile>

#include <sys/stat.h>

namespace {

using namespace binarytest;

QString todaysLog(const AppState &state)
{
    QFile log(state.DataFolder + QStringLiteral("log/") + ErrorLogFileName(QDate::currentDate()));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

// Answers every box the program shows with Return until it ends; false when it did not end.
bool answerUntilItEnds(Running &kivra, int *boxesAnswered, int timeoutMs = 40000)
{
    const qint64 pid = kivra.process.processId();
    return QTest::qWaitFor(
        [&] {
            if (kivra.process.state() == QProcess::NotRunning)
                return true;
            const QStringList boxes = visibleKivraWindows(pid);
            if (!boxes.isEmpty()) {
                pressReturnOn(boxes.last());
                ++*boxesAnswered;
            }
            return kivra.process.waitForFinished(200);
        },
        timeoutMs);
}

// Each test's program gets a data folder of its own (inherited through the environment).
void freshDataHome(const char *name)
{
    qputenv("XDG_DATA_HOME", testenv::makeDir(QString::fromLatin1(name)).toLocal8Bit());
}

void start(Running &kivra, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    kivra.process.setProcessEnvironment(env);
    kivra.process.setProcessChannelMode(QProcess::ForwardedChannels);
    kivra.process.start(QStringLiteral(KIVRA_EXE));
    ASSERT_TRUE(kivra.process.waitForStarted());
}

TEST(StartupFaultsBinary, ASignInThatFailsAfterTheDialogIsShownLoggedAndEndsWithStatusOne)
{
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is not installed";
    freshDataHome("data-signin");
    // The dialog hands out a token at once (as for a user who allowed before); the token check fails.
    testenv::Service service({QStringLiteral("--authorized")});
    ASSERT_TRUE(service.isRunning()) << service.errorText().toStdString();
    ASSERT_TRUE(service.control(QStringLiteral("fault?kind=500&path=/me&contains=access_token")));
    const AppState state = provisionedDataFolder(service);

    Running kivra;
    start(kivra);
    int answered = 0;
    ASSERT_TRUE(answerUntilItEnds(kivra, &answered));
    EXPECT_EQ(kivra.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kivra.process.exitCode(), 1);
    EXPECT_GE(answered, 1);
    const QString log = todaysLog(state);
    EXPECT_TRUE(log.contains(QStringLiteral("The service's answer to the token check could not be used (HTTP 500)")))
        << log.toStdString();
}

TEST(StartupFaultsBinary, AnEndpointsFileThatIsAFifoIsRefusedWithAMessage)
{
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is not installed";
    freshDataHome("data-fifo-ini");
    AppState state;
    ComputeApplicationPaths(state);
    ASSERT_TRUE(QDir().mkpath(state.ResourcesFolder));
    const QString ini = state.ResourcesFolder + QStringLiteral("endpoints.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);

    Running kivra;
    start(kivra);
    int answered = 0;
    ASSERT_TRUE(answerUntilItEnds(kivra, &answered)) << "the program hung on the FIFO";
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(kivra.process.exitCode(), 1);
}

TEST(StartupFaultsBinary, ATokenFileThatIsAFifoLeadsToANewSignIn)
{
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is not installed";
    freshDataHome("data-fifo-token");
    testenv::Service service;
    ASSERT_TRUE(service.isRunning()) << service.errorText().toStdString();
    const AppState state = provisionedDataFolder(service);
    addSignedInUser(state, QStringLiteral("kivra-token:file"));
    const QString tokenFile = state.DataFolder + QStringLiteral("access-token");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tokenFile).constData(), 0600), 0);

    Running kivra;
    start(kivra);
    // Not stuck in open(): the service refuses the missing token and the sign-in window comes.
    QStringList signIn;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            signIn = visibleWindows(kivra.process.processId(), QStringLiteral("^Grant Access"));
            return !signIn.isEmpty() || kivra.process.state() == QProcess::NotRunning;
        },
        40000));
    EXPECT_FALSE(signIn.isEmpty());
    EXPECT_TRUE(todaysLog(state).contains(tokenFile + QStringLiteral(" is not a regular file")))
        << todaysLog(state).toStdString();
}

TEST(StartupFaultsBinary, ACopyFromAnotherSessionIsRefusedByTheDataLock)
{
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is not installed";
    freshDataHome("data-two-sessions");
    testenv::Service service;
    ASSERT_TRUE(service.isRunning()) << service.errorText().toStdString();
    const AppState state = provisionedDataFolder(service);
    addSignedInUser(state, service.token());

    Running first;
    start(first);
    ASSERT_FALSE(waitForVisibleKivraWindows(first.process.processId()).isEmpty());
    const auto locked = [&] { return QFileInfo::exists(state.DataFolder + QStringLiteral("kivra.lock")); };
    ASSERT_TRUE(QTest::qWaitFor(locked, 20000));

    // Another session of the same user: a runtime folder of its own, the same data.
    const QString otherRuntime = testenv::makeDir(QStringLiteral("other-runtime"));
    ASSERT_TRUE(
        QFile::setPermissions(otherRuntime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime);
    Running second;
    start(second, env);
    int answered = 0;
    ASSERT_TRUE(answerUntilItEnds(second, &answered));
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

} // namespace
