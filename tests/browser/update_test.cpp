// The album update as the user runs it, against the local service: the first-activation check,
// the manual update's question and "Don't show this message again", the progress panel, Cancel,
// and a service fault that must leave the old catalogue and say the update did not complete.
#include "browser_fixture.h"
#include "shell_support.h"

#include "browser/albumupdateworkflow.h"
#include "browser/friendsearchbar.h"
#include "browser/updateprogresspanel.h"
#include "store/options.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "zqbutton.h"

namespace {

// Appended to each fault specification given to `setFault`, so the fault is narrowed by a path
// parameter to the FQL query method.
const QString kFql = QStringLiteral("&path=/method/fql.query");

// Each test builds a fresh `MainWindowFixture` over the suite's shared service in SetUp and
// destroys it in TearDown, so window and session state never carry from one test to the next.
class UpdateTest : public SharedServiceSuite<>
{
protected:
    void SetUp() override { f = std::make_unique<MainWindowFixture>(*s_service); }
    void TearDown() override { f.reset(); }

    AlbumUpdateWorkflow *updates() const { return f->window->updates(); }
    UpdateProgressPanel *panel() const { return updates()->panel(); }
    // Clicks the Update button through `DoClick`, so the same handler as a user's click runs; when
    // a question is due, a `PromptAnswerer` must already exist before this call, since the tests
    // see it answered right after the call returns.
    void pressUpdate() { f->child<zqButton>(QStringLiteral("btnUpdate"))->DoClick(); }
    // Polls `running()` until it turns false, giving up after 30 s. It returns true at once when
    // nothing runs, so the tests call it only after an update is known to have started.
    bool waitForEnd(int timeoutMs = 30000)
    {
        return QTest::qWaitFor([&] { return !updates()->running(); }, timeoutMs);
    }
    // True only when all six named title-strip widgets are enabled; the tests expect it false
    // while an update runs and true again once it ends, whether by success, cancel or fault.
    bool titleStripEnabled() const
    {
        for (const char *name :
             {"fraSearchBar", "btnFilterClear", "btnExit", "btnSignOut", "btnMinimize", "btnSearchSetting"})
            if (!f->child<QWidget>(QString::fromLatin1(name))->isEnabled())
                return false;
        return true;
    }
    // A catalogue of an earlier update, and no questions at activation.
    void seedQuietStart()
    {
        // The 3 is what the fault test relies on: after each failed update it still expects the
        // gallery to list 3 albums.
        seedOwner(QStringLiteral("11"), QStringLiteral("Anna Smith"), 3);
        // Turns off the start-up question so `showActive` brings the window up without asking
        // anything.
        ASSERT_TRUE(SetStartupBool(false));
    }

