/*
 * Tests the splash window, the hidden resource window and the busy-window host under a running
 * event loop. The splash tests count ticks of the splash's own timer. When connected it closes on
 * the fourth tick; when offline it cycles a dotted status text until a key or a click dismisses
 * it. The resource window test gives it fakes for the main window host, the busy indicator and the
 * connectivity probe, loads it hidden, watches its periodic check, sends it text commands and
 * checks that deleting it removes two generated pages. The last test checks that the busy host
 * keeps at most one busy window.
 */
#include "shell_support.h"

#include "base/appstate.h"
#include "base/connectivity.h"
#include "shell/frmload.h"
#include "shell/frmsck.h"
#include "shell/frmsplash.h"
#include "base/programend.h"
#include "testenv.h"
#include "base/roles/busyindicator.h"
#include "base/roles/resourcewindow.h"
#include "base/roles/mainwindowhost.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(Splash, ClosesItselfOnTheFourthTickWhenConnected)
{
    AppState state;
    Connectivity connectivity;
    frmSplash splash(state, connectivity, testenv::makeDir(QStringLiteral("noshare")));
    // At 800 ms the connected splash needs four ticks, about 3.2 s, which fits within the 6 s wait
    // below.
    EXPECT_EQ(splash.timer()->interval(), 800);
    // The spy is attached before show so that no tick is missed.
    QSignalSpy ticks(splash.timer(), &QTimer::timeout);
    splash.show();
    shelltest::screenshot(&splash, QStringLiteral("frmSplash-plain"));
    const QWidget *status = splash.findChild<QWidget *>(QStringLiteral("Status"));
    EXPECT_EQ(splash.childAt(status->geometry().center()), status); // not hidden under the picture
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 6000));
    // Exactly four means that no tick fired after the one that closed the window.
    EXPECT_EQ(ticks.size(), 4);
    // The status is left at three dots, the last text of the cycle.
    EXPECT_EQ(splash.statusText(), QStringLiteral("Connecting to the Internet. Please wait ..."));
}

TEST(Splash, WithoutAConnectionItKeepsAnimating)
{
    AppState state;
    Connectivity connectivity;
    connectivity.InternetAvailable = false;
    frmSplash splash(state, connectivity, testenv::makeDir(QStringLiteral("noshare")));
    splash.timer()->setInterval(10); // the rule counts ticks, not wall time
    QStringList seen;
    // Connected after the window's own handler, so it sees each tick's text.
    QObject::connect(splash.timer(), &QTimer::timeout, &splash, [&] { seen << splash.statusText(); });
    splash.show();
    // Eight ticks make two full cycles of three texts plus two more, and the window must still be
    // up after them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 8; }, 5000));
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(seen.contains(QStringLiteral("Connecting to the Internet. Please wait .")));
    EXPECT_TRUE(seen.contains(QStringLiteral("Connecting to the Internet. Please wait ...")));
    // The text cycles with period three: one, two and three dots, then one dot again.
    EXPECT_EQ(seen.mid(0, 4), (QStringList{QStringLiteral("Connecting to the Internet. Please wait ."),
                                           QStringLiteral("Connecting to the Internet. Please wait .."),
                                           QStringLiteral("Connecting to the Internet. Please wait ..."),
                                           QStringLiteral("Connecting to the Internet. Please wait .")}));
    // A key dismisses the splash even while it is still waiting for a connection.
    QTest::keyClick(&splash, Qt::Key_Space);
    EXPECT_FALSE(splash.isVisible());
}

