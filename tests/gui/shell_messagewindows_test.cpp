/*
 * Drives the shell's small dialogs under a real event loop: a self-closing notice, a compact
 * auto-close window, the busy window in three layouts, the album-update question that writes
 * options to the store, and the Internet connection prompt. whenShown arms a polling timer that
 * acts on the first visible top-level widget of a given type. Each test therefore arms it before
 * calling exec or a blocking display call. The Database fixture provisions a data folder and a
 * connection for the test that reads stored options back. ScriptedProbe feeds prepared
 * connectivity answers asynchronously.
 */
#include "store_fixture.h"
#include "shell_support.h"

#include "base/connectivity.h"
#include "shell/frmdonotshowmeagaingmsg.h"
#include "shell/frmeditmsgautoclose.h"
#include "shell/frminternetconnection.h"
#include "shell/frmmsgautoclose.h"
#include "shell/frmsck.h"
#include "base/messages.h"
#include "base/programend.h"
#include "shell/shellpictures.h"
#include "store/connection.h"
#include "store/options.h"
#include "store/provision.h"
#include "base/roles/internetprompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` on the first visible top-level widget of type W once it is up.
template <typename W>
void whenShown(std::function<void(W *)> act)
{
    // Parentless; the timer is freed through deleteLater once a match has been acted on.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Only visible windows count, so a dialog that is constructed but not yet shown by
            // exec is passed over until a later poll.
            if (auto *window = qobject_cast<W *>(w); window && window->isVisible()) {
                poll->stop();
                poll->deleteLater();
                // act runs inside the dialog's own event loop, so it can press the buttons that
                // end that loop.
                act(window);
                return;
            }
        }
    });
    poll->start();
}

struct Database : StoreFixture
{
    Database()
    {
        // Both steps use the fixture's state and reporter. A failure is recorded, but construction
        // still goes on.
        EXPECT_TRUE(ProvisionDataFolder(state, testenv::makeDir(QStringLiteral("share"))));
        EXPECT_TRUE(setConnection(state, reporter));
    }
    ~Database()
    {
        // The handle is closed before removeDatabase so the kAppDatabase connection is no longer
        // in use when it is removed. The next Database in a loop can then add it again.
        AppDatabase().close();
        QSqlDatabase::removeDatabase(kAppDatabase);
    }
    // Reads the option row back from the store, so tests see what the window wrote rather than any
    // copy it kept in memory.
    ToolsOptions options() { return *clsToolsOptions(reporter).rsToolsOptionsDetails(); }
};

TEST(SelfClosingMessages, DoneClosesItselfAfterAboutOneSecond)
{
    AppState state;
    DoneNoticeWindow done(state);
    ErrorReporter reporter(state, nullptr, nullptr);
    bool topmost = false;
    QString text;
    whenShown<frmMsgAutoClose>([&](frmMsgAutoClose *w) {
        // Read while the window is up, because it is gone once the display call returns.
        topmost = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        text = w->findChild<QLabel *>(QStringLiteral("Label"))->text();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Kivra"));
        shelltest::screenshot(w, QStringLiteral("frmMsgAutoClose"));
    });
    QElapsedTimer clock;
    clock.start();
    // The call blocks until the notice closes itself. The bounds below, 950 to 3000 ms, allow
    // timer slack around one second.
    EXPECT_EQ(MessageDisplay(nullptr, &done, reporter).funcMessageDisplay(1000, MessageStyle(), QString()),
              MsgAnswer::None);
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(topmost);
    EXPECT_EQ(text, QStringLiteral("Done!"));
}

TEST(SelfClosingMessages, WithErrorsTypeOneIsCompactAndCentred)
{
    AppState state;
    frmEditMsgAutoClose window(state);
    // Type 1 selects the compact layout whose sizes and text are checked below.
    window.setMsgType(1);
    QElapsedTimer clock;
    whenShown<frmEditMsgAutoClose>([&](frmEditMsgAutoClose *w) {
        EXPECT_EQ(w->size(), QSize(231, 55));
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Picture"))->size(), QSize(231, 54));
        const QLabel *label = w->findChild<QLabel *>(QStringLiteral("Label"));
        EXPECT_EQ(label->geometry().size(), QSize(199, 14));
        EXPECT_EQ(label->y(), 19);
        EXPECT_EQ(label->text(), QStringLiteral("Activity completed, but with errors."));
        EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const QRect area = w->screen()->availableGeometry();
        // Horizontally centred to within 2 px; vertically it only has to sit above the middle of
        // the available area.
        EXPECT_NEAR(w->frameGeometry().center().x(), area.center().x(), 2);
        EXPECT_LT(w->frameGeometry().center().y(), area.center().y());
        shelltest::screenshot(w, QStringLiteral("frmEditMsgAutoClose-type1"));
    });
    clock.start();
    // Nothing here clicks the window, so the wait of at least 2450 ms measured afterwards is its
    // own closing delay.
    window.exec();
    EXPECT_GE(clock.elapsed(), 2450);
}

