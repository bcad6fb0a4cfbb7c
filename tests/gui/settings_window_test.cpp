/*
 * Drives the settings window through its widgets against a real store. Each Settings fixture
 * provisions a data folder, opens the connection and makes a download folder, and `open()` then
 * shows an frmSettings that uses a ScriptedFolderPicker. Tests click buttons with QTest and read
 * saved options back from the store. Message boxes get their answer in advance through
 * MessageBox::setNextAnswer and are checked through MessageBox::lastShown. Maintenance runs are
 * watched by a 10 ms timer that fires while the Start click's run is still going, and
 * SetProgramEndHandler catches the program's end so the test can go on.
 */
#include "scriptedfolderpicker.h"
#include "qt_print.h"
#include "store_fixture.h"
#include "shell_support.h"

#include "base/messages.h"
#include "base/programend.h"
#include "browser/frmsettings.h"
#include "browser/settingsmaintenancepage.h"
#include "shell/folderpicker.h"
#include "shell/frmmsgautoclose.h"
#include "shell/messagebox.h"
#include "shell/titlebar.h"
#include "store/connection.h"
#include "store/downloadlocation.h"
#include "store/options.h"
#include "store/provision.h"
#include "zqbutton/zqbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Colours of the menu buttons, compared as plain integers with what BackColor and ForeColor
// return.
constexpr qint32 kDarkBlue = 0x99593B;
constexpr qint32 kWhite = 0xFFFFFF;

// The window is built in `open()`, not here, so a test can save options first and see the window
// load them.
struct Settings : StoreFixture
{
    QString folder; // an existing download folder
    // Each test sets `answer` before clicking Browse; an empty string stands for a cancelled
    // dialog.
    ScriptedFolderPicker picker;
    // Null until `open()` runs.
    std::unique_ptr<frmSettings> window;

    Settings()
    {
        EXPECT_TRUE(ProvisionDataFolder(state, testenv::makeDir(QStringLiteral("share"))));
        // A fresh program folder; the maintenance case "program folder gone" replaces it to make
        // the run end the program.
        state.AppFolder = testenv::makeDir(QStringLiteral("app"));
        EXPECT_TRUE(setConnection(state, reporter));
        folder = testenv::makeDir(QStringLiteral("photos"));
    }
    ~Settings()
    {
        // The window goes first so nothing is still using the database when its connection is
        // closed and removed; the next fixture then opens a new one under the same name.
        window.reset();
        AppDatabase().close();
        QSqlDatabase::removeDatabase(kAppDatabase);
    }
    // Waits until the window is exposed and active, so mouse clicks land and focus checks such as
    // `folderBox->hasFocus()` mean something.
    void open()
    {
        window = std::make_unique<frmSettings>(state, reporter, nullptr, &picker);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Reads the options from the store, not from the window, so a test sees only what was really
    // saved.
    ToolsOptions stored() { return *clsToolsOptions(reporter).rsToolsOptionsDetails(); }
    template <typename W>
    W *child(const char *name)
    {
        // findChild returns null when no child has that object name, and the tests dereference the
        // result directly.
        return window->findChild<W *>(QString::fromLatin1(name));
    }
    QCheckBox *box(const char *name) { return child<QCheckBox>(name); }
    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
    // The click goes to the menu button's focus proxy, not to the zqButton itself.
    void clickMenu(int page) { click(window->menuButton(page)->focusProxy()); }
};

// Runs `act` every 10 ms while the test's own call runs (nested loops included) until it says done.
struct Poll
{
    QTimer timer;
    // The timer is a member and its lambda captures `this`, so the Poll must outlive every tick;
    // it stops once `act` returns true.
    explicit Poll(std::function<bool()> act)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, act] {
            if (act())
                timer.stop();
        });
        timer.start();
    }
};

