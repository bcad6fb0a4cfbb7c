// The viewer's download and collage menus against the local service: every photo of a small album
// into the download folder, two ticked photos (once complete, once with one the service refuses),
// and a collage of ticked photos: its data.xml, the program's copy and its start.
#include "viewer_fixture.h"

#include "base/errorreport.h"
#include "base/roles/usermessagebox.h"
#include "client/albumdownloadrun.h"
#include "client/downloadqueue.h"
#include "client/photofile.h"
#include "pages/collagedata.h"
#include "store/connection.h"
#include "viewer/albumviewerwindows.h"
#include "viewer/frmwebslideshow.h"
#include "viewer/viewercollage.h"
#include "viewer/viewerdownloads.h"
#include "web/pagebridge.h"
#include "web/programpage.h"
#include "web/programview.h"
#include "web/webprofile.h"

#include "scriptedfolderpicker.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>

#include <memory>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// instead of stopping the test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists hidden and system entries too, so a lock or temporary file left behind shows up; the list
// is sorted to compare against sorted expectations.
QStringList entries(const QString &folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The update has no WHERE clause, so every row of tblOption gets the folder and the ask flag,
// stored as 1 or 0.
void setDownloadOptions(const QString &folder, bool askEveryTime)
{
    QSqlQuery query(AppDatabase());
    query.prepare(QStringLiteral("UPDATE tblOption SET DefaultFolderChar = ?, blnShowSaveDialog = ?"));
    query.addBindValue(folder);
    query.addBindValue(askEveryTime ? 1 : 0);
    ASSERT_TRUE(query.exec());
}

// The smallest album of the catalogue with at least `photos` photos.
QString albumWithAtLeast(int photos)
{
    // Ordering by photo count and then AlbumID makes the pick repeatable; with no match the result
    // is an empty ID, and a failed query is recorded without stopping the test.
    QSqlQuery query(AppDatabase());
    query.prepare(QStringLiteral("SELECT AlbumID FROM tblAlbums WHERE AlbumPhoto_Count >= ?"
                                 " ORDER BY AlbumPhoto_Count, AlbumID LIMIT 1"));
    query.addBindValue(photos);
    EXPECT_TRUE(query.exec());
    return query.next() ? query.value(0).toString() : QString();
}

// The ampersand is replaced first so the entities added by later replacements are not escaped
// again; for example "A & B" becomes "A&nbsp;&amp;&nbsp;B".
QString escaped(QString text)
{
    return text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u' ', QStringLiteral("&nbsp;"))
        .replace(u'"', QStringLiteral("&quot;"))
        .replace(u'\'', QStringLiteral("&apos;"));
}

class ViewerDownloadsTest : public ViewerFixture
{
protected:
    // The service is created once for the whole suite and shared through s_service, so faults set
    // by one test are made on that same instance.
    static void SetUpTestSuite()
    {
        s_service = new testenv::Service(
            {QStringLiteral("--hostile"), QStringLiteral("markup"), QStringLiteral("--albums"), QStringLiteral("12")});
    }