    std::unique_ptr<MainWindowFixture> f;
};

TEST_F(UpdateTest, FirstActivationOnAnEmptyCatalogueAsksUpdatesAndReportsSuccessOnce)
{
    // The first request is slow, so the panel's animation shows; the client waits for it.
    f->sync.state.requestTransferTimeoutMs = 10000;
    // The delay holds only the first FQL request for 1200 ms. That is long enough for the panel's
    // animated title to gain its trailing dot, and it is well inside the 10000 ms transfer limit
    // set above, so the client does not give up first.
    ASSERT_TRUE(f->sync.service.setFault(QStringLiteral("kind=delay&ms=1200&count=1") + kFql));
    // Armed before the window shows so it catches the start-up question. With these arguments it
    // answers No and leaves the box unticked, which is why StartupBool is still 1 at the end.
    PromptAnswerer startup(false, false);
    // Queues the answer for the closing success message, so the update finishes without a real
    // click.
    MessageBox::setNextAnswer(MsgResult::OK);
    ASSERT_TRUE(f->showActive());
    // Confirms the empty-catalogue case, which makes the update run even though the question is
    // answered No.
    EXPECT_TRUE(f->gallery()->GalleryEmpty());

    // Answered No, yet the empty catalogue is filled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return startup.answered(); }, 10000));
    EXPECT_TRUE(startup.shownText().endsWith(QStringLiteral("Do you want to update the Albums? ")));
    // Both must hold together: the workflow running and its panel shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return updates()->running() && panel()->isVisible(); }));
    EXPECT_FALSE(titleStripEnabled());
    EXPECT_TRUE(f->sync.browsing.BrowserBusy);
    // The animation appends dots to the title, so waiting for a trailing '.' proves it ran during
    // the delayed request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel()->title().endsWith(QLatin1Char('.')); }, 5000));
    EXPECT_TRUE(panel()->title().startsWith(QStringLiteral("Updating Albums. Please do be patient.")));
    EXPECT_EQ(panel()->status(), QStringLiteral("Retrieving Albums from Facebook. Please wait..."));
    shelltest::screenshot(f->window.get(), QStringLiteral("update_progress"));

    // The panel's title drags it.
    QWidget *title = panel()->findChild<QLabel *>(QStringLiteral("lblUpdateCaption"));
    // Press on the caption's centre, move 40,30 with the left button held, then release. The panel
    // must move by exactly that offset. `sendEvent` delivers each event synchronously, so no wait
    // is needed between them.
    const QPoint start = panel()->pos();
    const QPoint grip = title->rect().center();
    const QPoint globalGrip = title->mapToGlobal(grip);
    QMouseEvent press(QEvent::MouseButtonPress, grip, globalGrip, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(title, &press);
    QMouseEvent move(QEvent::MouseMove, grip + QPoint(40, 30), globalGrip + QPoint(40, 30), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(title, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, grip + QPoint(40, 30), globalGrip + QPoint(40, 30), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(title, &release);
    EXPECT_EQ(panel()->pos(), start + QPoint(40, 30));

    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(MessageBox::lastShown().text.startsWith(QStringLiteral("Updation of Albums was successful!")));
    EXPECT_EQ(MessageBox::lastShown().style, MsgStyle::Information);
    // The gallery must list exactly as many albums as the table now stores, showing it was
    // relisted from the new catalogue.
    const int stored = SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums"));
    EXPECT_GT(stored, 0);
    EXPECT_EQ(f->gallery()->listedCount(), stored);
    EXPECT_FALSE(f->gallery()->GalleryEmpty());
    // Everything set busy at the start must be undone: panel hidden, animation stopped, title
    // strip enabled and BrowserBusy cleared.
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_FALSE(panel()->animating());
    EXPECT_TRUE(titleStripEnabled());
    EXPECT_FALSE(f->sync.browsing.BrowserBusy);
    // "No" without the box ticked keeps asking at start-up.
    EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT StartupBool FROM tblOption")), 1);
    // The suggestion list was refilled from the new catalogue.
    EXPECT_GT(f->window->search()->grid()->rowCount(), 0);
}

// The one-time message of the first update is a real window here: what stands behind it while it
// waits for OK must not say that the last request is still running.
TEST_F(UpdateTest, TheOneTimeMessageStandsOverAPanelThatSaysTheUpdateIsStored)
{
    PromptAnswerer startup(true, false);
    // A snapshot of the progress panel taken while the success message is the active modal window.
    struct Behind
    {
        bool seen = false;
        bool panelVisible = false;
        QString title, status;
        int value = 0, maximum = 0;
    } behind;
    // Every 20 ms the timer checks the active modal widget. It acts only on the success box; any
    // other modal window, such as the start-up question handled by `PromptAnswerer`, is left
    // alone.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->text().startsWith(QStringLiteral("Updation of Albums was successful!")))
            return;
        // The values are listed in the field order of `Behind`, and setting `seen` to true is what
        // releases the wait below.
        behind = {true,
                  panel()->isVisible(),
                  panel()->title(),
                  panel()->status(),
                  panel()->meter()->value(),
                  panel()->meter()->maximum()};
        // The screenshot is taken only when the variable names a folder. `grabWindow(0)` grabs the
        // whole primary screen, so both the box and whatever stands behind it are captured.
        const QString folder = qEnvironmentVariable("KIVRA_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/update_end_message.png"));
        }
        // Closing the box lets the workflow go on; without it `waitForEnd` would time out.
        box->accept();
    });
    watch.start(20);
    ASSERT_TRUE(f->showActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return startup.answered(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return behind.seen; }, 30000));
    ASSERT_TRUE(waitForEnd());
    watch.stop();

    // These checks are made only when the panel was still visible behind the box. A panel that was
    // already hidden says nothing stale.
    if (behind.panelVisible) {
        EXPECT_FALSE(behind.status.startsWith(QStringLiteral("Retrieving"))) << behind.status.toStdString();
        EXPECT_FALSE(behind.title.startsWith(QStringLiteral("Updating"))) << behind.title.toStdString();
        EXPECT_EQ(behind.value, behind.maximum);
    }
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_GT(f->gallery()->listedCount(), 0);
}