TEST(Splash, ShowsTheInstalledPictureWhenThere)
{
    const QString share = testenv::makeDir(QStringLiteral("share"));
    // A 480 by 300 picture in the share folder; the splash takes its own size from it.
    QImage picture(480, 300, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    ASSERT_TRUE(picture.save(share + QStringLiteral("/splash.png")));
    AppState state;
    Connectivity connectivity;
    frmSplash splash(state, connectivity, share);
    EXPECT_EQ(splash.size(), QSize(480, 300));
    EXPECT_EQ(splash.picture().size(), QSize(480, 300));
    // A mouse click dismisses the splash as well.
    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_FALSE(splash.isVisible());
}

TEST(Splash, InstalledPictureScreenshot)
{
    // Runs only when KIVRA_SCREENSHOTS is set, since it just saves an image and makes no claim
    // about it.
    if (qEnvironmentVariable("KIVRA_SCREENSHOTS").isEmpty())
        GTEST_SKIP() << "only takes a picture for a person to look at";
    AppState state;
    Connectivity connectivity;
    connectivity.InternetAvailable = false;
    frmSplash splash(state, connectivity, QStringLiteral(KIVRA_SHARE_DIR));
    splash.show();
    // Waits for the first tick's status text, so the screenshot shows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash.statusText().isEmpty(); }, 3000));
    shelltest::screenshot(&splash, QStringLiteral("frmSplash-installed"));
}

struct FakeMainHost final : MainWindowHost
{
    // loaded decides whether Launch shows or restores the main window; calls records which of the
    // two happened.
    bool loaded = false;
    QStringList calls;
    bool isLoaded() const override { return loaded; }
    void showMainWindow() override { calls << QStringLiteral("show"); }
    void restoreMainWindow() override { calls << QStringLiteral("restore"); }
};

struct FakeBusy final : BusyIndicator
{
    // Each showBusy message, and "closed" for each closeBusy, in call order.
    QStringList calls;
    void showBusy(const QString &m) override { calls << m; }
    void closeBusy() override { calls << QStringLiteral("closed"); }
};

// Records whether the periodic timer ran while a check was in flight.
struct TimerWatchingProbe final : ConnectivityProbe
{
    // Set by the test to the window's check timer after construction.
    QTimer *timer = nullptr;
    int checks = 0;
    bool timerRanDuringCheck = false;
    void send(std::function<void(bool available)> answered) override
    {
        ++checks;
        // An active timer at send time would mean a periodic check could fire while another is
        // still in flight; this flag records that.
        timerRanDuringCheck |= timer->isActive();
        // Always answers available, 5 ms later.
        QTimer::singleShot(5, [answered] { answered(true); });
    }
};

TEST(ResourceWindow, PeriodicCheckAndCommands)
{
    AppState state;
    // Both paths end in a slash, because the file paths below are built by plain concatenation.
    state.DataFolder = testenv::makeDir(QStringLiteral("data")) + QStringLiteral("/");
    state.ResourcesFolder = state.DataFolder + QStringLiteral("Resources/");
    Connectivity connectivity;
    TimerWatchingProbe probe;
    FakeMainHost main;
    FakeBusy busy;
    auto *window = new frmLoad(state, connectivity, probe, main, busy);
    // Has to be set before loadHidden starts the timer, because send reads it.
    probe.timer = window->checkTimer();
    // Cleared so that the value checked below can only come from loadHidden.
    state.ThemeColor2.clear();
    window->loadHidden();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMinimized));
    EXPECT_EQ(state.ThemeColor2, QStringLiteral("15921906"));
    EXPECT_EQ(window->checkTimer()->interval(), 5000);
    EXPECT_TRUE(window->checkTimer()->isActive());
    EXPECT_FALSE(window->busyFrames().isEmpty());

    // Shortened to 20 ms so that a check comes quickly; each check sets the 5000 ms interval back.
    window->checkTimer()->setInterval(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.checks >= 1; }, 2000));
    // The timer is inactive whenever a check is sent and active again once the answer has arrived.
    EXPECT_FALSE(probe.timerRanDuringCheck);
    EXPECT_EQ(window->checkTimer()->interval(), 5000); // set back by each check
    EXPECT_TRUE(window->checkTimer()->isActive());

    // Surrounding spaces are ignored. While the main window is not loaded, Launch shows the busy
    // window with "Busy" and then shows the main window.
    window->handleCommand(QStringLiteral("  Launch Kivra "));
    EXPECT_EQ(busy.calls, QStringList{QStringLiteral("Busy")});
    EXPECT_EQ(main.calls, QStringList{QStringLiteral("show")});
    main.loaded = true;
    // Once the main window is loaded, the same command restores it instead.
    window->handleCommand(QStringLiteral("Launch Kivra"));
    EXPECT_EQ(main.calls, (QStringList{QStringLiteral("show"), QStringLiteral("restore")}));
    window->handleCommand(QStringLiteral("Sign Out"));
    // Sign Out leaves the main window host untouched.
    EXPECT_EQ(main.calls.size(), 2);

    int endedWith = -1;
    // Captures the exit code instead of ending the process; the handler is cleared right after the
    // command.
    SetProgramEndHandler([&](int code) { endedWith = code; });
    window->handleCommand(QStringLiteral(" Exit"));
    SetProgramEndHandler(nullptr);
    EXPECT_EQ(endedWith, 0);

    // When it goes, the two generated pages go with it.
    QDir().mkpath(state.DataFolder + QStringLiteral("HTMLText"));
    QDir().mkpath(state.ResourcesFolder);
    // Empty files are enough, since only their existence is checked after delete.
    for (const QString &path : {state.DataFolder + QStringLiteral("HTMLText/album.html"),
                                state.ResourcesFolder + QStringLiteral("refresh.html")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    delete window;
    EXPECT_FALSE(QFileInfo::exists(state.DataFolder + QStringLiteral("HTMLText/album.html")));
    EXPECT_FALSE(QFileInfo::exists(state.ResourcesFolder + QStringLiteral("refresh.html")));
}

TEST(BusyHost, ShowsOneBusyWindowAndClosesIt)
{
    // The frame factory gives two blank 32 px pixmaps.
    BusyWindowHost host([] { return QList<QPixmap>{QPixmap(32, 32), QPixmap(32, 32)}; });
    host.showBusy(QStringLiteral("Busy"));
    // QPointer turns null once the first window is deleted, which shows that it went rather than
    // merely hid.
    QPointer<frmSck> first = host.window();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // A second showBusy while one window is up closes the first. Its deletion comes later from the
    // event loop, hence the wait.
    host.showBusy(QStringLiteral("Please wait..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); })); // the earlier one closed and went
    host.closeBusy();
    // closeBusy leads to host.window() being null once the window has gone, which may take a turn
    // of the loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.window() == nullptr; }));
}

} // namespace