    // The fixture's own message box, folder picker and opener are handed to both the download and
    // the collage parts, so each test can read the prompts, messages and started programs they
    // produce.
    void SetUp() override
    {
        ViewerFixture::SetUp();
        // A fatal failure in the base setup leaves host and sync unusable, so nothing more is
        // wired.
        if (HasFatalFailure())
            return;
        ViewerParts &parts = host->parts();
        ViewerDownloadParts downloads;
        downloads.state = &sync->state;
        downloads.reporter = &sync->reporter;
        downloads.messageBox = &messageBox;
        downloads.folderPicker = &picker;
        parts.downloadPhotos = MakeViewerDownloads(downloads);

        ViewerCollageParts collage;
        collage.state = &sync->state;
        collage.messageBox = &messageBox;
        collage.folderPicker = &picker;
        // A fixed desktop folder lets the collage test check where the folder picker was started.
        collage.desktopFolder = [] { return QStringLiteral("/desk/top"); };
        // The collage reports success through this callback, which leaves "done" in notices; run()
        // waits on notices or a message.
        collage.showDone = [this] { notices << QStringLiteral("done"); };
        collage.opener = &opener;
        parts.shareCollage = MakeViewerCollage(collage);
    }
    // Ticks the checkbox of the photo at index as a user click does, and waits until the viewer's
    // table marks that row selected.
    void tick(int index)
    {
        QWebEngineView *view = host->viewer()->view();
        // The spy is made before the script runs so the bridge's clicked signal cannot be missed.
        QSignalSpy reported(ProgramPageOf(view)->bridge(), &PageBridge::clicked);
        // The click is deferred with setTimeout so the script returns true at once; it returns
        // false when no checkbox with that index exists, which fails the assertion.
        ASSERT_TRUE(evaluate(view, QStringLiteral(
                                       "(function(){var e=document.querySelector('#checkbox_%1'); if(!e) return false;"
                                       " setTimeout(function(){e.click();}, 0); return true;})()")
                                       .arg(index))
                        .toBool());
        // First the page must report the click through the bridge, then the row's selected flag
        // must change; both waits give up on their own timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->viewer()->PhotoTable().at(index).selected; }));
    }
    // Runs a menu item as a click on it does and waits for the closing notice.
    void run(ViewerMenu button, const QString &item)
    {
        frmWebSlideShow *viewer = host->viewer();
        // The menu is opened as the button would open it and hidden again, so the item can be
        // triggered without a visible popup.
        QMenu *menu = viewer->openActionMenu(button);
        menu->hide();
        triggerMenuItem(menu, item);
        // A run ends either with the collage's done notice or with a message box, so either one
        // stops the wait of up to 60 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty() || !messageBox.shown.isEmpty(); }, 60000));
        // Handles events still queued after the closing notice before the test checks the results.
        QCoreApplication::processEvents();
    }
    // The names the photos at `rows` are saved under.
    QStringList savedNames(const QList<int> &rows) const
    {
        // Rebuilds the sources from each row's src_big and object_id and asks PlanDownloads for
        // the file names, so expectations use the same naming as the download itself.
        QList<PhotoSource> sources;
        for (int row : rows)
            sources.append(
                {host->viewer()->PhotoTable().at(row).src_big, host->viewer()->PhotoTable().at(row).object_id});
        QStringList names;
        for (const DownloadItem &item : PlanDownloads(sources))
            names << item.fileName;
        // Sorted to match entries(), which also sorts.
        names.sort();
        return names;
    }
    QString errorLog() const
    {
        // Reads today's error log under the data folder; a missing log reads as an empty string.
        return QString::fromUtf8(
            readFile(sync->state.DataFolder + QStringLiteral("log/") + ErrorLogFileName(QDate::currentDate())));
    }

    QStringList notices;
    ScriptedFolderPicker picker;
    // prompts, started and pickedFolder are references into the picker and opener, so setting
    // pickedFolder changes the picker's answer directly.
    QStringList &prompts = picker.prompts;
    RecordingOpener opener;
    QStringList &started = opener.started;
    QString &pickedFolder = picker.answer;
};

