// The collage program: what the viewer writes to data.xml reads back as written (titles and
// captions with markup, apostrophes, blanks and non-ASCII), addresses other than web ones are left
// out, and the program itself, started on a data.xml of photos from the local service, fetches them
// and writes the collage.
#include "request_service.h"
#include "sync_fixture.h"

#include "base/unicodetextfile.h"
#include "client/catalogue.h"
#include "client/fql.h"
#include "pages/collagedata.h"
#include "collagedocument.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TEST(CollageDocument, ReadsBackWhatTheViewerWrites)
{
    const QString title = QStringLiteral("O'Neil & Co <b>Summer</b> \"2012\" Åsa 日本");
    const QList<Collage::Photo> photos{
        {2, QStringLiteral("A caption with  two blanks & <script>x</script>"), QStringLiteral("http://h/a.jpg")},
        {5, QStringLiteral("it's"), QStringLiteral("https://h/b.jpg?x=1&y=2")},
        {6, QStringLiteral("local"), QStringLiteral("file:///etc/passwd")},
        {7, QStringLiteral("script"), QStringLiteral("javascript:alert(1)")},
    };
    CollageDocument document;
    QString error;
    ASSERT_TRUE(CollageDocument::parse(Collage::DataXml(title, photos), &document, &error)) << error.toStdString();
    EXPECT_EQ(document.albumTitle, title);
    ASSERT_EQ(document.photos.size(), 2);
    EXPECT_EQ(document.photos[0].number, 2);
    EXPECT_EQ(document.photos[0].caption, photos[0].caption);
    EXPECT_EQ(document.photos[1].caption, QStringLiteral("it's"));
    EXPECT_EQ(document.photos[1].address, QUrl(QStringLiteral("https://h/b.jpg?x=1&y=2")));
    ASSERT_EQ(document.refused.size(), 2);
    EXPECT_EQ(document.refused[0].number, 6);
    EXPECT_EQ(document.refused[0].reason, QStringLiteral("file:"));
    EXPECT_EQ(document.refused[1].reason, QStringLiteral("javascript:"));
    EXPECT_FALSE(document.incomplete);

    EXPECT_FALSE(CollageDocument::parse(QStringLiteral("<?xml version=\"1.0\" ?><nothing/>"), &document, &error));
}

// What the user is told about a file: entries that are not web addresses, counted by kind, and a
// file cut off anywhere after the album's start.
TEST(CollageDocument, SaysWhatItLeavesOutAndThatTheFileIsCut)
{
    const QList<Collage::Photo> photos{
        {1, QStringLiteral("web"), QStringLiteral("http://h/1.jpg")},
        {2, QStringLiteral("file"), QStringLiteral("file:///home/me/secret.jpg")},
        {3, QStringLiteral("script"), QStringLiteral("javascript:alert(1)")},
        {4, QStringLiteral("data"), QStringLiteral("data:image/png;base64,iVBORw0KGgo=")},
        {5, QStringLiteral("ftp"), QStringLiteral("ftp://h/5.jpg")},
        {6, QStringLiteral("path"), QStringLiteral("/home/me/6.jpg")},
        {7, QStringLiteral("second file"), QStringLiteral("FILE:/etc/passwd")},
        {8, QStringLiteral("web"), QStringLiteral("https://h/8.jpg")},
    };
    const QString whole = Collage::DataXml(QStringLiteral("Album"), photos);
    CollageDocument document;
    QString error;
    ASSERT_TRUE(CollageDocument::parse(whole, &document, &error));
    EXPECT_EQ(document.photos.size(), 2);
    EXPECT_EQ(document.refused.size(), 6);
    EXPECT_FALSE(document.incomplete);
    ASSERT_EQ(document.notices().size(), 1);
    EXPECT_EQ(
        document.notices().at(0),
        QStringLiteral("6 photos were left out: only web addresses (http, https) are fetched, and these were not: "
                       "a plain path (1), data: (1), file: (2), ftp: (1), javascript: (1)."));

    // Cut inside the third photo's address, right after the second photo, inside the closing tag,
    // and a file naming more photos than it holds.
    const qsizetype third = whole.indexOf(QStringLiteral("<photo nos='3'"));
    const struct
    {
        const char *name;
        QString text;
        int photos;
        int refused;
    } cuts[] = {
        {"inside a photo", whole.left(third + 40), 1, 1},
        {"after a photo", whole.left(third), 1, 1},
        {"inside the album's end", whole.left(whole.size() - 3), 2, 6},
        {"fewer photos than named",
         QString(whole).replace(QStringLiteral("photocount='8'"), QStringLiteral("photocount='9'")), 2, 6},
    };
    for (const auto &cut : cuts) {
        SCOPED_TRACE(cut.name);
        ASSERT_TRUE(CollageDocument::parse(cut.text, &document, &error));
        EXPECT_TRUE(document.incomplete);
        EXPECT_EQ(document.photos.size(), cut.photos);
        EXPECT_EQ(document.refused.size(), cut.refused);
        ASSERT_FALSE(document.notices().isEmpty());
        EXPECT_TRUE(document.notices().constLast().startsWith(QStringLiteral("The collage file is incomplete")))
            << document.notices().constLast().toStdString();
    }
    EXPECT_TRUE(document.notices().constLast().contains(QStringLiteral("it names 9 photos but holds only 8")));
}

