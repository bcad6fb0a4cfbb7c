/*
 * Tests ExportRun, which takes an album through the share dialog, builds the export page, writes
 * it as UTF-16LE behind the FF FE mark and hands the path to an opener. Every window it uses goes
 * through the ExportRunWindows interface. The Windows fake answers that interface from a script
 * and records each call in a journal, so a test can check the written file and also the order in
 * which the windows were used. The fixture prepares a data folder holding a one-rule style sheet,
 * an error reporter, an output folder and a five-photo album. run() builds a fresh ExportRun for
 * each call, with an opener that only records paths. The last test drives EmbeddedPageFile, which
 * replaces picture marks in a page with data addresses while it writes the file.
 */
#include "testenv.h"

#include "base/appstate.h"
#include "base/errorreport.h"
#include "base/unicodetextfile.h"
#include "pages/exportpage.h"
#include "viewer/embeddedpagefile.h"
#include "viewer/exportrun.h"
#include "viewer/publishingstate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <deque>

namespace {

// The windows of an export, answered from a script and recorded in one journal.
struct Windows final : ExportRunWindows
{
    std::deque<std::optional<ShareChoice>> answers;            // the share dialog's answers in turn
    std::function<void(Pages::ExportHeaderFooter &)> designer; // what Options does, if anything
    int stopAfterProgress = -1;                                // ask to stop once this many photos were added
    // Set back to zero by showProgress and raised by each takeStopRequest, so it counts the photos
    // added in the current progress pass only.
    int photosAdded = 0;
    // Gets one entry per journaled window call, in call order. Some tests compare the whole list,
    // so adding a journal entry anywhere changes their expectations.
    QStringList journal;
    // Holds the message of the most recent showWriteFailure. Tests check that it names the target
    // path.
    QString failure;

    void showNoInternetPrompt() override { journal << QStringLiteral("offline"); }
    // Stands in for the share dialog, and for Options inside it. The designer hook edits the
    // settings the run passes in before the answer is returned, and it runs even when the answer
    // is a cancel.
    std::optional<ShareChoice> askShare(Pages::ExportHeaderFooter &settings) override
    {
        journal << QStringLiteral("share");
        if (designer)
            designer(settings);
        // An exhausted queue reads as a cancelled dialog, which is how hold sequences end.
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void setControlsEnabled(bool enabled) override
    {
        journal << (enabled ? QStringLiteral("enable") : QStringLiteral("disable"));
    }
    void showProgress(const QString &title, int maximum) override
    {
        // Restarting the count here makes stopAfterProgress apply to each progress pass on its
        // own.
        photosAdded = 0;
        journal << QStringLiteral("progress %1 %2").arg(title).arg(maximum);
    }
    // Progress updates are left out of the journal, so the expected journals do not depend on the
    // number of photos.
    void setProgress(int, const QString &) override {}
    // Each query counts as one added photo. With stopAfterProgress at 2, the first query returns
    // false and the second returns true. The default of -1 is never reached because the count
    // starts at 1 and only rises.
    bool takeStopRequest() override { return ++photosAdded == stopAfterProgress; }
    void hideProgress() override { journal << QStringLiteral("hide"); }
    void showDone() override { journal << QStringLiteral("done"); }
    void showWriteFailure(const QString &message) override
    {
        journal << QStringLiteral("failure");
        failure = message;
    }
};

// Builds a complete photo record whose addresses and objectId (1000 + n) differ for each n. Odd n
// are ticked, so in the five-photo album photos 1 and 3 are the selected ones. A non-null caption
// replaces "Caption n", and an empty non-null one gives an empty caption.
Pages::ExportPhoto photo(int n, const QString &caption = QString())
{
    Pages::ExportPhoto p;
    p.srcBig = QStringLiteral("http://127.0.0.1:9/big/p%1.jpg").arg(n);
    p.caption = caption.isNull() ? QStringLiteral("Caption %1").arg(n) : caption;
    p.objectId = QString::number(1000 + n);
    p.created = QStringLiteral("1300000000");
    p.src = QStringLiteral("http://127.0.0.1:9/small/p%1.jpg").arg(n);
    p.selected = n % 2 ? QStringLiteral("1") : QStringLiteral("0");
    p.link = QStringLiteral("http://127.0.0.1:9/photo.php?fbid=%1").arg(1000 + n);
    return p;
}

// By default the choice releases the form and includes captions, which is the plain single-page
// case most tests want.
ShareChoice choice(const QString &path, bool hold = false, bool captions = true)
{
    ShareChoice c;
    c.SaveLocation = path;
    c.blnHoldForm = hold;
    c.IncludeCaption = captions;
    return c;
}

// The written page: true when it starts with the byte-order mark FF FE; the text decoded from UTF-16LE.
bool readPage(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The file is rejected if it is shorter than the mark, lacks FF FE at the start, or has an odd
    // length, since an odd length cannot hold whole UTF-16 units.
    if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE' || bytes.size() % 2)
        return false;
    *text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    return true;
}

// Joins the text of every readable file in the data folder's log directory. It returns an empty
// string when there is no log.
QString errorLog(const QString &dataFolder)
{
    QString all;
    QDirIterator it(dataFolder + QStringLiteral("log"), QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(file.readAll());
    }
    return all;
}

// The fixture members outlive each run() call, so answers, the journal and opened paths carry
// across runs within one test.
struct ExportRunTest : ::testing::Test
{
    AppState state;
    PublishingState publishing;
    Windows windows;
    QStringList opened;
    std::unique_ptr<ErrorReporter> reporter;
    QString folder;
    ExportAlbum album;
    // Passed to each run as the header alignment. One test sets it to Right to see it reach the
    // dialog's settings.
    QString headerAlign = QStringLiteral("Center");