TEST_F(ViewerDownloadsTest, AllPhotosGoIntoTheDownloadFolder)
{
    frmWebSlideShow *viewer = open(albumWithAtLeast(3));
    ASSERT_TRUE(viewer);
    const int total = int(viewer->PhotoTable().size());
    const QString folder = testenv::makeDir(QStringLiteral("all"));
    setDownloadOptions(folder, false);
    QString titleDuringRun;
    QString folderShown;
    // The title and the folder tooltip are captured while the progress bar moves, because the test
    // can only look at the viewer after the run has ended.
    QObject::connect(viewer->ProgressBar(), &QProgressBar::valueChanged, viewer, [&] {
        titleDuringRun = viewer->ProgressStatus();
        if (auto *line = viewer->findChild<QLabel *>(QStringLiteral("lblProgressDetail")); line && line->isVisible())
            folderShown = line->toolTip();
    });

    run(ViewerMenu::Download, QStringLiteral(" All %1...").arg(total));

    // The closing message stays, and says where the photos are.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(
        messageBox.shown,
        QStringList{QStringLiteral(
                        "Done!\n\nAll %1 photos were saved in:\n%2\n\n%1 new, 0 already present, 0 changed, 0 failed.")
                        .arg(total)
                        .arg(folder)});
    EXPECT_EQ(folderShown, QStringLiteral("Saving in: ") + folder);
    // With the ask flag off the configured folder is used and the picker is never asked.
    EXPECT_TRUE(prompts.isEmpty()); // the designated folder, no dialog
    QList<int> rows;
    for (int i = 0; i < total; ++i)
        rows << i;
    // Compared with the planned names: any extra entry such as a lock file or a partial file makes
    // this fail.
    EXPECT_EQ(entries(folder), savedNames(rows)); // every photo, no 000.sys, nothing partial
    for (const QString &name : entries(folder)) {
        const QByteArray body = readFile(folder + u'/' + name);
        EXPECT_TRUE(LooksLikeImage(body)) << name.toStdString();
    }
    EXPECT_EQ(titleDuringRun, QStringLiteral("Downloading %1 Photos. Please do be patient").arg(total));
    EXPECT_FALSE(viewer->busy());
    EXPECT_TRUE(viewer->findChild<QWidget *>(QStringLiteral("btnDownload"))->isEnabled());
}

TEST_F(ViewerDownloadsTest, SelectedPhotosAndOneTheServiceRefuses)
{
    frmWebSlideShow *viewer = open(albumWithAtLeast(5));
    ASSERT_TRUE(viewer);
    tick(1);
    tick(3);
    const QString folder = testenv::makeDir(QStringLiteral("selected"));
    // With the ask flag on, the picker's answer is used; it ends in a slash, and the closing
    // message shows the folder with that slash.
    setDownloadOptions(folder, true); // asks every time: the dialog's answer is used
    pickedFolder = folder + u'/';

    run(ViewerMenu::Download, QStringLiteral(" Selected..."));
    EXPECT_EQ(
        messageBox.shown,
        QStringList{QStringLiteral(
                        "Done!\n\nAll 2 photos were saved in:\n%1/\n\n2 new, 0 already present, 0 changed, 0 failed.")
                        .arg(folder)});
    // Only the first 36 characters of the prompt are compared.
    EXPECT_EQ(prompts.value(0).left(36), QStringLiteral("Select Location to Download Photos t"));
    EXPECT_EQ(entries(folder), savedNames({1, 3}));

    // Again into an empty folder, with the second photo refused: the other arrives, the notice
    // says it went wrong and the log names the refused one.
    const QString second = testenv::makeDir(QStringLiteral("refused"));
    pickedFolder = second + u'/';
    messageBox.shown.clear();
    // The service answers 404 for the path of the photo at row 3 alone, so row 1 still downloads.
    ASSERT_TRUE(s_service->setFault(QStringLiteral("kind=status&status=404&path=")
                                    + QUrl(viewer->PhotoTable().at(3).src_big).path()));
    run(ViewerMenu::Download, QStringLiteral(" Selected..."));
    ASSERT_EQ(messageBox.shown.size(), 1);
    EXPECT_TRUE(
        messageBox.shown.at(0).startsWith(QStringLiteral("Activity completed, but with errors.\n\n1 of 2 photos were "
                                                         "saved in:\n%1/\n\nThe error log lists the 1 not saved")
                                              .arg(second)))
        << messageBox.shown.at(0).toStdString();
    // The refused photo's planned name is taken out of the expected listing and looked for in the
    // log.
    const QString refusedName = savedNames({3}).value(0);
    QStringList expected = savedNames({1, 3});
    expected.removeOne(refusedName);
    EXPECT_EQ(entries(second), expected);
    const QString log = errorLog();
    EXPECT_TRUE(log.contains(refusedName)) << log.toStdString();
    // The log line must also carry the album's ID.
    EXPECT_TRUE(log.contains(viewer->AlbumID())) << log.toStdString();
    EXPECT_FALSE(viewer->busy());
}