// Looks for a visible frmMsgAutoClose among the top-level windows and takes a screenshot when it
// finds one; watchRun stops calling it once it has returned true.
bool doneWindowShown()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<frmMsgAutoClose *>(w) && w->isVisible()) {
            shelltest::screenshot(w, QStringLiteral("frmSettings-maintenance-done"));
            return true;
        }
    }
    return false;
}

TEST(SettingsWindow, MenuButtonsSwitchPagesAndOnlyTheSelectedOneLooksSelected)
{
    Settings s;
    s.open();
    EXPECT_EQ(s.window->windowTitle(), QStringLiteral("Settings and More"));
    EXPECT_TRUE(s.window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(s.window->currentPage(), frmSettings::Startup);
    const QStringList captions{QStringLiteral("Startup"),          QStringLiteral("Download"),
                               QStringLiteral("Create HTML Page"), QStringLiteral("About"),
                               QStringLiteral("Sys Maintenance"),  QStringLiteral("Miscellaneous")};
    const QStringList pageNames{QStringLiteral("startup"), QStringLiteral("download"),    QStringLiteral("html"),
                                QStringLiteral("about"),   QStringLiteral("maintenance"), QStringLiteral("misc")};
    // Startup is the page shown first, so it is clicked last, which shows that going back to it
    // also works.
    for (int page : {1, 2, 3, 4, 5, 0}) {
        SCOPED_TRACE(page);
        s.clickMenu(page);
        EXPECT_EQ(s.window->currentPage(), page);
        for (int i = 0; i < frmSettings::PageCount; ++i) {
            const zqButton *b = s.window->menuButton(i);
            EXPECT_EQ(b->Caption(), captions[i]);
            const bool selected = i == page;
            EXPECT_EQ(b->BackColor(), selected ? kDarkBlue : kWhite) << i;
            EXPECT_EQ(b->ForeColor(), selected ? kWhite : kDarkBlue) << i;
            // An unselected button has its own hover colour, while a selected one keeps dark blue.
            EXPECT_EQ(b->BackColorOver(), selected ? kDarkBlue : 0xF7F2EF) << i;
            EXPECT_EQ(b->font().bold(), selected) << i;
            EXPECT_EQ(b->FontOver().bold(), selected) << i;
        }
        shelltest::screenshot(s.window.get(), QStringLiteral("frmSettings-") + pageNames[page]);
    }
    s.clickMenu(frmSettings::About);
    EXPECT_TRUE(s.child<QLabel>("lblVersion")->text().endsWith(QStringLiteral("1.0.62")));
    EXPECT_EQ(s.window->findChild<TitleBar *>()->closeButton()->toolTip(), QStringLiteral("Close"));
    EXPECT_EQ(s.child<QPushButton>("cmdBrowse")->toolTip(), QStringLiteral("Browse"));
}

TEST(SettingsWindow, OptionsLoadIntoTheBoxesAndOkSavesThemAll)
{
    Settings s;
    ToolsOptions before;
    before.StartupBool = false;
    before.blnAlbumsUpdatePrompt = false;
    before.blnShowSaveDialog = true;
    // Blanks around the folder test that it is trimmed on load; the box shows it without them.
    before.DefaultFolderChar = QStringLiteral("  ") + s.folder + QStringLiteral("  ");
    before.blnIncludeProfileExport = true;
    before.blnIncludeCaptionExport = false;
    before.blnSupressZero = true;
    before.blnWritePhotoDetails = true;
    before.blnAlbumFolder = false;
    ASSERT_TRUE(SaveToolsOptions(before));
    s.open();

    EXPECT_FALSE(s.box("chkStartup")->isChecked());
    // The box is the inverse of blnAlbumsUpdatePrompt: false in the store shows a check.
    EXPECT_TRUE(s.box("chkNoUpdateWarning")->isChecked()); // shows the opposite of the option
    EXPECT_TRUE(s.box("chkShowSaveDialog")->isChecked());
    EXPECT_TRUE(s.box("chkProfileImage")->isChecked());
    EXPECT_FALSE(s.box("chkPhotoCaption")->isChecked());
    EXPECT_TRUE(s.box("chkSuppressZero")->isChecked());
    EXPECT_TRUE(s.box("chkPhotoDetails")->isChecked());
    EXPECT_FALSE(s.box("chkAlbumFolder")->isChecked());
    QLineEdit *folderBox = s.child<QLineEdit>("txtFolder");
    EXPECT_EQ(folderBox->text(), s.folder);
    EXPECT_EQ(folderBox->toolTip(), s.folder);

    // Every box is flipped, so each stored value below must be the opposite of `before`.
    for (const char *name : {"chkStartup", "chkNoUpdateWarning", "chkShowSaveDialog", "chkProfileImage",
                             "chkPhotoCaption", "chkSuppressZero", "chkPhotoDetails", "chkAlbumFolder"})
        s.box(name)->toggle();
    // Blanks again, this time to show that saving trims them too.
    folderBox->setText(QStringLiteral(" ") + s.folder + QStringLiteral(" "));
    s.click(s.child<QPushButton>("cmdOK"));

    EXPECT_FALSE(s.window->isVisible());
    const ToolsOptions after = s.stored();
    EXPECT_TRUE(after.StartupBool);
    EXPECT_TRUE(after.blnAlbumsUpdatePrompt);
    EXPECT_FALSE(after.blnShowSaveDialog);
    EXPECT_FALSE(after.blnIncludeProfileExport);
    EXPECT_TRUE(after.blnIncludeCaptionExport);
    EXPECT_FALSE(after.blnSupressZero);
    EXPECT_FALSE(after.blnWritePhotoDetails);
    EXPECT_TRUE(after.blnAlbumFolder);
    // Trimmed, and without the slash the existence test added.
    EXPECT_EQ(after.DefaultFolderChar, s.folder);
    ASSERT_TRUE(s.window->savedOptions().has_value());
    EXPECT_TRUE(s.window->savedOptions()->blnAlbumsUpdatePrompt);
}

TEST(SettingsWindow, TheDefaultFolderMarkerShowsTheDefaultFolderCreated)
{
    Settings s;
    // Starts from the initial options and deletes the default download folder, so a folder present
    // after `open()` shows that the window created it.
    ASSERT_TRUE(SaveToolsOptions(ToolsOptions::initialValues()));
    const QString expected = DefaultDownloadFolder();
    QDir(expected).removeRecursively();
    s.open();
    EXPECT_EQ(s.child<QLineEdit>("txtFolder")->text(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
}

TEST(SettingsWindow, OkRefusesAMissingOrEmptyFolderAndSavesNothing)
{
    struct Case
    {
        const char *name;
        QString text;
        QString message;
    };
    const Case cases[] = {
        {"empty", QStringLiteral("   "), MessageText(Msg::ChooseDefaultFolder)},
        {"missing", QStringLiteral("/no/such/folder"), MessageText(Msg::InvalidFolder)},
        {"a file, not a folder", QStringLiteral("/etc/hostname"), MessageText(Msg::InvalidFolder)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, so no saved change carries over from the case before.
        Settings s;
        const ToolsOptions before = s.stored();
        s.open();
        s.clickMenu(frmSettings::Download);
        s.box("chkShowSaveDialog")->toggle();
        QLineEdit *folderBox = s.child<QLineEdit>("txtFolder");
        folderBox->setText(c.text);
        // Focus is placed on OK first, so that focus moving to the folder box after an empty entry
        // can be seen.
        s.child<QPushButton>("cmdOK")->setFocus();
        // Answered in advance, so the message returns at once and the click comes back.
        MessageBox::setNextAnswer(MsgResult::OK);
        s.click(s.child<QPushButton>("cmdOK"));

        EXPECT_EQ(MessageBox::lastShown().text, c.message);
        EXPECT_EQ(MessageBox::lastShown().style, MsgStyle::Information);
        EXPECT_EQ(MessageBox::lastShown().title, QStringLiteral("Kivra"));
        EXPECT_TRUE(s.window->isVisible());
        EXPECT_FALSE(s.window->savedOptions().has_value());
        EXPECT_EQ(s.stored().blnShowSaveDialog, before.blnShowSaveDialog);
        // Only an empty entry sends focus back to the folder box.
        if (c.text.trimmed().isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return folderBox->hasFocus(); }, 2000));
        }
    }
}

TEST(SettingsWindow, CloseAndTheTitleBarCloseLeaveWithoutSaving)
{
    for (const char *how : {"cmdClose", "title"}) {
        SCOPED_TRACE(how);
        Settings s;
        const bool before = s.stored().StartupBool;
        s.open();
        s.box("chkStartup")->toggle();
        // Compares the characters, not the pointers.
        if (QByteArrayView(how) == "title")
            s.click(s.window->findChild<TitleBar *>()->closeButton());
        else
            s.click(s.child<QPushButton>(how));
        EXPECT_FALSE(s.window->isVisible());
        EXPECT_FALSE(s.window->savedOptions().has_value());
        EXPECT_EQ(s.stored().StartupBool, before);
    }
}

TEST(SettingsWindow, BrowseTakesOnlyAWritableFolder)
{
    Settings s;
    s.open();
    s.clickMenu(frmSettings::Download);
    QLineEdit *folderBox = s.child<QLineEdit>("txtFolder");
    QPushButton *browse = s.child<QPushButton>("cmdBrowse");
    const QString start = folderBox->text();

    // Cancelling leaves the box as it was.
    s.picker.answer = QString(); // cancelled
    s.click(browse);
    EXPECT_EQ(folderBox->text(), start);
    s.picker.answer = QStringLiteral("/no/such/folder/"); // cannot be written to
    s.click(browse);
    EXPECT_EQ(folderBox->text(), start);
    // No test.wrt file is left behind in the folder that was tried.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/no/such/folder/test.wrt")));

    s.picker.answer = s.folder + QStringLiteral("/");
    s.click(browse);
    // An accepted folder is shown as picked, trailing slash included, with the same text as its
    // tooltip.
    EXPECT_EQ(folderBox->text(), s.folder + QStringLiteral("/"));
    EXPECT_EQ(folderBox->toolTip(), folderBox->text());
    EXPECT_FALSE(QFileInfo::exists(s.folder + QStringLiteral("/test.wrt")));
}

// What a maintenance run showed, watched while it ran.
struct RunWatch
{
    // Each status text is recorded once, in the order it first appeared.
    QStringList statuses;
    bool done = false;
    // Starts true and is ANDed on every sample taken during the run, so a single sample with the
    // window unlocked leaves it false.
    bool lockedWhileRunning = true;
    bool screenshotTaken = false;
};

// The timer is a child of the window and is deleted with it. The tests check the statuses right
// after clicking Start, so that click returns only after the run; the timer therefore ticks during
// the run's own event processing. `onStatus` is called once for each new status and may act in the
// middle of the run.
void watchRun(Settings &s, RunWatch &watch, const std::function<void(const QString &status)> &onStatus = {})
{
    auto *poll = new QTimer(s.window.get());
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [&s, &watch, onStatus] {
        const QString status = s.child<QLabel>("lblStatus")->text();
        if (!status.isEmpty() && !watch.statuses.contains(status)) {
            watch.statuses << status;
            if (!watch.screenshotTaken) {
                shelltest::screenshot(s.window.get(), QStringLiteral("frmSettings-maintenance-running"));
                watch.screenshotTaken = true;
            }
            if (onStatus)
                onStatus(status);
        }
        if (s.window->maintenancePage()->isRunning()) {
            // While the run goes on, OK, Close, the first menu button and the title bar's close
            // button must all be disabled, and Start must stay enabled because it acts as Cancel.
            watch.lockedWhileRunning = watch.lockedWhileRunning && !s.child<QPushButton>("cmdOK")->isEnabled()
                                       && !s.child<QPushButton>("cmdClose")->isEnabled()
                                       && !s.window->menuButton(0)->isEnabled()
                                       && !s.window->findChild<TitleBar *>()->closeButton()->isEnabled()
                                       && s.child<QPushButton>("cmdStart")->isEnabled();
        }
        if (!watch.done)
            watch.done = doneWindowShown();
    });
    poll->start();
}