TEST(BusyWindow, ThreeMessagesThreeLayouts)
{
    // One frame set, built at size 48, serves all three windows.
    const QList<QPixmap> frames = ShellPictures::busyFrames(48);
    {
        frmSck w(frames);
        w.setMessage(QStringLiteral("Please wait..."));
        w.show();
        // A short message gives the small 89 by 33 layout, with both picture and label shown.
        EXPECT_EQ(w.size(), QSize(89, 33));
        EXPECT_TRUE(w.findChild<QLabel *>(QStringLiteral("Picture"))->isVisible());
        EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("Label"))->text(), QStringLiteral("Please wait..."));
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        shelltest::screenshot(&w, QStringLiteral("frmSck-please-wait"));
        w.close();
        // Closing clears the stored message, so a reused window starts without one.
        EXPECT_TRUE(w.message().isEmpty());
    }
    {
        frmSck w(frames);
        // No setMessage here, so the label falls back to the long query text.
        w.show();
        EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("Label"))->text(),
                  QStringLiteral("Kivra is processing your query and will display the results in the 'Results Grid'. "
                                 "Please wait..."));
        shelltest::screenshot(&w, QStringLiteral("frmSck-query"));
    }
    {
        frmSck w(frames);
        // The message "Busy" switches to the frame-only 48 by 48 layout, with the label hidden.
        w.setMessage(QStringLiteral("Busy"));
        w.show();
        const auto *frame = w.findChild<QWidget *>(QStringLiteral("Frame"));
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(w.size(), QSize(48, 48));
        EXPECT_FALSE(w.findChild<QLabel *>(QStringLiteral("Label"))->isVisible());
        // It plays: the picture changes.
        auto *animation = w.findChild<QLabel *>(QStringLiteral("Animation"));
        // Each pixmap has its own cacheKey, so a new key within two seconds shows that the
        // animation advances.
        const qint64 first = animation->pixmap().cacheKey();
        EXPECT_TRUE(QTest::qWaitFor([&] { return animation->pixmap().cacheKey() != first; }, 2000));
        shelltest::screenshot(&w, QStringLiteral("frmSck-busy"));
    }
}