TEST_F(ViewerDownloadsTest, CloseOnTheProgressFrameStopsTheRunWithoutPartialFiles)
{
    frmWebSlideShow *viewer = open(albumWithAtLeast(9));
    ASSERT_TRUE(viewer);
    const int total = int(viewer->PhotoTable().size());
    const QString folder = testenv::makeDir(QStringLiteral("stopped"));
    setDownloadOptions(folder, false);
    const QString path = QUrl(viewer->PhotoTable().at(0).src_big).path();
    // The delay is set on the directory part of the first photo's path, e.g. "/x/y/p.jpg" gives
    // "/x/y", so each photo served from that directory is held for 700 ms and the run is still
    // going when Close is pressed.
    ASSERT_TRUE(s_service->setFault(QStringLiteral("kind=delay&ms=700&path=") + path.left(path.lastIndexOf(u'/'))));

    QMenu *menu = viewer->openActionMenu(ViewerMenu::Download);
    menu->hide();
    // Triggered directly instead of through run(), because run() would wait for the end and the
    // test must press Close while the run is still going.
    triggerMenuItem(menu, QStringLiteral(" All %1...").arg(total));
    QWidget *frame = viewer->findChild<QWidget *>(QStringLiteral("fraProgress"));
    ASSERT_TRUE(frame && frame->isVisible());
    // 000.sys marks the folder as in use while the run goes; the later listing must no longer hold
    // it.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/000.sys"))); // held while the run goes
    frame->findChild<QPushButton *>(QStringLiteral("btnProgressClose"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty() || !messageBox.shown.isEmpty(); }, 60000));

    EXPECT_FALSE(frame->isVisible());
    QList<int> rows;
    for (int i = 0; i < total; ++i)
        rows << i;
    const QStringList all = savedNames(rows);
    const QStringList saved = entries(folder);
    // At least one photo must be left unsaved, or the stop was not exercised.
    EXPECT_LT(saved.size(), total);
    for (const QString &name : saved) { // only whole photos: no lock, no temporary file
        EXPECT_TRUE(all.contains(name)) << name.toStdString();
        EXPECT_TRUE(LooksLikeImage(readFile(folder + u'/' + name))) << name.toStdString();
    }
    // A stopped run says so, never "Done!"; the log names every photo it did not save.
    EXPECT_TRUE(notices.isEmpty());
    ASSERT_EQ(messageBox.shown.size(), 1);
    // The counts come from the folder itself, so the message must agree with what really arrived.
    EXPECT_TRUE(messageBox.shown.at(0).startsWith(
        QStringLiteral("The download was stopped.\n\n%1 of %2 photos were saved in:\n%3")
            .arg(saved.size())
            .arg(total)
            .arg(folder)))
        << messageBox.shown.at(0).toStdString();
    const QString log = errorLog();
    // Every planned name missing from the folder must appear in the error log.
    for (const QString &name : all)
        if (!saved.contains(name)) {
            EXPECT_TRUE(log.contains(name)) << name.toStdString();
        }
    // Busy may clear after the message shows, so this waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !viewer->busy(); }));
}

