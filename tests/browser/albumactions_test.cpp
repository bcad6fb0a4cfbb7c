// The gallery's album download and quick page in the real main window against the local service:
// a whole album into a folder with the lock file held during the run, Cancel with its question, a
// photo the service refuses, a missing default folder; the quick page written, escaped and opened,
// and a page that cannot be written.
#include "browser_fixture.h"
#include "shell_support.h"

#include "base/errorreport.h"
#include "browser/albumdownload.h"
#include "browser/albumverify.h"
#include "browser/galleryactions.h"
#include "browser/quickpage.h"
#include "browser/updateprogresspanel.h"
#include "client/albumdownloadrun.h"
#include "client/catalogue.h"
#include "client/photofile.h"
#include "scriptedfolderpicker.h"
#include "store/connection.h"
#include "store/options.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// The menu items' texts as the actions menu holds them, leading space included; runAction picks an
// item by this text.
const QString kDownload = QStringLiteral(" Download Album to Computer");
const QString kQuickPage = QStringLiteral(" Create HTML Page Lightning Fast");

// The listing includes hidden and system entries and is sorted, so a leftover lock or temporary
// file fails the comparisons with planned names.
QStringList entries(const QString &folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A file that cannot be read gives empty bytes, which LooksLikeImage and the checks on contents
// then reject.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Updates every row of tblOption. The folder is stored as given, with or without a trailing slash.
// An askEveryTime of 1 makes the download ask for a folder through the picker instead of using the
// stored one.
void setDownloadOptions(const QString &folder, bool askEveryTime)
{
    QSqlQuery query(AppDatabase());
    query.prepare(QStringLiteral("UPDATE tblOption SET DefaultFolderChar = ?, blnShowSaveDialog = ?"));
    query.addBindValue(folder);
    query.addBindValue(askEveryTime ? 1 : 0);
    ASSERT_TRUE(query.exec());
}

class AlbumActionsTest : public ::testing::Test
{
protected:
    // One local service serves the whole suite, started with the options shown; the quick page
    // tests rely on it for captions that carry markup and script. Each SetUp asserts it is still
    // running.
    static void SetUpTestSuite()
    {
        s_service = new testenv::Service(
            {QStringLiteral("--hostile"), QStringLiteral("markup"), QStringLiteral("--albums"), QStringLiteral("12")});
    }
    static void TearDownTestSuite()
    {
        delete s_service;
        s_service = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_service->isRunning()) << s_service->errorText().toStdString();
        // A fresh main window for each test. The gallery's download and export hooks call this
        // test's download and quick objects; the lambdas read those members only when an action
        // runs, so they may be made further down.
        f = std::make_unique<MainWindowFixture>(*s_service, true, nullptr, [this](GalleryParts &gallery) {
            gallery.downloadAlbum = [this](const QString &id, GalleryHost &host) { download->DownloadAlbum(id, host); };
            gallery.exportHtmlAlbum = [this](const QString &id, GalleryHost &host) {
                quick->ExportHTMLAlbum(id, host);
            };
        });
        f->sync.state.requestTransferTimeoutMs = 10000;
        // The parts point into the fixture's state and dialogs, so the download and quick objects
        // built from them must not outlive f.
        parts.state = &f->sync.state;
        parts.access = &f->sync.access;
        parts.browsing = &f->sync.browsing;
        parts.messageBox = &f->messageBox;
        parts.messages = &f->sync.messages;
        parts.reporter = &f->sync.reporter;
        // Given as a function, so each call reads the client the fixture holds at that moment.
        parts.client = [this] { return f->sync.client.get(); };
        // The "done" notice is recorded instead of shown, so a test can tell whether a run
        // reported plain success.
        parts.showDone = [this] { notices << QStringLiteral("done"); };
        parts.opener = &opener;
        // Read at call time, so a test can move the desktop after SetUp, as several do.
        parts.desktopFolder = [this] { return desktop; };
        parts.folderPicker = &picker;
        download = std::make_unique<GalleryAlbumDownload>(parts);
        quick = std::make_unique<GalleryQuickPage>(parts);
        desktop = testenv::root() + QStringLiteral("/Desktop");

        // albumWith reads tblAlbums, so the album list is fetched and must complete before any
        // test body runs.
        f->sync.client->GetAlbums();
        ASSERT_TRUE(f->sync.waitForEvents(1, 60000));
        ASSERT_EQ(f->sync.events.value(0), QStringLiteral("Completed"));
        ASSERT_TRUE(SetStartupBool(false));
        ASSERT_TRUE(f->showActive());
        // Waits until the album list has finished loading, so the menu acts on a settled list.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f->albums()->listingRuns(); }));
    }
    void TearDown() override
    {
        // Clears the faults set on the shared service, so the next test starts without them. The
        // download and quick objects go before f because their parts point into it.
        s_service->clearFaults();
        download.reset();
        quick.reset();
        f.reset();
    }

    // An album of the catalogue with at least `photos` photos, and its photo list.
    QString albumWith(int photos, QList<Fql::Record> *list = nullptr)
    {
        QSqlQuery query(AppDatabase());
        // Ascending order picks the album with the fewest photos that still has at least `photos`.
        query.prepare(
            QStringLiteral("SELECT AlbumID FROM tblAlbums WHERE AlbumPhoto_Count >= ? ORDER BY AlbumPhoto_Count"));
        query.addBindValue(photos);
        // EXPECT instead of ASSERT because ASSERT cannot be used in a function returning a value.
        // With no matching row, the id is empty.
        EXPECT_TRUE(query.exec() && query.next());
        const QString aid = query.value(0).toString();
        if (list)
            *list = f->sync.ask(Catalogue::AlbumPhotosQuery(aid), u"photo").records;
        return aid;
    }
    // The names the album's photos are saved under.
    static QStringList savedNames(const QList<Fql::Record> &photos)
    {
        QStringList names;
        // Names come from the same planning the download uses, so the expected list follows any
        // change to how files are named.
        for (const DownloadItem &item : PlanDownloads(PhotoSourcesOf(photos)))
            names << item.fileName;
        names.sort();
        return names;
    }
    static QString photoFolderPath(const QList<Fql::Record> &photos)
    {
        // The folder part of the first photo's big address serves as the path for the service's
        // fault, which delays requests under it.
        const QString path = QUrl(photos.first().text(u"src_big")).path();
        return path.left(path.lastIndexOf(u'/'));
    }
    void runAction(const QString &albumId, const QString &item)
    {
        // The menu is opened to set the chosen album and hidden without a choice; then the item
        // runs by its text.
        f->albums()->openActionsMenu(QString(), albumId, QPoint(10, 10));
        f->child<QMenu>(QStringLiteral("ctActionsDropMenu"))->hide();
        f->albums()->runAction(item);
    }
    bool controlsBack() const
    {
        // Controls are back when the browser is no longer busy and the Update button is enabled
        // again.
        return !f->sync.browsing.BrowserBusy && f->child<QWidget>(QStringLiteral("btnUpdate"))->isEnabled();
    }
    QString errorLog() const
    {
        // Today's error log file in the data folder's "log/" subfolder.
        return QString::fromUtf8(
            readFile(f->sync.state.DataFolder + QStringLiteral("log/") + ErrorLogFileName(QDate::currentDate())));
    }

    // An inline static member, so the suite-wide service needs no definition outside the class.
    static inline testenv::Service *s_service = nullptr;
    std::unique_ptr<MainWindowFixture> f;
    GalleryActionParts parts;
    std::unique_ptr<GalleryAlbumDownload> download;
    std::unique_ptr<GalleryQuickPage> quick;
    QStringList notices;
    RecordingOpener opener;
    ScriptedFolderPicker picker;
    QString desktop;
};