TEST_F(UpdateTest, ManualUpdateAsksUnlessToldNotToAndFollowsTheChosenOwner)
{
    seedQuietStart();
    ASSERT_TRUE(f->showActive());
    // The manual question is asked only while this session flag is true, so the test waits for it
    // to be loaded before pressing Update.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->window->session().AlbumsUpdatePrompt; }));
    const QStringList before = SyncFixture::tableRows(QStringLiteral("tblAlbums"));

    {
        // Scoped so this answerer exists only for the first press. It answers No and ticks the
        // box, which must store 0 in `blnAlbumsUpdatePrompt` and clear the session flag.
        PromptAnswerer manual(false, true);
        pressUpdate();
        ASSERT_TRUE(manual.answered());
        EXPECT_TRUE(manual.shownText().endsWith(QStringLiteral("Please do be patient. Continue?")));
    }
    // No must leave nothing running and the stored albums row for row as they were.
    EXPECT_FALSE(updates()->running());
    EXPECT_EQ(SyncFixture::tableRows(QStringLiteral("tblAlbums")), before);
    EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT blnAlbumsUpdatePrompt FROM tblOption")), 0);
    EXPECT_FALSE(f->window->session().AlbumsUpdatePrompt);

    // Armed only to detect a question. With the box ticked none may be shown, so `answered()` must
    // stay false.
    PromptAnswerer none(false, false);
    // The count of relistings before the press; a successful update must add exactly one.
    const int listings = f->gallery()->listings();
    pressUpdate();
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(none.answered());
    EXPECT_NE(SyncFixture::tableRows(QStringLiteral("tblAlbums")), before);
    EXPECT_EQ(f->gallery()->listings(), listings + 1);
    EXPECT_EQ(f->gallery()->listedOwner(), QStringLiteral("All"));

    // With an owner chosen in the search box, the update and the relisting are that owner's.
    QTableWidget *grid = f->window->search()->grid();
    f->window->search()->LoadFriendsNames();
    ASSERT_GT(grid->rowCount(), 1);
    // Row 1 is picked, and the assertion below ensures it names a specific owner rather than All.
    grid->setCurrentCell(1, 0);
    f->window->searchAction();
    const QString owner = f->window->session().OwnerFilter;
    ASSERT_NE(owner, QStringLiteral("All"));
    // Other owners' albums are counted and then renamed 'stale'. An update of only the chosen
    // owner must leave all of them stale. If no other owner has albums, `others` is 0 and the
    // check passes trivially.
    const int others = SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums WHERE AlbumOwner <> '") + owner
                                          + QStringLiteral("'"));
    SyncFixture::exec(QStringLiteral("UPDATE tblAlbums SET AlbumName = 'stale' WHERE AlbumOwner <> '") + owner
                      + QStringLiteral("'"));
    pressUpdate();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(f->gallery()->listedOwner(), owner);
    EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums WHERE AlbumName = 'stale'")), others);
}

TEST_F(UpdateTest, CancelAsksAndYesEndsTheUpdateKeepingTheCatalogue)
{
    seedQuietStart();
    // With the manual question off, `pressUpdate` starts the update straight away.
    ASSERT_TRUE(SetAlbumsUpdatePromptOption(false));
    ASSERT_TRUE(f->showActive());
    const QStringList before = SyncFixture::tableRows(QStringLiteral("tblAlbums"));
    // The stalled request must outlast the test's clicks.
    f->sync.state.requestTransferTimeoutMs = 60000;
    // The stall holds the first FQL request. The 60000 ms transfer limit keeps it from failing on
    // its own while the test clicks Cancel twice.
    ASSERT_TRUE(f->sync.service.setFault(QStringLiteral("kind=stall&count=1") + kFql));
    pressUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return updates()->running() && panel()->isVisible(); }));

    auto *cancel = panel()->findChild<QPushButton *>(QStringLiteral("btnProgressCancel"));
    // No to the confirmation must leave the update running and its panel shown.
    MessageBox::setNextAnswer(MsgResult::No);
    cancel->click();
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(MessageBox::lastShown().style, MsgStyle::YesNo + MsgStyle::Question);
    EXPECT_TRUE(updates()->running());
    EXPECT_TRUE(panel()->isVisible());

    // Yes ends the update synchronously, which is why the checks follow the click without any
    // wait.
    MessageBox::setNextAnswer(MsgResult::Yes);
    cancel->click();
    EXPECT_FALSE(updates()->running());
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_TRUE(titleStripEnabled());
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Are you sure?")); // the user's own cancel: no further word
    EXPECT_EQ(SyncFixture::tableRows(QStringLiteral("tblAlbums")), before);
}

TEST_F(UpdateTest, ServiceFaultsEndTheUpdateAsNotCompletedAndKeepTheCatalogue)
{
    seedQuietStart();
    ASSERT_TRUE(SetAlbumsUpdatePromptOption(false));
    ASSERT_TRUE(f->showActive());
    const QStringList before = SyncFixture::tableRows(QStringLiteral("tblAlbums"));
    // Three faults are tried in turn; each must end the update with the same exclamation message
    // and leave the seeded catalogue intact.
    for (const QString &fault : {QStringLiteral("kind=500&count=1"), QStringLiteral("kind=error&count=1"),
                                 QStringLiteral("kind=truncate&bytes=200&count=1&skip=1")}) {
        // Labels any failure in this iteration with the fault that caused it.
        SCOPED_TRACE(fault.toStdString());
        // Clears the previous iteration's fault first, in case it was not used up, so only the
        // current one applies.
        ASSERT_TRUE(f->sync.service.clearFaults());
        ASSERT_TRUE(f->sync.service.setFault(fault + kFql));
        MessageBox::setNextAnswer(MsgResult::OK);
        pressUpdate();
        ASSERT_TRUE(waitForEnd());
        EXPECT_TRUE(MessageBox::lastShown().text.contains(QStringLiteral("did not complete")));
        EXPECT_EQ(MessageBox::lastShown().style, MsgStyle::Exclamation);
        EXPECT_EQ(SyncFixture::tableRows(QStringLiteral("tblAlbums")), before);
        // Matches the 3 albums seeded by `seedQuietStart`.
        EXPECT_EQ(f->gallery()->listedCount(), 3);
        EXPECT_FALSE(panel()->isVisible());
        EXPECT_TRUE(titleStripEnabled());
    }
}

} // namespace