TEST_F(ViewerDownloadsTest, CollageOfSelectedPhotos)
{
    frmWebSlideShow *viewer = open(albumWithAtLeast(5));
    ASSERT_TRUE(viewer);
    tick(1);
    tick(4);
    const QString folder = testenv::makeDir(QStringLiteral("collage"));
    pickedFolder = folder + u'/';
    const QString program = sync->state.ResourcesFolder + QStringLiteral("gallery");
    {
        QFile fake(program);
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\n");
    }
    // Owner read and write only, with no execute bit, so the later check shows that the copy is
    // made executable.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    run(ViewerMenu::Collage, QStringLiteral(" Selected..."));

    EXPECT_EQ(notices, QStringList{QStringLiteral("done")});
    EXPECT_TRUE(messageBox.shown.isEmpty()) << messageBox.shown.join(u'|').toStdString();
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Select Location to Save the Collage of Photos.")});
    EXPECT_EQ(picker.starts, QStringList{QStringLiteral("/desk/top")});

    const QString title = viewer->BuildAlbumTitle(true);
    QString expected =
        QStringLiteral("<?xml version=\"1.0\" ?><album albumname='%1' photocount='2'>").arg(escaped(title));
    // The nos attribute is the row plus one, so rows 1 and 4 appear as 2 and 5; captions are
    // escaped, the src_big URLs are not.
    for (int row : {1, 4}) {
        const PhotoTableRow &photo = viewer->PhotoTable().at(row);
        expected += QStringLiteral("<photo nos='%1' name='%2'>%3</photo>")
                        .arg(row + 1)
                        .arg(escaped(photo.caption), photo.src_big);
    }
    expected += QStringLiteral("</album>");
    // Everything goes into a new folder of its own, named after the album.
    const QString made = folder + u'/' + Collage::PlainTitleName(title);
    // The chosen folder must hold only the new folder named after the plain album title.
    EXPECT_EQ(entries(folder), QStringList{Collage::PlainTitleName(title)});
    const QByteArray data = readFile(made + QStringLiteral("/data.xml"));
    // data.xml starts with the UTF-16 little-endian byte order mark, and the rest is decoded as
    // UTF-16LE.
    ASSERT_TRUE(data.startsWith("\xFF\xFE"));
    QStringDecoder utf16(QStringDecoder::Utf16LE);
    EXPECT_EQ(QString(utf16(data.mid(2))), expected);

    const QString copy = made + u'/' + Collage::ProgramCopyName(title);
    // A slash in the copy's name would place it in another folder.
    EXPECT_FALSE(Collage::ProgramCopyName(title).contains(u'/'));
    EXPECT_EQ(readFile(copy), QByteArray("#!/bin/sh\n"));
    EXPECT_TRUE(QFileInfo(copy).isExecutable());
    // The opener gets the program's copy first and then the collage's folder, with a trailing
    // slash, as its working folder.
    EXPECT_EQ(started, (QStringList{copy, made + u'/'}));
    EXPECT_FALSE(viewer->busy());
}

TEST_F(ViewerDownloadsTest, CollageWithoutTheProgramSaysWhichFileIsMissing)
{
    frmWebSlideShow *viewer = open(albumWithAtLeast(3));
    ASSERT_TRUE(viewer);
    const QString folder = testenv::makeDir(QStringLiteral("noprogram"));
    pickedFolder = folder + u'/';
    // With the program gone, the run must stop before starting anything.
    QFile::remove(sync->state.ResourcesFolder + QStringLiteral("gallery"));

    run(ViewerMenu::Collage, QStringLiteral(" All..."));

    ASSERT_EQ(messageBox.shown.size(), 1);
    // The message names the missing program by its full path in native separators.
    EXPECT_TRUE(messageBox.shown.at(0).contains(
        QDir::toNativeSeparators(sync->state.ResourcesFolder + QStringLiteral("gallery"))))
        << messageBox.shown.at(0).toStdString();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(started.isEmpty());
    // data.xml is still written in the new folder before the missing program stops the run.
    EXPECT_TRUE(QFileInfo::exists(folder + u'/' + Collage::PlainTitleName(viewer->BuildAlbumTitle(true))
                                  + QStringLiteral("/data.xml")));
}