TEST_F(AlbumActionsTest, WholeAlbumIntoTheFolderWithTheLockHeldMeanwhile)
{
    QList<Fql::Record> photos;
    const QString aid = albumWith(5, &photos);
    ASSERT_GE(photos.size(), 5);
    const QString folder = testenv::makeDir(QStringLiteral("photos"));
    // Stored with a trailing slash; the final message below still shows the folder with a single
    // slash.
    setDownloadOptions(folder + u'/', false);
    // A lock left behind by a killed run blocks nothing and goes with this run's.
    QFile stale(folder + QStringLiteral("/000.sys"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    // Slow photos, so that the run can be looked at while it goes.
    ASSERT_TRUE(s_service->setFault(QStringLiteral("kind=delay&ms=300&path=") + photoFolderPath(photos)));

    runAction(aid, kDownload);
    // BrowserBusy is already set when runAction returns, before any photo arrives.
    EXPECT_TRUE(f->sync.browsing.BrowserBusy);
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->panel() != nullptr; }, 20000));
    // The lock file exists while the run goes on.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/000.sys")));
    EXPECT_TRUE(download->panel()->title().startsWith(
        QStringLiteral("Downloading %1 Photos. Please do be patient").arg(photos.size())))
        << download->panel()->title().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return download->panel() && download->panel()->meter()->value() >= 1; }, 5000));
    // The panel says where the photos go.
    auto *line = download->panel()->findChild<QLabel *>(QStringLiteral("lblPbrDetail"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->toolTip(), QStringLiteral("Saving in: ") + folder + u'/');
    shelltest::screenshot(f->window.get(), QStringLiteral("gallery_album_download"));
    // The answer to the run's final message is queued before it appears, so the wait below is not
    // blocked.
    MessageBox::setNextAnswer(MsgResult::OK);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !download->isRunning(); }, 60000));

    // Only the planned names remain: both the stale lock and this run's lock are gone, and no
    // partial file is left.
    EXPECT_EQ(entries(folder), savedNames(photos)); // no lock, no temporary file
    for (const QString &name : entries(folder))
        EXPECT_TRUE(LooksLikeImage(readFile(folder + u'/' + name))) << name.toStdString();
    // "Done!" first, then the folder and what was new, in a message that stays until read.
    EXPECT_EQ(
        MessageBox::lastShown().text,
        QStringLiteral("Done!\n\nAll %1 photos were saved in:\n%2/\n\n%1 new, 0 already present, 0 changed, 0 failed.")
            .arg(photos.size())
            .arg(folder));
    // A download reports through its message, never through the "done" notice.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(controlsBack());
}