// How the page must look after any run, whether it finished, was cancelled or failed.
void expectIdle(Settings &s)
{
    EXPECT_EQ(s.child<QPushButton>("cmdStart")->text(), QStringLiteral("Start"));
    EXPECT_FALSE(s.child<QProgressBar>("Meter")->isVisible());
    EXPECT_TRUE(s.child<QLabel>("lblStatus")->text().isEmpty());
    EXPECT_TRUE(s.child<QPushButton>("cmdOK")->isEnabled());
    EXPECT_TRUE(s.window->menuButton(0)->isEnabled());
}

int albumCount()
{
    QSqlQuery query(AppDatabase());
    // Returns -1 when the query fails, so a broken table cannot pass for one that is empty.
    return query.exec(QStringLiteral("SELECT count(*) FROM tblAlbums")) && query.next() ? query.value(0).toInt() : -1;
}

TEST(SettingsMaintenance, ARunGoesThroughItsStepsCompactsAndEndsWithDone)
{
    Settings s;
    {
        QSqlQuery query(AppDatabase());
        // One album row, so the test can show that compaction keeps the data.
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumName) VALUES ('1', 'kept')")));
    }
    s.open();
    s.clickMenu(frmSettings::SysMaintenance);
    EXPECT_FALSE(s.child<QProgressBar>("Meter")->isVisible());
    RunWatch watch;
    watchRun(s, watch);
    s.click(s.child<QPushButton>("cmdStart"));

    EXPECT_EQ(watch.statuses,
              (QStringList{QStringLiteral("Checking Database..."), QStringLiteral("Checking Folders (Resources)..."),
                           QStringLiteral("Compacting Database...")}));
    EXPECT_TRUE(watch.done);
    EXPECT_TRUE(watch.lockedWhileRunning);
    expectIdle(s);
    EXPECT_EQ(albumCount(), 1);
    // The compacted copy is written under this name and must be gone once the run has finished.
    EXPECT_FALSE(QFileInfo::exists(s.state.DataFolder + QStringLiteral("Data/NewKivraPhoto.db")));
    EXPECT_TRUE(s.errors.reports.isEmpty());
}

