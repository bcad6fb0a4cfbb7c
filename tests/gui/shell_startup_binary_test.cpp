#include "binary_support.h"

namespace {

using namespace binarytest;

// The real program twice: the second copy shows "Kivra is already open." once and ends when it
// is answered, without opening or creating any database.
TEST(StartupBinary, ASecondCopyShowsOneMessageAndOpensNoDatabase)
{
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is not installed";
    testenv::Service service;
    ASSERT_TRUE(service.isRunning()) << service.errorText().toStdString();

    // A data folder with a signed-in user whose token the service accepts, so the first copy gets
    // straight to its main window.
    const AppState state = provisionedDataFolder(service);
    addSignedInUser(state, service.token());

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
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString &window : visibleKivraWindows(secondPid))
                if (!seen.contains(window))
                    seen << window;
            return second.process.state() == QProcess::NotRunning;
        },
        15000));
    EXPECT_EQ(seen, boxes) << "the second copy showed more than one window";
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_TRUE(QDir(otherData).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    EXPECT_EQ(first.process.state(), QProcess::Running);
}

} // namespace