// "Verify Saved Photos" reads the files on a worker: it returns before anything was read, the
// window goes on, and the message that follows names what is missing.
TEST_F(AlbumActionsTest, VerifyReadsTheFilesAwayFromTheWindowThenTellsWhatIsMissing)
{
    QList<Fql::Record> photos;
    const QString aid = albumWith(3, &photos);
    ASSERT_GE(photos.size(), 3);
    const QString folder = testenv::makeDir(QStringLiteral("verified"));
    // Stored without a trailing slash, unlike the first test.
    setDownloadOptions(folder, false);
    runAction(aid, kDownload);
    MessageBox::setNextAnswer(MsgResult::OK);
    const auto downloaded = [&] { return !download->isRunning() && controlsBack(); };
    ASSERT_TRUE(QTest::qWaitFor(downloaded, 60000));
    const QStringList saved = entries(folder);
    ASSERT_EQ(saved.size(), photos.size());
    // One saved file is removed, so the check must report exactly one missing and name it.
    ASSERT_TRUE(QFile::remove(folder + u'/' + saved.first()));

    const QString before = MessageBox::lastShown().text;
    QStringList fetchAgain;
    // "No" declines fetching the missing photo again, so the callback must not be called.
    MessageBox::setNextAnswer(MsgResult::No);
    // The controls are disabled as the action leaves them, and the check must enable them again
    // when it has told its result.
    f->albums()->EnableDisableControls(false);
    VerifyAlbumFiles(parts, aid, *f->albums(), [&](const QString &where) { fetchAgain << where; });
    // The last message is still the earlier one right after the call, so VerifyAlbumFiles returned
    // before the files were read.
    EXPECT_EQ(MessageBox::lastShown().text, before);
    const auto told = [&] { return MessageBox::lastShown().text != before; };
    ASSERT_TRUE(QTest::qWaitFor(told, 20000));
    EXPECT_TRUE(MessageBox::lastShown().text.startsWith(
        QStringLiteral("Of %1 saved photos of this album, %2 are in place, 1 missing and 0 changed")
            .arg(photos.size())
            .arg(photos.size() - 1)))
        << MessageBox::lastShown().text.toStdString();
    EXPECT_TRUE(MessageBox::lastShown().text.contains(saved.first()));
    EXPECT_TRUE(fetchAgain.isEmpty()); // answered No
    EXPECT_TRUE(controlsBack());
}