TEST(SettingsMaintenance, CancelAsksAndOnYesStopsTheRunBeforeTheCompaction)
{
    // Yes must stop the run before compaction and No must let it finish; both answers start from
    // an empty album table.
    for (const MsgAnswer answer : {MsgResult::Yes, MsgResult::No}) {
        SCOPED_TRACE(int(answer));
        Settings s;
        s.open();
        s.clickMenu(frmSettings::SysMaintenance);
        RunWatch watch;
        QPushButton *start = s.child<QPushButton>("cmdStart");
        watchRun(s, watch, [&](const QString &status) {
            // Cancel is clicked during the second step, from inside the running run, so compaction
            // has not started yet.
            if (status == QStringLiteral("Checking Folders (Resources)...")) {
                EXPECT_EQ(start->text(), QStringLiteral("Cancel"));
                MessageBox::setNextAnswer(answer);
                s.click(start);
                EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Are you sure?"));
                EXPECT_EQ(MessageBox::lastShown().style, MsgStyle::YesNo + MsgStyle::Question);
            }
        });
        s.click(start);

        const bool cancelled = answer == MsgResult::Yes;
        EXPECT_EQ(watch.statuses.contains(QStringLiteral("Compacting Database...")), !cancelled);
        EXPECT_EQ(watch.done, !cancelled);
        expectIdle(s);
        EXPECT_EQ(albumCount(), 0);
    }
}