// The question window: which option row column it writes, and what counts as declined.
TEST(AlbumUpdateQuestion, AnswersStoreTheRightOption)
{
    // Each row gives the case name, the message (empty means the built-in start-up text), whether
    // to tick the box, which button to press, and the expected declined flag and stored
    // StartupBool and blnAlbumsUpdatePrompt. Among the start-up rows only the ticked No clears
    // StartupBool. Among the warning rows a ticked Yes clears blnAlbumsUpdatePrompt, while an
    // unticked No leaves it set.
    const struct
    {
        const char *name;
        QString message;
        bool tick;
        const char *press; // "Yes", "No" or "Close"
        bool declined;
        bool startupBool;
        bool updatePrompt;
    } cases[] = {
        {"start-up, No, ticked", QString(), true, "No", true, false, true},
        {"start-up, Yes, not ticked", QString(), false, "Yes", false, true, true},
        {"start-up, close button", QString(), true, "Close", true, true, true},
        {"warning, Yes, ticked", QStringLiteral("Update all albums now?"), true, "Yes", false, true, false},
        {"warning, No, not ticked", QStringLiteral("Update all albums now?"), false, "No", true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database per row, so each row reads back only what its own window stored.
        Database db;
        frmDoNotShowMeAgaingMsg window(db.reporter);
        window.setMessage(c.message);
        whenShown<frmDoNotShowMeAgaingMsg>([&](frmDoNotShowMeAgaingMsg *w) {
            const QString label = w->findChild<QLabel *>(QStringLiteral("Label"))->text();
            EXPECT_EQ(label, c.message.isEmpty() ? QStringLiteral(
                                 "Depending on the Internet Speed, and the number of Albums, this can be "
                                 "a time consuming activity. Please do be patient. Do you want to update "
                                 "the Albums? ")
                                                 : c.message);
            EXPECT_EQ(w->findChild<QToolButton *>(QStringLiteral("CloseButton"))->toolTip(), QStringLiteral("Close"));
            // Ticked once the window is up and before the press, so the press sees the final state
            // of the box.
            w->findChild<QCheckBox *>(QStringLiteral("DoNotShowAgain"))->setChecked(c.tick);
            if (c.message.isEmpty() && c.tick && QLatin1String(c.press) == QLatin1String("No"))
                shelltest::screenshot(w, QStringLiteral("frmDoNotShowMeAgaingMsg"));
            // The close control is a tool button named CloseButton; Yes and No are found under
            // their own names.
            const QString pressed = QLatin1String(c.press) == QLatin1String("Close") ? QStringLiteral("CloseButton")
                                                                                     : QString::fromLatin1(c.press);
            QTest::mouseClick(w->findChild<QAbstractButton *>(pressed), Qt::LeftButton);
        });
        window.exec();
        EXPECT_EQ(window.UpdatePromptDeclined(), c.declined);
        const ToolsOptions stored = db.options();
        EXPECT_EQ(stored.StartupBool, c.startupBool);
        EXPECT_EQ(stored.blnAlbumsUpdatePrompt, c.updatePrompt);
        // AlbumsUpdatePrompt is compared only in the warning rows answered with Yes or No. The
        // other rows check just the stored values.
        if (!c.message.isEmpty() && QLatin1String(c.press) != QLatin1String("Close")) {
            EXPECT_EQ(window.AlbumsUpdatePrompt(), c.updatePrompt);
        }
    }
}

// Answers with the status of the n-th check.
struct ScriptedProbe final : ConnectivityProbe
{
    // Answers are used in order of sending. Past the end of the list, value() gives false.
    QList<bool> answers;
    int sent = 0;
    void send(std::function<void(bool available)> answered) override
    {
        const bool up = answers.value(sent++, false);
        // The answer comes after 20 ms and never synchronously, so the window receives the result
        // from the event loop.
        QTimer::singleShot(20, [answered, up] { answered(up); });
    }
};

TEST(InternetPrompt, TryAgainClosesOnlyOnceConnected)
{
    Connectivity connectivity;
    // Starts offline, so the prompt has a connection to wait for.
    connectivity.InternetAvailable = false;
    ScriptedProbe probe;
    // The first Try Again gets false and keeps the prompt up; the second gets true.
    probe.answers = {false, true};
    frmInternetConnection prompt(connectivity, probe);
    int clicks = 0;
    std::function<void(frmInternetConnection *)> press = [&](frmInternetConnection *w) {
        if (clicks == 0) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Internet Connection Error"));
            EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Label"))->text(),
                      QStringLiteral("Error encountered while connecting to the Internet. Please Exit Kivra, and try "
                                     "again later."));
            shelltest::screenshot(w, QStringLiteral("frmInternetConnection"));
            QTest::keyClick(w, Qt::Key_Escape); // does not get past the prompt
        }
        ++clicks;
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("TryAgain")), Qt::LeftButton);
        // While the window stays up, availability must still be false and the poll is armed again
        // for the next press.
        if (w->isVisible()) {
            EXPECT_FALSE(connectivity.InternetAvailable);
            whenShown<frmInternetConnection>(press);
        }
    };
    whenShown<frmInternetConnection>(press);
    prompt.exec();
    // Two presses and two checks: the false answer kept the prompt open and the true answer closed
    // it.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(probe.sent, 2);
    EXPECT_TRUE(connectivity.InternetAvailable);
}

TEST(InternetPrompt, ExitEndsTheProgram)
{
    Connectivity connectivity;
    connectivity.InternetAvailable = false;
    ScriptedProbe probe;
    int endedWith = -1;
    frmInternetConnection prompt(connectivity, probe);
    // Captures the exit code instead of ending the process; the handler is removed again right
    // after exec.
    SetProgramEndHandler([&](int code) {
        endedWith = code;
        prompt.done(0); // the real ending leaves the process; here the loop has to stop
    });
    whenShown<frmInternetConnection>([](frmInternetConnection *w) {
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("ExitKivra")), Qt::LeftButton);
    });
    prompt.exec();
    SetProgramEndHandler(nullptr);
    EXPECT_EQ(endedWith, 0);
    // Exit ends the program without asking the probe anything.
    EXPECT_EQ(probe.sent, 0);
}

} // namespace