TEST_F(AlbumActionsTest, CancelAsksThenStopsAndThePhotosWrittenStay)
{
    QList<Fql::Record> photos;
    const QString aid = albumWith(9, &photos);
    ASSERT_GE(photos.size(), 9);
    const QString folder = testenv::makeDir(QStringLiteral("cancelled"));
    setDownloadOptions(folder, false);
    // Photos are delayed 700 ms each, so Cancel comes while photos remain.
    ASSERT_TRUE(s_service->setFault(QStringLiteral("kind=delay&ms=700&path=") + photoFolderPath(photos)));

    runAction(aid, kDownload);
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->panel() != nullptr; }, 20000));
    auto *cancel = download->panel()->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    // The first click is answered "No", so the run must go on, which the next waits show.
    MessageBox::setNextAnswer(MsgResult::No);
    cancel->click();
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Are you sure?"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->panel() && download->panel()->meter()->value() >= 1; }, 20000));
    ASSERT_TRUE(download->isRunning());
    // "Yes" stops the run, and "OK" answers the message that follows.
    MessageBox::setNextAnswer(MsgResult::Yes);
    cancel->click();
    MessageBox::setNextAnswer(MsgResult::OK);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !download->isRunning(); }, 20000));

    const QStringList written = entries(folder);
    EXPECT_GE(written.size(), 1);
    // At least one photo saved but not all of them shows the stop came midway.
    EXPECT_LT(written.size(), photos.size());
    const QStringList expected = savedNames(photos);
    for (const QString &name : written) {
        EXPECT_TRUE(expected.contains(name)) << name.toStdString(); // neither the lock nor a partial file
        EXPECT_TRUE(LooksLikeImage(readFile(folder + u'/' + name))) << name.toStdString();
    }
    // Stopped, never "Done!": how many were saved and where; the log names each photo not saved.
    EXPECT_TRUE(notices.isEmpty());
    const QString shown = MessageBox::lastShown().text;
    EXPECT_TRUE(shown.startsWith(QStringLiteral("The download was stopped.\n\n%1 of %2 photos were saved in:\n%3")
                                     .arg(written.size())
                                     .arg(photos.size())
                                     .arg(folder)))
        << shown.toStdString();
    const QString log = errorLog();
    for (const QString &name : expected)
        if (!written.contains(name)) {
            EXPECT_TRUE(log.contains(name)) << name.toStdString();
        }
    EXPECT_TRUE(controlsBack());
}