TEST(SettingsMaintenance, ADatabaseInUseIsSaidAndAppDatabaseIsOpenAgain)
{
    Settings s;
    // A second connection to the same file under another name keeps the database in use during the
    // run; it is closed and removed only after the click returns.
    ASSERT_TRUE(OpenDatabase(s.state.DatabasePath, QStringLiteral("Holder")));
    s.open();
    s.clickMenu(frmSettings::SysMaintenance);
    RunWatch watch;
    watchRun(s, watch);
    MessageBox::setNextAnswer(MsgResult::OK);
    s.click(s.child<QPushButton>("cmdStart"));
    QSqlDatabase::database(QStringLiteral("Holder"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("Holder"));

    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Database is in use."));
    EXPECT_EQ(MessageBox::lastShown().title, QStringLiteral("Kivra"));
    EXPECT_FALSE(watch.done);
    expectIdle(s);
    EXPECT_EQ(albumCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(s.state.DataFolder + QStringLiteral("Data/NewKivraPhoto.db")));
}

TEST(SettingsMaintenance, AFailedCompactionIsToldNotFollowedByDoneAndTheCatalogueStays)
{
    Settings s;
    {
        QSqlQuery query(AppDatabase());
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumName) VALUES ('1', 'kept')")));
    }
    // Something the run cannot remove sits where the compacted copy would go.
    ASSERT_TRUE(QDir().mkpath(s.state.DataFolder + QStringLiteral("Data/NewKivraPhoto.db")));
    s.open();
    s.clickMenu(frmSettings::SysMaintenance);
    RunWatch watch;
    watchRun(s, watch);
    MessageBox::setNextAnswer(MsgResult::OK);
    s.click(s.child<QPushButton>("cmdStart"));

    EXPECT_TRUE(MessageBox::lastShown().text.startsWith(
        QStringLiteral("The database could not be compacted. It was left as it was.")));
    EXPECT_FALSE(watch.done);
    expectIdle(s);
    EXPECT_EQ(albumCount(), 1);
    EXPECT_TRUE(s.errors.reports.isEmpty());
    EXPECT_FALSE(QDir(s.state.DataFolder + QStringLiteral("log")).entryList(QDir::Files).isEmpty());
}

