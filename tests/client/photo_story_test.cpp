// What a saved photo carries about itself: its upload time, caption, album, owner and address,
// read back with exiftool from photos downloaded from the local service, with the picture's bytes
// untouched; a story that cannot be written keeps its photo; the options switch the story off and
// give an album a folder of its own.
#include "download_fixture.h"
#include "sync_fixture.h"

#include "client/albumdownloadextras.h"
#include "client/albumdownloadrun.h"
#include "client/catalogue.h"
#include "client/photometadata.h"
#include "store/connection.h"
#include "store/options.h"
#include "store/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// The tags as exiftool reads them, keyed "Group:Tag".
QJsonObject exifTool(const QString &path)
{
    // -j asks for JSON, -G1 gives the "Group:Tag" keys, -a keeps duplicate tags, and the charset
    // option reads EXIF text as UTF-8, so non-ASCII captions compare exactly.
    QProcess tool;
    tool.start(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-G1"), QStringLiteral("-a"),
                                            QStringLiteral("-charset"), QStringLiteral("exif=UTF8"), path});
    // Failures are recorded but do not return early. The caller then sees whatever output was
    // produced, possibly none.
    EXPECT_TRUE(tool.waitForFinished(60000)) << "exiftool did not finish";
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QJsonArray all = QJsonDocument::fromJson(tool.readAllStandardOutput()).array();
    // exiftool prints an array with one object per file. Missing or unparsable output gives an
    // empty object, so the tag checks fail instead of crashing.
    return all.isEmpty() ? QJsonObject() : all.first().toObject();
}

// A JPEG's entropy-coded picture: everything from its first start-of-scan marker on.
QByteArray scanData(const QByteArray &jpeg)
{
    // Starts past the two-byte start-of-image marker. Each segment is 0xFF, a marker byte and a
    // big-endian length that counts itself. For a length of 16 at offset 2, the next segment
    // starts at 2 + 2 + 16 = 20. A non-0xFF byte or fewer than four bytes left ends the walk with
    // an empty result.
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const uchar marker = uchar(jpeg[at + 1]);
        if (marker == 0xDA)
            return jpeg.mid(at);
        at += 2 + ((uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]));
    }
    return {};
}

// Builds on DownloadQueueTest for ask, limits, entries, readFile, writeFile and served.
class PhotoStoryTest : public DownloadQueueTest
{
protected:
    // The records of the first album with at least `count` photos.
    QList<Fql::Record> albumRecords(int count)
    {
        // No album with enough photos gives an empty list, which the callers' ASSERT_GE catches.
        for (const Fql::Record &r : ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album")) {
            if (r.text(u"photo_count").toInt() >= count)
                return ask(Catalogue::PhotoListQuery(r.text(u"aid")), u"photo");
        }
        return {};
    }

    // Runs one DownloadQueue into folder and calls beforeName with each file's index and path. It
    // collects per-file results and the final counts, waiting up to 120 s. The lambdas capture
    // result by reference and use the queue as their context, so both end with the queue on
    // return.
    RunResult runWith(const QString &folder, const QList<DownloadItem> &items,
                      const std::function<void(int, const QString &)> &beforeName)
    {
        RunResult result;
        DownloadQueue queue(folder, limits, nullptr);
        queue.setBeforeName(beforeName);
        QObject::connect(&queue, &DownloadQueue::fileFinished, &queue,
                         [&](int index, const QString &name, bool ok, const QString &reason) {
                             result.files.append({index, name, ok, reason});
                         });
        QObject::connect(&queue, &DownloadQueue::finished, &queue, [&](const DownloadCounts &counts) {
            result.counts = counts;
            result.finished = true;
        });
        queue.start(items);
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.finished; }, 120000));
        return result;
    }
};

