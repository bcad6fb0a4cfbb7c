/*
 * Tests how the download folder is chosen from the saved tools options. The default-folder marker
 * maps to a fixed folder under the documents location, a stored folder is checked for existence,
 * and the folder picker is asked only when the options say to show the save dialog. Message boxes
 * and picker calls are recorded by the fixture's fakes, so each test can check what the user would
 * have seen.
 */
#include "scriptedfolderpicker.h"
#include "store_fixture.h"

#include "store/connection.h"
#include "store/downloadlocation.h"
#include "store/options.h"
#include "store/provision.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

struct Options : StoreFixture
{
    ScriptedFolderPicker picker;
    // Each fixture provisions a data folder and opens the app connection; the destructor closes
    // and removes it, so the next fixture can register the same connection name.
    Options()
    {
        EXPECT_TRUE(ProvisionDataFolder(state, testenv::makeDir(QStringLiteral("share"))));
        EXPECT_TRUE(setConnection(state, reporter));
    }
    ~Options()
    {
        AppDatabase().close();
        QSqlDatabase::removeDatabase(kAppDatabase);
    }
    void set(const QString &folder, bool showSaveDialog)
    {
        ToolsOptions o = ToolsOptions::initialValues();
        o.DefaultFolderChar = folder;
        o.blnShowSaveDialog = showSaveDialog;
        ASSERT_TRUE(SaveToolsOptions(o));
    }
};

QString documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

TEST(DownloadLocation, DefaultFolderIsCreatedAndUsedWithoutAWord)
{
    Options f;
    // Spaces around the marker still count as the default folder.
    f.set(QStringLiteral(" <Default Folder> "), false);
    // Removed first, so the test sees ResolveDownloadLocation create the folder itself.
    QDir(documents() + QStringLiteral("/KIVRA Photo")).removeRecursively();
    EXPECT_EQ(ResolveDownloadLocation(f.state, f.reporter, &f.boxes, f.picker),
              documents() + QStringLiteral("/KIVRA Photo/"));
    EXPECT_TRUE(QFileInfo(documents() + QStringLiteral("/KIVRA Photo")).isDir());
    EXPECT_TRUE(f.boxes.shown.isEmpty());
    EXPECT_TRUE(f.picker.prompts.isEmpty());
}

TEST(DownloadLocation, ADeletedDesignatedFolderStopsEvenWithThePicker)
{
    Options f;
    const QString gone = testenv::makeDir(QStringLiteral("designated"));
    // Trailing spaces on a real path do not prevent the check. With the folder gone, the result is
    // empty and one message box is shown, and the picker is never asked.
    f.set(gone + QStringLiteral("  "), true);
    QDir(gone).removeRecursively();
    EXPECT_EQ(ResolveDownloadLocation(f.state, f.reporter, &f.boxes, f.picker), QString());
    ASSERT_EQ(f.boxes.shown.size(), 1);
    EXPECT_EQ(f.boxes.shown[0].text, QStringLiteral("Default folder not found."));
    EXPECT_EQ(f.boxes.shown[0].style, 64);
    EXPECT_EQ(f.boxes.shown[0].title, QStringLiteral("Kivra"));
    EXPECT_TRUE(f.picker.prompts.isEmpty());
}

TEST(DownloadLocation, ThePickerStartsAtTheLocationAndItsAnswerWins)
{
    Options f;
    const QString designated = testenv::makeDir(QStringLiteral("designated"));
    f.set(designated, true);
    f.picker.answer = QString(); // cancelled
    EXPECT_EQ(ResolveDownloadLocation(f.state, f.reporter, &f.boxes, f.picker), QString());
    EXPECT_TRUE(f.boxes.shown.isEmpty());
    // The picker starts at the designated folder and shows kDownloadPickerPrompt; an empty answer
    // gives an empty result with no message box.
    ASSERT_EQ(f.picker.starts, QStringList{designated});
    EXPECT_EQ(f.picker.prompts[0], kDownloadPickerPrompt);

    f.picker.answer = QStringLiteral("/chosen/");
    EXPECT_EQ(ResolveDownloadLocation(f.state, f.reporter, &f.boxes, f.picker), QStringLiteral("/chosen/"));

    f.set(designated, false);
    EXPECT_EQ(ResolveDownloadLocation(f.state, f.reporter, &f.boxes, f.picker), designated); // as typed, no "/" added
}

TEST(DownloadLocation, CollageStartsAtTheDesignatedFolderUnchecked)
{
    Options f;
    // CollageStartFolder returns a stored path without checking that it exists, and shows no
    // message.
    f.set(QStringLiteral("/no/such/folder"), true);
    EXPECT_EQ(CollageStartFolder(f.reporter), QStringLiteral("/no/such/folder"));
    f.set(QStringLiteral("<Default Folder>"), true);
    EXPECT_EQ(CollageStartFolder(f.reporter), documents() + QStringLiteral("/KIVRA Photo/"));
    EXPECT_TRUE(f.boxes.shown.isEmpty());
}

} // namespace
