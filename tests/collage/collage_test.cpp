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
#include "../../src/collage/collagedocument.h"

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

    EXPECT_FALSE(CollageDocument::parse(QStringLiteral("<?xml version=\"1.0\" ?><nothing/>"), &document, &error));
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

    QTemporaryDir folder;
    QString error;
    ASSERT_TRUE(WriteUnicodeTextFile(folder.filePath(QStringLiteral("data.xml")),
                                     Collage::DataXml(QStringLiteral("Beach Day"), photos), &error))
        << error.toStdString();
    QProcess program;
    program.start(QStringLiteral(KIVRA_SHARE_DIR "/gallery"),
                  {QStringLiteral("--data"), folder.filePath(QStringLiteral("data.xml")), QStringLiteral("--save"),
                   folder.filePath(QStringLiteral("collage.png")), QStringLiteral("-platform"), QStringLiteral("offscreen")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QImage collage(folder.filePath(QStringLiteral("collage.png")));
    ASSERT_FALSE(collage.isNull());
    // Four places in two rows of two.
    EXPECT_EQ(collage.width(), 8 + 2 * (220 + 8));
    EXPECT_EQ(collage.height(), 48 + 2 * (220 + 8) + 8);

    // A missing data file ends the program with a reason, and writes nothing.
    program.start(QStringLiteral(KIVRA_SHARE_DIR "/gallery"),
                  {QStringLiteral("--data"), folder.filePath(QStringLiteral("none.xml")), QStringLiteral("--save"),
                   folder.filePath(QStringLiteral("none.png")), QStringLiteral("-platform"), QStringLiteral("offscreen")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("none.xml"));
}

} // namespace