TEST_F(AlbumActionsTest, APhotoTheServiceRefusesEndsWithErrorsAndIsNamedInTheLog)
{
    QList<Fql::Record> photos;
    const QString aid = albumWith(3, &photos);
    ASSERT_GE(photos.size(), 3);
    const QString folder = testenv::makeDir(QStringLiteral("refused"));
    setDownloadOptions(folder, false);
    // Only the second photo's path gets the 404 answer; the others are fetched normally.
    const QString refused = QUrl(photos.at(1).text(u"src_big")).path();
    ASSERT_TRUE(s_service->setFault(QStringLiteral("kind=status&status=404&path=") + refused));

    MessageBox::setNextAnswer(MsgResult::OK);
    runAction(aid, kDownload);
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->panel() != nullptr; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !download->isRunning(); }, 60000));

    // The refused photo's planned name is the one expected to be missing from the folder.
    const QString refusedName = PlanDownloads(PhotoSourcesOf(photos)).at(1).fileName;
    QStringList expected = savedNames(photos);
    expected.removeOne(refusedName);
    EXPECT_EQ(entries(folder), expected);
    const QString shown = MessageBox::lastShown().text;
    EXPECT_TRUE(
        shown.startsWith(QStringLiteral("Activity completed, but with errors.\n\n%1 of %2 photos were saved in:\n%3")
                             .arg(photos.size() - 1)
                             .arg(photos.size())
                             .arg(folder)))
        << shown.toStdString();
    const QString log = errorLog();
    EXPECT_TRUE(log.contains(refusedName)) << log.toStdString();
    // The log names both the missing file and the album it belongs to.
    EXPECT_TRUE(log.contains(aid)) << log.toStdString();
    EXPECT_TRUE(controlsBack());
}

TEST_F(AlbumActionsTest, FolderRemovedDuringTheRunEndsWithErrors)
{
    QList<Fql::Record> photos;
    const QString aid = albumWith(5, &photos);
    const QString folder = testenv::makeDir(QStringLiteral("removed"));
    setDownloadOptions(folder, false);
    // The 500 ms delay keeps photos pending after the folder is removed below.
    ASSERT_TRUE(s_service->setFault(QStringLiteral("kind=delay&ms=500&path=") + photoFolderPath(photos)));

    runAction(aid, kDownload);
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->panel() != nullptr; }, 20000));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    MessageBox::setNextAnswer(MsgResult::OK);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !download->isRunning(); }, 60000));

    // The run must not make the folder again to write its later photos.
    EXPECT_FALSE(QFileInfo::exists(folder)); // nothing made it come back
    EXPECT_EQ(MessageBox::lastShown().text,
              QStringLiteral("Activity completed, but with errors.\n\nThe folder %1 is no longer there.").arg(folder));
    EXPECT_TRUE(controlsBack());
}