class CollageProgramTest : public ServiceTest
{
};

TEST_F(CollageProgramTest, FetchesThePhotosAndWritesTheCollage)
{
    QList<Collage::Photo> photos;
    QString aid;
    const auto ask = [&](const QString &query, QStringView table) {
        const HttpAnswer a = SyncHttpRequest(state).call(QStringLiteral("GET"),
                                                         Fql::QueryAddress(service.base(), query, service.token()));
        return Fql::ReadAnswer(a.text(), table).records;
    };
    for (const Fql::Record &r : ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album")) {
        if (r.text(u"photo_count").toInt() >= 3) {
            aid = r.text(u"aid");
            break;
        }
    }
    int number = 0;
    for (const Fql::Record &r : ask(Catalogue::PhotoListQuery(aid), u"photo")) {
        if (++number > 3)
            break;
        photos.append({number, r.text(u"caption"), r.text(u"src_big")});
    }
    ASSERT_EQ(photos.size(), 3);
    // One more that is not there: its place stays empty, the rest still comes.
    photos.append({4, QStringLiteral("gone"), service.base() + QStringLiteral("/no/such/photo.jpg")});
    // And one that is no web address: left out of the places, and said.
    photos.append({5, QStringLiteral("local"), QStringLiteral("file:///etc/hostname")});

    QTemporaryDir folder;
    const Result<void> written = WriteUnicodeTextFile(folder.filePath(QStringLiteral("data.xml")),
                                                      Collage::DataXml(QStringLiteral("Beach Day"), photos));
    ASSERT_TRUE(written) << written.error().toStdString();
    QProcess program;
    program.start(QStringLiteral(KIVRA_SHARE_DIR "/gallery"),
                  {QStringLiteral("--data"), folder.filePath(QStringLiteral("data.xml")), QStringLiteral("--save"),
                   folder.filePath(QStringLiteral("collage.png")), QStringLiteral("-platform"),
                   QStringLiteral("offscreen")});
    ASSERT_TRUE(program.waitForFinished(60000));
    const QByteArray errors = program.readAllStandardError();
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    const QImage collage(folder.filePath(QStringLiteral("collage.png")));
    ASSERT_FALSE(collage.isNull());
    // Four places in two rows of two.
    EXPECT_EQ(collage.width(), 8 + 2 * (220 + 8));
    EXPECT_EQ(collage.height(), 48 + 2 * (220 + 8) + 8);
    EXPECT_TRUE(errors.contains("1 photo was left out"));

    // A missing data file ends the program with a reason, and writes nothing.
    program.start(QStringLiteral(KIVRA_SHARE_DIR "/gallery"),
                  {QStringLiteral("--data"), folder.filePath(QStringLiteral("none.xml")), QStringLiteral("--save"),
                   folder.filePath(QStringLiteral("none.png")), QStringLiteral("-platform"),
                   QStringLiteral("offscreen")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("none.xml"));
}

} // namespace