// The Collage action on a folder holding the user's own data.xml and a file of the album's name:
// both stay as they were; each run gets a new folder of its own, and the program's copy is named
// after the album's title without its markup.
TEST_F(ViewerDownloadsTest, CollageKeepsTheUsersFiles)
{
    QSqlQuery query(AppDatabase());
    // Needs an album whose name holds bold markup, so the file and folder names must drop tags and
    // slashes.
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT AlbumID FROM tblAlbums WHERE AlbumName LIKE '%<b>%' LIMIT 1")));
    ASSERT_TRUE(query.next());
    frmWebSlideShow *viewer = open(query.value(0).toString());
    ASSERT_TRUE(viewer);
    const QString title = viewer->BuildAlbumTitle(true);
    ASSERT_TRUE(title.contains(QStringLiteral("<b>"))) << title.toStdString();
    const QString name = Collage::PlainTitleName(title);
    for (const QChar c : {u'<', u'>', u'/'})
        EXPECT_FALSE(name.contains(c)) << name.toStdString();
    EXPECT_TRUE(name.contains(QStringLiteral("Party pics"))) << name.toStdString();
    // The copy of the program gets the same plain name as the collage folder.
    EXPECT_EQ(Collage::ProgramCopyName(title), name);

    const QString folder = testenv::makeDir(QStringLiteral("users"));
    pickedFolder = folder + u'/';
    // An ASSERT inside the lambda only returns from the lambda, but the failure is still recorded.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(folder + QStringLiteral("/data.xml"), "the user's own data");
    // A file already holds the plain album name, so each new collage folder takes the next free
    // numbered name.
    write(folder + u'/' + name, "the user's own file");
    write(sync->state.ResourcesFolder + QStringLiteral("gallery"), "#!/bin/sh\n");

    run(ViewerMenu::Collage, QStringLiteral(" All..."));
    ASSERT_EQ(notices, QStringList{QStringLiteral("done")}) << messageBox.shown.join(u'|').toStdString();
    notices.clear();
    run(ViewerMenu::Collage, QStringLiteral(" All..."));
    ASSERT_EQ(notices, QStringList{QStringLiteral("done")}) << messageBox.shown.join(u'|').toStdString();

    EXPECT_EQ(readFile(folder + QStringLiteral("/data.xml")), QByteArray("the user's own data"));
    EXPECT_EQ(readFile(folder + u'/' + name), QByteArray("the user's own file"));
    // The user's file keeps the plain name, so the first run makes " (2)" and the second " (3)".
    QStringList expected{QStringLiteral("data.xml"), name, name + QStringLiteral(" (2)"),
                         name + QStringLiteral(" (3)")};
    expected.sort();
    EXPECT_EQ(entries(folder), expected);
    QStringList inside{QStringLiteral("data.xml"), name};
    inside.sort();
    for (const QString &made : {name + QStringLiteral(" (2)"), name + QStringLiteral(" (3)")})
        EXPECT_EQ(entries(folder + u'/' + made), inside) << made.toStdString();
    const QString first = folder + u'/' + name + QStringLiteral(" (2)/");
    const QString second = folder + u'/' + name + QStringLiteral(" (3)/");
    // Each run starts its own copy with its own folder, in run order.
    EXPECT_EQ(started, (QStringList{first + name, first, second + name, second}));
}

// The collage program that cannot start: the user hears which program, why and in which folder
// the collage's files are (it said only that it could not be started).
TEST_F(ViewerDownloadsTest, CollageProgramThatDoesNotStartIsReportedWithTheFolder)
{
    frmWebSlideShow *viewer = open(albumWithAtLeast(3));
    ASSERT_TRUE(viewer);
    const QString folder = testenv::makeDir(QStringLiteral("nostart"));
    pickedFolder = folder + u'/';
    {
        QFile fake(sync->state.ResourcesFolder + QStringLiteral("gallery"));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\n");
    }
    // The opener is set to fail with this reason, and the reason must reach the message.
    opener.failure = QStringLiteral("it ended at once with status 1 (cannot open display)");

    run(ViewerMenu::Collage, QStringLiteral(" All..."));

    // Two entries mean the opener was asked to start the copy in its folder before it failed.
    ASSERT_EQ(started.size(), 2);
    ASSERT_EQ(messageBox.shown.size(), 1);
    const QString text = messageBox.shown.at(0);
    // The message names the program's copy by file name, gives the reason and shows the chosen
    // folder in native separators.
    EXPECT_TRUE(text.contains(QFileInfo(started.at(0)).fileName())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("cannot open display"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder))) << text.toStdString();
    // The collage's own folder inside the chosen one, where the program was to start.
    EXPECT_TRUE(QFileInfo::exists(QDir(started.at(1)).filePath(QStringLiteral("data.xml"))));
    EXPECT_FALSE(viewer->busy());
}

} // namespace