TEST_F(AlbumActionsTest, FolderChoicesThatFetchNothing)
{
    const QString aid = albumWith(1);
    // A designated folder that is gone.
    setDownloadOptions(testenv::root() + QStringLiteral("/gone/"), false);
    MessageBox::setNextAnswer(MsgResult::OK);
    runAction(aid, kDownload);
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Default folder not found."));
    EXPECT_FALSE(download->isRunning());
    EXPECT_TRUE(controlsBack());

    // The folder dialog opens at the default folder with its prompt; cancelling it leaves the gallery usable.
    setDownloadOptions(QStringLiteral("<Default Folder>"), true);
    picker.answer = QString();
    runAction(aid, kDownload);
    EXPECT_FALSE(download->isRunning());
    EXPECT_TRUE(controlsBack());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(AlbumActionsTest, AnAlbumWithoutPhotosToFetchGetsTheMessage)
{
    const QString aid = albumWith(1);
    const QString folder = testenv::makeDir(QStringLiteral("nothing"));
    setDownloadOptions(folder, false);
    for (const QString &item : {kDownload, kQuickPage}) {
        SCOPED_TRACE(item.toStdString());
        // The service answers the photo list with an error.
        ASSERT_TRUE(s_service->setFault(QStringLiteral("kind=error&count=1&path=/method/fql.query")));
        MessageBox::setNextAnswer(MsgResult::OK);
        runAction(aid, item);
        // Either item may be the one running, so the wait is for both to stop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !download->isRunning() && !quick->isRunning(); }, 20000));
        EXPECT_EQ(MessageBox::lastShown().text, MessageText(Msg::AlbumUnavailable));
        EXPECT_TRUE(f->sync.browsing.AlbumViewerReady);
        EXPECT_TRUE(controlsBack());
    }
    EXPECT_TRUE(entries(folder).isEmpty());
    EXPECT_TRUE(opener.openedFiles().isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(AlbumActionsTest, QuickPageWrittenOnTheDesktopEscapedAndOpened)
{
    // The album whose captions carry markup and script.
    QString aid;
    QSqlQuery albums(AppDatabase());
    ASSERT_TRUE(albums.exec(QStringLiteral("SELECT AlbumID FROM tblAlbums WHERE AlbumPhoto_Count > 0")));
    // Searches the albums until one has a caption containing "<script>", as the service supplies
    // with its markup option.
    while (aid.isEmpty() && albums.next()) {
        for (const Fql::Record &photo :
             f->sync.ask(Catalogue::AlbumPhotosQuery(albums.value(0).toString()), u"photo").records)
            if (photo.text(u"caption").contains(QStringLiteral("<script>")))
                aid = albums.value(0).toString();
    }
    ASSERT_FALSE(aid.isEmpty());
    // The desktop does not exist yet, so writing the page must create it.
    ASSERT_FALSE(QFileInfo::exists(desktop)); // made when missing

    runAction(aid, kQuickPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quick->isRunning(); }, 60000));

    ASSERT_EQ(opener.openedFiles().size(), 1);
    const QFileInfo page(opener.openedFiles().first());
    EXPECT_EQ(page.absolutePath(), QDir(desktop).absolutePath());
    // The page's name is a fixed prefix and a timestamp: two digits, a month abbreviation, a
    // four-digit year, a dash, six digits and AM or PM.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Kivra -\\d\\d[A-Z][a-z]{2}\\d{4}-\\d{6}(AM|PM)\\.html$"))
                    .match(page.fileName())
                    .hasMatch())
        << page.fileName().toStdString();
    const QByteArray bytes = readFile(page.filePath());
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    // The page is UTF-16 little-endian after its two-byte mark, so it is decoded from the third
    // byte on.
    const QString text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    // Caption markup must reach the page escaped, never as live tags.
    EXPECT_FALSE(text.contains(QStringLiteral("<script>alert('caption')")));
    EXPECT_FALSE(text.contains(QStringLiteral("<b onmouseover")));
    EXPECT_TRUE(text.contains(QStringLiteral("&lt;script&gt;alert(")));
    EXPECT_TRUE(text.contains(QStringLiteral("This page was created using Kivra")));
    EXPECT_TRUE(text.contains(QStringLiteral("Photos - ")));
    // The service's token must not appear anywhere in the page.
    EXPECT_FALSE(text.contains(s_service->token()));
    EXPECT_EQ(notices, QStringList{QStringLiteral("done")});
    EXPECT_TRUE(controlsBack());
}