TEST_F(PhotoStoryTest, SavedPhotosCarryTheirStoryAndKeepTheirPicture)
{
    // Four photos allow a special caption on photo 0, no caption on photo 1 and default captions
    // on the rest.
    const QList<Fql::Record> records = albumRecords(4);
    ASSERT_GE(records.size(), 4);
    const QString albumName = QStringLiteral("Ferien – Côte d'Azur \"2011\" 😀");
    const QString owner = QStringLiteral("Zoë O'Brien");
    QList<PhotoStory> stories = PhotoStoriesOf(records, albumName, owner);
    stories[0].caption = QStringLiteral("Çà et là «quoted» <b>&amp;</b>\nline 2 日本");
    stories[1].caption.clear(); // no caption: none written
    // The checks below pair items.at(i) with stories.at(i) and records.at(i), so the plan must
    // keep the records' order.
    const QList<DownloadItem> items = PlanDownloads(PhotoSourcesOf(records));
    const QString folder = testenv::makeDir(QStringLiteral("story"));
    QStringList logged;
    // PhotoStoryHook builds the per-file callback that writes each story. Any failure is collected
    // in logged, which must stay empty.
    const auto hook = PhotoStoryHook(stories, [&](const Failure &f) { logged << f.description; });

    // A second run into the same folder finds its own copies: the same bytes, so no " (2)".
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        const RunResult r = runWith(folder, items, hook);
        ASSERT_TRUE(r.finished);
        // Every photo counts as saved in both rounds, including the second one that finds existing
        // copies.
        EXPECT_EQ(r.counts.saved, records.size());
        EXPECT_TRUE(logged.isEmpty()) << logged.join(u'\n').toStdString();
    }
    QStringList names;
    for (const DownloadItem &item : items)
        names << item.fileName;
    names.sort();
    EXPECT_EQ(entries(folder), names); // no copy, no temporary file

    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items.at(i).fileName.toStdString());
        const QString path = folder + u'/' + items.at(i).fileName;
        const PhotoStory &story = stories.at(i);
        const QByteArray saved = readFile(path);
        const QByteArray original = served(items.at(i).address);
        // The bytes differ because metadata was added. The scan data and the decoded image below
        // show that the picture itself was not changed.
        ASSERT_NE(saved, original); // the story is in it
        ASSERT_FALSE(scanData(original).isEmpty());
        EXPECT_EQ(scanData(saved), scanData(original));
        EXPECT_EQ(QImage::fromData(saved), QImage::fromData(original));

        const QJsonObject tags = exifTool(path);
        ASSERT_TRUE(story.uploaded.isValid());
        // DateTimeOriginal is written in local time. The offset goes to OffsetTimeOriginal in
        // whole minutes: +90 gives "+01:30" and -300 gives "-05:00".
        const QDateTime local = story.uploaded.toLocalTime();
        EXPECT_EQ(tags.value(u"ExifIFD:DateTimeOriginal").toString(),
                  local.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")));
        const int offset = local.offsetFromUtc() / 60;
        EXPECT_EQ(tags.value(u"ExifIFD:OffsetTimeOriginal").toString(),
                  QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', qAbs(offset) / 60, qAbs(offset) % 60));
        // The file's modification time is set to the upload time, to the second.
        EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), story.uploaded.toSecsSinceEpoch());
        // An empty caption writes neither description tag. A non-empty one writes both, including
        // its markup, newline and non-ASCII text, unchanged.
        if (story.caption.isEmpty()) {
            EXPECT_FALSE(tags.contains(u"IFD0:ImageDescription"));
            EXPECT_FALSE(tags.contains(u"XMP-dc:Description"));
        } else {
            EXPECT_EQ(tags.value(u"IFD0:ImageDescription").toString(), story.caption);
            EXPECT_EQ(tags.value(u"XMP-dc:Description").toString(), story.caption);
        }
        EXPECT_EQ(tags.value(u"XMP-xmpDM:Album").toString(), albumName);
        EXPECT_EQ(tags.value(u"XMP-dc:Creator").toString(), owner);
        EXPECT_EQ(tags.value(u"XMP-dc:Source").toString(), records.at(i).text(u"link"));
        EXPECT_FALSE(story.address.isEmpty());
    }
}