    ExportRunTest()
    {
        // The trailing slash is needed because file names are appended to these folders directly.
        state.DataFolder = testenv::makeDir(QStringLiteral("data")) + QLatin1Char('/');
        state.ResourcesFolder = testenv::makeDir(QStringLiteral("data/Resources")) + QLatin1Char('/');
        // The run reads this sheet into the page. The first test checks that its one rule opens
        // the page's style element.
        QFile css(state.ResourcesFolder + QStringLiteral("DizeZora.css"));
        EXPECT_TRUE(css.open(QIODevice::WriteOnly));
        css.write(".divPhoto { border: 0; }");
        css.close();
        reporter = std::make_unique<ErrorReporter>(state, nullptr, nullptr);
        folder = testenv::makeDir(QStringLiteral("out"));
        // The trailing markup checks that the title reaches the page and the settings escaped, as
        // "&lt;b&gt;".
        album.albumTitle = QStringLiteral("Ann's Photos - Summer <b>");
        for (int n = 0; n < 5; ++n)
            album.photos << photo(n);
        album.shownCount = 3;
        album.facebookId = QStringLiteral("4242");
        album.pictureUrl = QStringLiteral("http://127.0.0.1:9/4242/picture");
    }

    // Returns the number of pages written: 1 for a single export, 2 for a hold followed by a
    // second file, and 0 on cancel, on failure or for an unknown set.
    int run(Pages::ExportSet set, bool online = true)
    {
        // The opener records the path and reports success, so no outside program is started.
        ExportRun exportRun(state, publishing, windows, reporter.get(), [this](const QString &path) {
            opened << path;
            return true;
        });
        return exportRun.run(album, set, online, headerAlign);
    }
    QString path(const char *name) const { return folder + QLatin1Char('/') + QString::fromLatin1(name); }
};

TEST_F(ExportRunTest, WritesTheChosenSetAsUtf16WithBomAndOpensIt)
{
    windows.answers = {choice(path("page.html"))};
    // Selected keeps only the ticked photos 1 and 3 out of the five.
    EXPECT_EQ(run(Pages::ExportSet::Selected), 1);

    QString page;
    ASSERT_TRUE(readPage(path("page.html"), &page));
    EXPECT_TRUE(
        page.startsWith(QStringLiteral("<html><head><style type=\"text/css\">.divPhoto { border: 0; }</style>")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</html>")));
    // Photos 1 and 3 are ticked: they become positions 0 and 1.
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"Photo1\" alt=\"Caption 3\"")));
    // With only two ticked photos, no third position exists.
    EXPECT_FALSE(page.contains(QStringLiteral("LeftPhotoId2")));
    // The album title is the page's text, not markup.
    EXPECT_TRUE(page.contains(QStringLiteral("Summer &lt;b&gt;")));
    EXPECT_EQ(opened, QStringList{path("page.html")});
    // Controls are disabled only after the dialog is answered, and enabled again after done, so
    // the progress pass happens entirely while they are disabled.
    EXPECT_EQ(windows.journal, (QStringList{QStringLiteral("share"), QStringLiteral("disable"),
                                            QStringLiteral("progress Creating HTML... 4"), QStringLiteral("hide"),
                                            QStringLiteral("done"), QStringLiteral("enable")}));
}

TEST_F(ExportRunTest, ThePageNeverHoldsTheAccessToken)
{
    // However the viewer came by the picture address, the page carries no token.
    const QString token = QStringLiteral("EAAtoken123secret");
    album.pictureUrl = QStringLiteral("http://127.0.0.1:9/4242/picture");
    album.photos[0].link = QStringLiteral("http://127.0.0.1:9/photo.php?fbid=1000");
    windows.answers = {choice(path("page.html"))};
    run(Pages::ExportSet::All);
    QString page;
    ASSERT_TRUE(readPage(path("page.html"), &page));
    // The page is searched for both the token value and the parameter name, so the token cannot
    // appear in any form.
    EXPECT_FALSE(page.contains(token));
    EXPECT_FALSE(page.contains(QStringLiteral("access_token")));
}

TEST_F(ExportRunTest, StopMidRunWritesThePhotosDoneSoFar)
{
    // The second stop query returns true, so only photos 0 and 1 become positions. The page is
    // still written, announced as done and opened.
    windows.stopAfterProgress = 2;
    windows.answers = {choice(path("stopped.html"))};
    EXPECT_EQ(run(Pages::ExportSet::All), 1);
    QString page;
    ASSERT_TRUE(readPage(path("stopped.html"), &page));
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"LeftPhotoId1\"")));
    EXPECT_FALSE(page.contains(QStringLiteral("id=\"LeftPhotoId2\"")));
    // The script carries a branch for position 1, which shows it was built for the two photos
    // added.
    EXPECT_TRUE(page.contains(QStringLiteral("if(current==1){")));
    EXPECT_TRUE(windows.journal.contains(QStringLiteral("done")));
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(ExportRunTest, FailedWriteNamesFileAndReasonWithoutDoneOrOpening)
{
    const QString gone = testenv::makeDir(QStringLiteral("gone"));
    QFile plain(path("plain-file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case
    {
        const char *name;
        QString target;
        std::function<void()> before;
    };
    // Each case makes the write fail in its own way. The removed folder is deleted by the before
    // hook just ahead of the run, and /proc does not allow new files to be created, even for root.
    const QList<Case> cases = {
        {"folder removed after it was chosen", gone + QStringLiteral("/page.html"),
         [gone] { QDir(gone).removeRecursively(); }},
        {"parent is a file", path("plain-file") + QStringLiteral("/page.html"), {}},
        {"target is a folder", folder, {}},
        {"no permission", QStringLiteral("/proc/kivra-page.html"), {}},
    };
    // The fixture is shared by all cases, so the journal, the failure message and the opened list
    // are cleared for each one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        windows.journal.clear();
        windows.failure.clear();
        opened.clear();
        if (c.before)
            c.before();
        windows.answers = {choice(c.target)};
        EXPECT_EQ(run(Pages::ExportSet::All), 0);
        EXPECT_TRUE(windows.journal.contains(QStringLiteral("failure")));
        EXPECT_FALSE(windows.journal.contains(QStringLiteral("done")));
        // The failure is the last entry, so the controls were enabled before the message was
        // shown.
        EXPECT_EQ(windows.journal.last(), QStringLiteral("failure"));
        EXPECT_TRUE(windows.journal.contains(QStringLiteral("enable")));
        EXPECT_TRUE(windows.failure.contains(c.target)) << windows.failure.toStdString();
        EXPECT_TRUE(opened.isEmpty());
    }
}

TEST_F(ExportRunTest, FailedWriteKeepsTheOldFile)
{
    QFile old(path("old.html"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old page");
    old.close();
    // Without write permission on the folder, no file can be created there, not even a temporary
    // one, although old.html still exists.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    windows.answers = {choice(path("old.html"))};
    const int written = run(Pages::ExportSet::All);
    // Permissions are restored before any assertion can return, so the folder stays removable.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Root ignores the permission bits, so the write succeeds and the test has nothing to show.
    if (written == 1)
        GTEST_SKIP() << "permissions do not bind this user (root)";
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old page"));
    EXPECT_TRUE(opened.isEmpty());
}

// A disk that fills up mid-write: the file-size limit makes the write fail part-way, as a full disk
// does, also for root.
TEST_F(ExportRunTest, DiskFullMidWriteKeepsTheOldFileAndSaysSo)
{
    QFile old(path("full.html"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old page");
    old.close();
    // 195 more photos, each with a 200-character caption, make the page far larger than the 16 KiB
    // limit, so the write stops part-way.
    for (int n = 5; n < 200; ++n)
        album.photos << photo(n, QString(200, QLatin1Char('c')));
    windows.answers = {choice(path("full.html"))};

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, going past the limit makes the write return an error instead of ending
    // the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int written = run(Pages::ExportSet::All);
    // The limit and the handler are restored before any assertion, so a failed check cannot leave
    // them in place for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(written, 0);
    EXPECT_TRUE(windows.failure.contains(path("full.html"))) << windows.failure.toStdString();
    EXPECT_FALSE(windows.journal.contains(QStringLiteral("done")));
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old page"));
    // Only the old file remains, so the partly written temporary file was removed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("full.html")}); // no leftovers
}

TEST_F(ExportRunTest, RecordMissingAFieldIsSkippedAndLogged)
{
    // Photo 1 loses its link and is skipped. Photos 0, 2, 3 and 4 become positions 0 to 3, which
    // is why LeftPhotoId3 exists and LeftPhotoId4 does not.
    album.photos[1].link.reset();
    windows.answers = {choice(path("skip.html"))};
    EXPECT_EQ(run(Pages::ExportSet::All), 1);
    QString page;
    ASSERT_TRUE(readPage(path("skip.html"), &page));
    EXPECT_FALSE(page.contains(QStringLiteral("p1.jpg")));
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"LeftPhotoId3\"")));
    EXPECT_FALSE(page.contains(QStringLiteral("id=\"LeftPhotoId4\"")));
    // The logged entry names the missing field.
    EXPECT_TRUE(errorLog(state.DataFolder).contains(QStringLiteral("link")))
        << errorLog(state.DataFolder).toStdString();
}

TEST_F(ExportRunTest, HoldShowsTheDialogAgainWithTheSettingsAsTheyNowAre)
{
    int designerCalls = 0;
    windows.designer = [&designerCalls](Pages::ExportHeaderFooter &settings) {
        if (++designerCalls == 2)
            settings.headerLine2 = QStringLiteral("Changed line");
    };
    // Two held choices followed by a cancel give three dialogs and two pages. The second choice
    // turns captions off.
    windows.answers = {choice(path("one.html"), true), choice(path("two.html"), true, false), std::nullopt};
    EXPECT_EQ(run(Pages::ExportSet::ThisPage), 2);
    EXPECT_EQ(windows.journal.count(QStringLiteral("share")), 3);
    EXPECT_EQ(opened, (QStringList{path("one.html"), path("two.html")}));
    QString one, two;
    ASSERT_TRUE(readPage(path("one.html"), &one));
    ASSERT_TRUE(readPage(path("two.html"), &two));
    EXPECT_FALSE(one.contains(QStringLiteral("Changed line")));
    EXPECT_TRUE(two.contains(QStringLiteral("Changed line - Best viewed")));
    // Each pass starts from empty fragments; captions off empties the alt text.
    EXPECT_EQ(two.count(QStringLiteral("var myArray0 ")), 1);
    EXPECT_TRUE(two.contains(QStringLiteral("id=\"Photo0\" alt=\"\"")));
    EXPECT_FALSE(two.contains(QStringLiteral("LeftPhotoId3")));
}

TEST_F(ExportRunTest, CancelledDialogWritesNothing)
{
    windows.answers = {std::nullopt};
    EXPECT_EQ(run(Pages::ExportSet::All), 0);
    // A cancel at the dialog comes before any disabling or progress, so the journal holds only the
    // dialog.
    EXPECT_EQ(windows.journal, QStringList{QStringLiteral("share")});
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ExportRunTest, OfflineShowsThePromptFirstThenGoesOn)
{
    windows.answers = {choice(path("offline.html"))};
    EXPECT_EQ(run(Pages::ExportSet::All, false), 1);
    // Without a connection, the prompt comes before the dialog and the export still goes ahead.
    EXPECT_EQ(windows.journal.first(), QStringLiteral("offline"));
}

TEST_F(ExportRunTest, AnUnknownMenuItemAsksNothing)
{
    // A menu label with a count that maps to no export set ends the run before any window is used.
    EXPECT_EQ(run(Pages::ExportSetFromMenuItem(QStringLiteral("All 5..."), 5)), 0);
    EXPECT_TRUE(windows.journal.isEmpty());
}

TEST_F(ExportRunTest, SettingsComeFromTheRememberedRecordOrTheDefaults)
{
    Pages::ExportHeaderFooter seen;
    // Keeps a copy of the settings the dialog received on the latest run.
    windows.designer = [&seen](Pages::ExportHeaderFooter &settings) { seen = settings; };
    headerAlign = QStringLiteral("Right");
    run(Pages::ExportSet::All);
    EXPECT_TRUE(seen.headerLine1.contains(QStringLiteral("Summer &lt;b&gt;")));
    EXPECT_EQ(seen.headerAlign, QStringLiteral("Right"));
    EXPECT_EQ(seen.footerAlign, QStringLiteral("Center"));
    EXPECT_EQ(seen.headerFont2, QStringLiteral("12px"));

    // With Remember set, the remembered fields replace the defaults on the next run.
    publishing.remembered.Remember = true;
    publishing.remembered.strHeaderFont1 = QStringLiteral("14px");
    publishing.remembered.StrHeaderLine1 = QStringLiteral("Kept <i>line</i>");
    publishing.remembered.lngHeaderBackColor = 0xFF0000;
    run(Pages::ExportSet::All);
    EXPECT_EQ(seen.headerFont1, QStringLiteral("14px"));
    EXPECT_EQ(seen.headerLine1, QStringLiteral("Kept <i>line</i>"));
    EXPECT_EQ(seen.headerBackColor, 0xFF0000);
}

// A page whose pictures are written in while they arrive (from marks in its text) is byte for byte
// the page built with the pictures' data addresses in its text, in the attributes and in the
// script; a picture that did not come is named by its service address, escaped where it stands;
// a caption that imitates a mark stays text. A picture gone before the write fails it and keeps
// the file that was there.
TEST_F(ExportRunTest, PicturesWrittenIntoThePageGiveThePageOfTheirDataAddresses)
{
    // The staging folder sits inside the output folder, but the final file count ignores folders,
    // so only the two pages are counted.
    QTemporaryDir staging(folder + QStringLiteral("/.stage-XXXXXX"));
    ASSERT_TRUE(staging.isValid());
    QByteArray jpeg("\xFF\xD8\xFF\xE0");
    for (int i = 0; i < 3000; ++i)
        jpeg.append(char((i * 37 + 11) & 0xFF)); // every base64 character, "/" among them
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n") + QByteArray(100, '\xFF');
    // The empty third name stands for a picture that never arrived.
    const QStringList names = {QStringLiteral("a.jpg"), QStringLiteral("b.png"), QString()};
    const QStringList addresses = {QStringLiteral("http://127.0.0.1:9/a.jpg"),
                                   QStringLiteral("http://127.0.0.1:9/b.png"),
                                   QStringLiteral("http://127.0.0.1:9/c/gone.jpg?x=1&y='2'")};
    // Each page gets a fresh prefix, and the marks in its text are built from it.
    const QString prefix = NewPictureMarkPrefix();
    QStringList marks, pageAddresses;
    for (qsizetype i = 0; i < names.size(); ++i) {
        marks << PictureMark(prefix, i);
        const QByteArray bytes = i == 0 ? jpeg : png;
        if (names.at(i).isEmpty()) {
            pageAddresses << addresses.at(i); // not fetched: the page names the service's
            continue;
        }
        QFile file(staging.filePath(names.at(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // A fetched picture appears in the page as a data address with its base64 bytes.
        pageAddresses
            << QStringLiteral("data:image/%1;base64,").arg(i == 0 ? QStringLiteral("jpeg") : QStringLiteral("png"))
                   + QString::fromLatin1(bytes.toBase64());
    }
    // Starts like a real mark and holds an index and the end character. Placed in a caption, it
    // must come out as literal text.
    const QString imitation = prefix.left(3) + QStringLiteral("0/") + QChar(kPictureMarkEnd);
    // Builds the same page from either marks or final addresses, so the byte comparison tests only
    // the substitution. Photo n uses entry n % 3 for big and entry (n + 1) % 3 for small, while
    // pictureUrl and shareIcon use entries 1 and 2, so every entry appears in attributes and in
    // the script.
    const auto page = [&](const QStringList &shown) {
        Pages::ExportOptions options;
        options.webSite = QStringLiteral("http://127.0.0.1:9");
        options.includeProfile = true;
        options.pictureUrl = shown.at(1);
        options.shareIcon = shown.at(2);
        QList<Pages::ExportPhoto> photos;
        for (int n = 0; n < 4; ++n) {
            Pages::ExportPhoto p = photo(n, n == 3 ? QStringLiteral("a mark? ") + imitation : QString());
            p.pageBig = shown.at(n % 3);
            p.pageSmall = shown.at((n + 1) % 3);
            photos << p;
        }
        return Pages::ExportPage(options, photos, {0, 1, 2, 3}, nullptr);
    };
    const QString expected = path("expected.html");
    const QString written = path("written.html");
    QString error;
    const Result<void> expectedWritten = WriteUnicodeTextFile(expected, page(pageAddresses));
    ASSERT_TRUE(expectedWritten) << expectedWritten.error().toStdString();
    // Returns an empty string on success, or the file's error text from whichever step failed.
    const auto write = [&] {
        EmbeddedPageFile file(written, page(marks), prefix, addresses);
        if (!file.open())
            return file.error();
        // The pictures arrive out of order; what comes before the first missing one is written at once.
        for (const qsizetype i : {1, 2, 0}) {
            file.setPicture(i, names.at(i).isEmpty() ? QString() : staging.filePath(names.at(i)));
            // The error is checked after each arrival, so a picture missing on disk fails at that
            // point.
            if (!file.writeOn())
                return file.error();
        }
        // The file is swapped in only on commit, so a failure earlier leaves the earlier file in
        // place.
        return file.commit() ? QString() : file.error();
    };
    error = write();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QString text;
    ASSERT_TRUE(readPage(expected, &text));
    // The script's form writes "/" as "\/", so the address appears in both forms.
    EXPECT_TRUE(text.contains(QStringLiteral("data:image\\/jpeg;base64,"))); // the script's form is there too
    EXPECT_TRUE(text.contains(QStringLiteral("gone.jpg?x=1&amp;y=&#39;2&#39;")));
    EXPECT_TRUE(text.contains(imitation));
    QFile a(expected), b(written);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray want = a.readAll();
    EXPECT_TRUE(b.readAll() == want);
    b.close();

    // With b.png gone, picture 1 cannot be read. The second write fails and names the target, and
    // the earlier file keeps its bytes.
    ASSERT_TRUE(QFile::remove(staging.filePath(QStringLiteral("b.png"))));
    error = write();
    EXPECT_TRUE(error.contains(written)) << error.toStdString();
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(b.readAll() == want);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2); // no temporary file left
}

} // namespace