TEST(SettingsMaintenance, AMissingDatabaseFileOrProgramFolderEndsTheProgramAfterItsMessage)
{
    struct Case
    {
        const char *name;
        std::function<void(Settings &)> breakIt;
        int message;
        MessageStyle style;
    };
    const Case cases[] = {
        {"database file gone",
         [](Settings &s) { QFile::rename(s.state.DatabasePath, s.state.DatabasePath + QStringLiteral(".away")); },
         Msg::NoDataFolder, MsgStyle::Information},
        {"program folder gone", [](Settings &s) { s.state.AppFolder = QStringLiteral("/no/such/program/folder"); },
         Msg::NoResourcesFolder, MsgStyle::Critical},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        s.open();
        s.clickMenu(frmSettings::SysMaintenance);
        // The break happens after the window is open, so only the run sees it.
        c.breakIt(s);
        int endedWith = -1;
        // The handler records the exit code in place of ending the program; it is cleared after
        // the click so later tests are not affected.
        SetProgramEndHandler([&](int code) { endedWith = code; });
        MessageBox::setNextAnswer(MsgResult::OK);
        s.click(s.child<QPushButton>("cmdStart"));
        SetProgramEndHandler(nullptr);
        // Both cases end with code 0, after the message has been answered.
        EXPECT_EQ(endedWith, 0);
        EXPECT_EQ(MessageBox::lastShown().text, MessageText(c.message));
        EXPECT_EQ(MessageBox::lastShown().style, c.style);
    }
}

} // namespace