// A photo whose metadata cannot be written (Exiv2 refuses the file) is kept as it arrived, and the
// failure is logged with the photo's name.
TEST_F(PhotoStoryTest, AStoryThatCannotBeWrittenKeepsThePhoto)
{
    const QString folder = testenv::makeDir(QStringLiteral("broken"));
    const QString path = folder + QStringLiteral("/broken.jpg");
    // A fixed byte sequence that the metadata writer rejects, padded with filler.
    const QByteArray broken = QByteArray("\xFF\xD8\xFF\xE1\xFF\xF0", 6) + QByteArray(40, 'x');
    writeFile(path, broken);
    PhotoStory story;
    story.caption = QStringLiteral("caption");
    QStringList logged;
    // The hook is built for a single story and called directly with index 0, without a queue.
    PhotoStoryHook({story}, [&](const Failure &f) { logged << f.description; })(0, path);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(QStringLiteral("broken.jpg"))) << logged.first().toStdString();
    EXPECT_EQ(readFile(path), broken);
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("broken.jpg")}); // nothing left beside it
}

// The options: details on or off, an album folder "Owner - Album" (made safe) or the chosen folder.
TEST(AlbumDownloadExtras, OptionsChooseTheFolderAndTheDetails)
{
    const QString data = testenv::makeDir(QStringLiteral("db"));
    {
        // A database of its own under kAppDatabase. The braces release db and q before the
        // connection is removed at the end, which QSqlDatabase requires to avoid an in-use
        // warning.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kAppDatabase);
        db.setDatabaseName(data + QStringLiteral("/k.db"));
        ASSERT_TRUE(db.open());
        const Result<void> created = Schema::create(db);
        ASSERT_TRUE(created) << created.error().toStdString();
        QSqlQuery q(db);
        // An album name with a slash, dots, a colon and quotes, and an owner name with leading
        // dots, test how the folder name is made.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumOwner, AlbumName)"
                                          " VALUES ('9_1', '9', 'Trip/../x: \"best\"')")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName)"
                                          " VALUES ('9', '..Zoë')")));
        // Defaults: details on, album folder off.
        ToolsOptions initial = ToolsOptions::initialValues();
        EXPECT_TRUE(initial.blnWritePhotoDetails);
        EXPECT_FALSE(initial.blnAlbumFolder);
    }
    // chosen ends in '/', so the expected folders are appended to it directly.
    const QString chosen = testenv::makeDir(QStringLiteral("chosen")) + u'/';
    const struct
    {
        const char *label;
        bool details;
        bool albumFolder;
        QString albumId;
        QString folder;
    } cases[] = {
        {"defaults", true, false, QStringLiteral("9_1"), chosen},
        {"no details", false, false, QStringLiteral("9_1"), chosen},
        {"album folder", true, true, QStringLiteral("9_1"), chosen + QStringLiteral("Zoë - Trip_.._x: \"best\"/")},
        {"an album the catalogue lacks", false, true, QStringLiteral("7_7"), chosen + QStringLiteral("7_7/")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ToolsOptions options;
        options.blnWritePhotoDetails = c.details;
        options.blnAlbumFolder = c.albumFolder;
        // beforeName is set only when details are on, as the last check of each case shows.
        const Result<AlbumDownloadExtras> extras = PrepareAlbumDownload(chosen, c.albumId, {PhotoStory{}}, options, {});
        ASSERT_TRUE(extras) << extras.error().toStdString();
        EXPECT_EQ(extras->folder, c.folder);
        EXPECT_TRUE(QFileInfo(extras->folder).isDir());
        EXPECT_EQ(bool(extras->beforeName), c.details);
    }
    // A file where the album's folder would go: nothing is made, the download is refused.
    writeFile(chosen + QStringLiteral("7_8"), "mine");
    ToolsOptions options;
    options.blnAlbumFolder = true;
    const Result<AlbumDownloadExtras> refused = PrepareAlbumDownload(chosen, QStringLiteral("7_8"), {}, options, {});
    EXPECT_FALSE(refused);
    EXPECT_EQ(readFile(chosen + QStringLiteral("7_8")), "mine");
    QSqlDatabase::database(kAppDatabase).close();
    QSqlDatabase::removeDatabase(kAppDatabase);
}

} // namespace