TEST_F(AlbumActionsTest, QuickPageWaitsForItsTitleWithTheWindowLiveAndCancelEndsItAtOnce)
{
    const QString aid = albumWith(3);
    // A desktop of its own, so pages written by other tests do not show up in the listing below.
    desktop = testenv::root() + QStringLiteral("/DesktopOfAStalledTitle"); // of this test alone
    // The album title's request hangs; everything else answers.
    ASSERT_TRUE(s_service->setFault(QStringLiteral("kind=stall&count=1&contains=FROM%20album%20WHERE%20aid")));

    runAction(aid, kQuickPage);
    // This code runs again while the title is awaited: no wait of the run holds the event loop.
    const auto running = [&] { return quick->isRunning() && quick->panel() && quick->panel()->isVisible(); };
    ASSERT_TRUE(QTest::qWaitFor(running, 20000));
    auto *cancel = quick->panel()->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);

    // Checked right after the click: the run must end during it, not when the hanging request
    // times out.
    EXPECT_FALSE(quick->isRunning()); // at once, not when the request gives up
    EXPECT_TRUE(controlsBack());
    // Pending events run first, so a late write would already have reached the desktop.
    QCoreApplication::processEvents();
    EXPECT_TRUE(entries(desktop).isEmpty()); // nothing written: not a page without its title
    EXPECT_TRUE(opener.openedFiles().isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(AlbumActionsTest, QuickPageWhoseTitleTheServiceFailsIsReportedAndNotWritten)
{
    const QString aid = albumWith(3);
    // Two ways for the title request to fail: an error answer and a server status of 500.
    const struct
    {
        const char *label;
        QString fault;
    } cases[] = {
        {"an error answer", QStringLiteral("kind=error&count=1&contains=FROM%20album%20WHERE%20aid")},
        {"a server error", QStringLiteral("kind=500&count=1&contains=FROM%20album%20WHERE%20aid")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The same fresh desktop for each case; after the first case it is still empty.
        desktop = testenv::root() + QStringLiteral("/DesktopOfAFailedTitle"); // of this test alone
        ASSERT_TRUE(s_service->setFault(c.fault));
        MessageBox::setNextAnswer(MsgResult::OK);
        runAction(aid, kQuickPage);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !quick->isRunning(); }, 60000));

        const QString shown = MessageBox::lastShown().text;
        EXPECT_TRUE(shown.startsWith(
            QStringLiteral("The album's title could not be read from the service, so no page was written.")))
            << shown.toStdString();
        EXPECT_TRUE(entries(desktop).isEmpty());
        EXPECT_TRUE(opener.openedFiles().isEmpty());
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_TRUE(errorLog().contains(aid));
        EXPECT_TRUE(controlsBack());
        // Faults are cleared after each case, so the next case's fault is the only one set.
        ASSERT_TRUE(s_service->clearFaults());
    }
}

TEST_F(AlbumActionsTest, QuickPageThatCannotBeWrittenIsReportedAndNotOpened)
{
    const QString aid = albumWith(1);
    // A desktop under a plain file: it can be neither made nor written to, whoever runs the test.
    QFile blocker(testenv::root() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    desktop = blocker.fileName() + QStringLiteral("/Desktop");
    MessageBox::setNextAnswer(MsgResult::OK);

    runAction(aid, kQuickPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quick->isRunning(); }, 60000));

    const QString shown = MessageBox::lastShown().text;
    EXPECT_TRUE(shown.contains(QStringLiteral("could not be written"))) << shown.toStdString();
    // The message names the page that could not be written.
    EXPECT_TRUE(shown.contains(QStringLiteral("Kivra -"))) << shown.toStdString();
    EXPECT_TRUE(opener.openedFiles().isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(controlsBack());
}

// The desktop's program refuses the written page: after "Done!" the user hears which file could
// not be opened, why, and where it is (it was "Done!" and nothing else).
TEST_F(AlbumActionsTest, QuickPageThatDoesNotOpenIsReportedWithItsFolder)
{
    const QString aid = albumWith(1);
    // The opener records the file it was given and then reports this failure text.
    opener.failure = QStringLiteral("the program for it failed (browser refused to run)");
    MessageBox::setNextAnswer(MsgResult::OK);

    runAction(aid, kQuickPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quick->isRunning(); }, 60000));

    ASSERT_EQ(opener.openedFiles().size(), 1);
    const QFileInfo page(opener.openedFiles().first());
    // "done" is still recorded: writing succeeded, and the failure to open follows in a message of
    // its own.
    EXPECT_EQ(notices, QStringList{QStringLiteral("done")});
    const QString shown = MessageBox::lastShown().text;
    EXPECT_TRUE(shown.contains(page.fileName())) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("browser refused to run"))) << shown.toStdString();
    // The page's folder is shown with the platform's separators.
    EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(page.absolutePath()))) << shown.toStdString();
    EXPECT_TRUE(controlsBack());
}

} // namespace
