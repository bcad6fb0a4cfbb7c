// The generated data set: same seed, same bytes; the edge content is there; nothing a query says
// can change it; photos served at a chosen size are still the same pictures.

#include "httpfetch.h"
#include "imagemaker.h"
#include "servicedatabase.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSqlQuery>

namespace {

// This is the user whose connections every query here follows. It is the same id written into
// kAllAlbums.
const QString kMe = QStringLiteral("100001234567890");
const QString kAllAlbums = QStringLiteral(
    "SELECT aid, owner, name, created, cover_pid, object_id, modified, photo_count, link FROM album WHERE owner "
    "in (SELECT target_id FROM connection WHERE source_id=100001234567890)");

// The answers of one service with its own address taken out, so two runs can be compared.
struct Snapshot
{
    QByteArray albums;
    QByteArray photos;
    QByteArray people;
    QByteArray picture;
};

// The snapshot asks for all albums, then the photos of the album at index 20, then the connected
// people, then the first photo's big picture. Each answer has the service's own address replaced
// by "BASE", so services on different addresses give comparable bytes.
Snapshot snapshot(const testenv::Service &service)
{
    const auto ask = [&](const QString &fql) {
        QByteArray body = fetch(fqlUrl(service.base(), fql, service.token())).body;
        return body.replace(service.base().toUtf8(), "BASE");
    };
    Snapshot shot;
    shot.albums = ask(kAllAlbums);
    // value(20) gives an empty id when there are fewer than 21 albums.
    const QString aid = xmlTexts(shot.albums, QStringLiteral("aid")).value(20);
    shot.photos =
        ask(QStringLiteral("SELECT pid, src_big, src, caption, object_id, created, link FROM photo WHERE aid='%1'")
                .arg(aid));
    shot.people = ask(QStringLiteral("SELECT uid, name, pic_square FROM user WHERE uid IN (SELECT target_id FROM "
                                     "connection WHERE source_id=%1)")
                          .arg(kMe));
    const QString src = xmlTexts(shot.photos, QStringLiteral("src_big")).value(0);
    // The photo address holds "BASE" after the rewrite, so the real base is put back before
    // fetching.
    shot.picture = fetch(QUrl(QString(src).replace(QStringLiteral("BASE"), service.base()))).body;
    return shot;
}

TEST(ServiceData, SameSeedGivesTheSameBytesAndAnotherSeedDoesNot)
{
    // The second run with the same seed must not be helped by the first one's picture cache.
    testenv::Service first({QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--no-cache")});
    // Runs with seed 7 must match each other byte for byte. The run with seed 8 must differ in
    // albums and people.
    testenv::Service second({QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--no-cache")});
    testenv::Service other({QStringLiteral("--seed"), QStringLiteral("8"), QStringLiteral("--no-cache")});
    ASSERT_TRUE(first.isRunning() && second.isRunning() && other.isRunning());
    const Snapshot a = snapshot(first);
    const Snapshot b = snapshot(second);
    const Snapshot c = snapshot(other);
    // Without any photos the equality checks below would pass on empty answers.
    ASSERT_GT(xmlTexts(a.photos, QStringLiteral("photo")).size(), 0);
    EXPECT_FALSE(QImage::fromData(a.picture, "JPG").isNull());
    EXPECT_EQ(a.albums, b.albums);
    EXPECT_EQ(a.photos, b.photos);
    EXPECT_EQ(a.people, b.people);
    EXPECT_EQ(a.picture, b.picture);
    EXPECT_NE(a.albums, c.albums);
    EXPECT_NE(a.people, c.people);
}

TEST(ServiceData, SmallPresetHoldsTheEdgeContent)
{
    testenv::Service service;
    ASSERT_TRUE(service.isRunning());
    const auto texts = [&](const QString &fql, const QString &field) {
        return xmlTexts(fetch(fqlUrl(service.base(), fql, service.token())).body, field);
    };
    // Friend names and page names are joined with '|' into one string, so each needle can be
    // searched across both.
    const QString names = texts(QStringLiteral("SELECT name FROM user WHERE uid IN (SELECT target_id FROM connection "
                                               "WHERE source_id=%1)")
                                    .arg(kMe),
                                QStringLiteral("name"))
                              .join(QLatin1Char('|'))
                          + texts(QStringLiteral("SELECT name FROM page WHERE page_id IN (SELECT target_id FROM "
                                                 "connection WHERE source_id=%1)")
                                      .arg(kMe),
                                  QStringLiteral("name"))
                                .join(QLatin1Char('|'));
    // The names must hold an apostrophe, the LIKE wildcards, a bracket, Cyrillic and CJK text, a
    // double quote and an ampersand.
    for (const QString &needle :
         {QStringLiteral("O'Brien"), QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("["),
          QStringLiteral("Дмитрий"), QStringLiteral("山田"), QStringLiteral("\""), QStringLiteral("&")})
        EXPECT_TRUE(names.contains(needle)) << needle.toStdString();

    const QStringList counts = texts(kAllAlbums, QStringLiteral("photo_count"));
    // At least two albums report photo_count 0.
    EXPECT_GE(counts.count(QStringLiteral("0")), 2); // albums without photos
    const QStringList owners = texts(kAllAlbums, QStringLiteral("owner"));
    const QStringList connected =
        texts(QStringLiteral("SELECT target_id FROM connection WHERE source_id=") + kMe, QStringLiteral("target_id"));
    // There are fewer distinct album owners than connections, so at least one connection owns no
    // album.
    EXPECT_LT(QSet<QString>(owners.begin(), owners.end()).size(), connected.size()); // owners without albums

    const QString captions = texts(QStringLiteral("SELECT caption FROM photo WHERE aid IN (SELECT aid FROM album WHERE "
                                                  "owner IN (SELECT target_id FROM connection WHERE source_id=%1))")
                                       .arg(kMe),
                                   QStringLiteral("caption"))
                                 .join(QLatin1Char('|'));
    // The captions must hold CRLF, a lone CR, markup, an ampersand, an apostrophe and Japanese
    // text.
    for (const QString &needle : {QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("<"),
                                  QStringLiteral("&"), QStringLiteral("'"), QStringLiteral("日本語")})
        EXPECT_TRUE(captions.contains(needle)) << needle.toStdString();
}

TEST(ServiceData, HostileContentIsInTheNewestAlbum)
{
    // Each --hostile flag turns on one kind of hostile content, so the flag is repeated once per
    // kind.
    testenv::Service service({QStringLiteral("--hostile"), QStringLiteral("markup"), QStringLiteral("--hostile"),
                              QStringLiteral("photo-dotdot"), QStringLiteral("--hostile"),
                              QStringLiteral("photo-empty"), QStringLiteral("--hostile"), QStringLiteral("photo-long"),
                              QStringLiteral("--hostile"), QStringLiteral("long-name=10000")});
    ASSERT_TRUE(service.isRunning());
    const auto ask = [&](const QString &fql) { return fetch(fqlUrl(service.base(), fql, service.token())).body; };
    // With modified descending the newest album comes first. Its name holds a script tag, and the
    // next album's name is 10000 characters long.
    const QByteArray albums = ask(kAllAlbums + QStringLiteral(" order by modified desc"));
    const QStringList names = xmlTexts(albums, QStringLiteral("name"));
    EXPECT_TRUE(names.value(0).contains(QStringLiteral("<script>")));
    EXPECT_EQ(names.value(1).size(), 10000);
    const QString aid = xmlTexts(albums, QStringLiteral("aid")).value(0);
    const QByteArray photos = ask(QStringLiteral("SELECT src_big, caption FROM photo WHERE aid='%1'").arg(aid));
    // The newest album's six photos include addresses ending in "/.." and in "/", and one whose
    // last path segment is 300 characters.
    const QStringList srcs = xmlTexts(photos, QStringLiteral("src_big"));
    ASSERT_EQ(srcs.size(), 6);
    EXPECT_TRUE(srcs.at(1).endsWith(QStringLiteral("/..")));
    EXPECT_TRUE(srcs.at(2).endsWith(QStringLiteral("/")));
    EXPECT_EQ(srcs.at(3).section(QLatin1Char('/'), -1).size(), 300);
    EXPECT_TRUE(xmlTexts(photos, QStringLiteral("caption")).value(0).contains(QStringLiteral("<script>")));
    // The long name still reaches its picture.
    EXPECT_FALSE(QImage::fromData(fetch(QUrl(srcs.at(3))).body, "JPG").isNull());
}

TEST(ServiceData, PhotoKibServesFullSizePhotosAtThatSizeAsTheSamePictures)
{
    testenv::Service plain({QStringLiteral("--no-cache")});
    // All three services start with --no-cache. "padded" pads full-size photos to 100 KiB, and
    // "tiny" asks for only 1 KiB.
    testenv::Service padded({QStringLiteral("--photo-kib"), QStringLiteral("100"), QStringLiteral("--no-cache")});
    testenv::Service tiny({QStringLiteral("--photo-kib"), QStringLiteral("1"), QStringLiteral("--no-cache")});
    ASSERT_TRUE(plain.isRunning() && padded.isRunning() && tiny.isRunning());
    const auto sources = [&](const testenv::Service &service, const QString &field) {
        const QByteArray photos =
            fetch(fqlUrl(service.base(),
                         QStringLiteral(
                             "SELECT %1 FROM photo WHERE aid IN (SELECT "
                             "aid FROM album WHERE owner IN (SELECT target_id FROM connection WHERE source_id=%2))")
                             .arg(field, kMe),
                         service.token()))
                .body;
        // Only the first four addresses of the field are used.
        return xmlTexts(photos, field).mid(0, 4);
    };
    // This fetches the same path from `service` by swapping in its base for that of `from`.
    const auto picture = [](const testenv::Service &service, QString src, const testenv::Service &from) {
        return fetch(QUrl(src.replace(from.base(), service.base()))).body;
    };
    const QStringList bigs = sources(plain, QStringLiteral("src_big"));
    const QStringList smalls = sources(plain, QStringLiteral("src"));
    ASSERT_EQ(bigs.size(), 4);
    ASSERT_EQ(smalls.size(), 4);
    for (const QString &src : bigs) {
        SCOPED_TRACE(src.toStdString());
        const QByteArray drawn = picture(plain, src, plain);
        const QByteArray big = picture(padded, src, plain);
        // The drawn picture must lie between 1 KiB and 100 KiB. Then 100 KiB is a real enlargement
        // and 1 KiB is less than the picture needs.
        ASSERT_GT(drawn.size(), 1024);
        ASSERT_LT(drawn.size(), 100 * 1024);
        EXPECT_EQ(big.size(), 100 * 1024);
        const QImage image = QImage::fromData(big, "JPG");
        ASSERT_FALSE(image.isNull());
        // Padding must leave the decoded pixels identical to the unpadded picture.
        EXPECT_EQ(image, QImage::fromData(drawn, "JPG"));
        // Asked for less than the picture needs, it is served as drawn.
        EXPECT_EQ(picture(tiny, src, plain), drawn);
    }
    // Thumbnails keep their size.
    for (const QString &src : smalls)
        EXPECT_EQ(picture(padded, src, plain), picture(plain, src, plain)) << src.toStdString();
}

TEST(ServiceData, PaddedJpegIsExactlyTheAskedSizeAndTheSamePicture)
{
    // A 64x48 gradient gives a small JPEG whose size n is the reference for every case.
    QImage source(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgb(x * 4, y * 5, (x + y) * 2));
    const QByteArray jpeg = encodeJpeg(source);
    const QImage decoded = QImage::fromData(jpeg, "JPG");
    ASSERT_FALSE(decoded.isNull());
    const qint64 n = jpeg.size();
    // Around the smallest comment segment (4 bytes) and the largest (65537 bytes).
    const struct
    {
        qint64 asked;
        // Asking for n+3 leaves three spare bytes, too few for any segment, so the size stays n.
        // From n+4 the size is exact. n+65538 is one byte more than the largest segment, so the
        // padding must be split across segments and still total exactly what was asked.
        qint64 expected;
    } cases[] = {{n - 100, n},
                 {n, n},
                 {n + 3, n},
                 {n + 4, n + 4},
                 {n + 5, n + 5},
                 {n + 65537, n + 65537},
                 {n + 65538, n + 65538},
                 {n + 65541, n + 65541},
                 {n + 1000000, n + 1000000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked - n);
        const QByteArray padded = padJpeg(jpeg, c.asked);
        EXPECT_EQ(padded.size(), c.expected);
        EXPECT_EQ(QImage::fromData(padded, "JPG"), decoded);
    }
    // Data that is not a JPEG comes back unchanged, whatever size is asked for.
    EXPECT_EQ(padJpeg("not a picture", 10000), QByteArray("not a picture"));
}

TEST(ServiceData, TheQueryConnectionCannotWrite)
{
    ServiceDatabase database;
    DataSetConfig config;
    config.friends = 3;
    config.pages = 1;
    config.albums = 5;
    QString error;
    // This builds a small data set of three friends, one page and five albums into the database
    // before its reader is queried.
    ASSERT_TRUE(database.build(config, QStringLiteral("http://127.0.0.1:1"), &error)) << error.toStdString();
    QSqlQuery query(database.reader());
    for (const char *statement : {"DELETE FROM album", "UPDATE \"user\" SET name = 'x'", "DROP TABLE photo",
                                  "CREATE TABLE x (a)", "PRAGMA query_only = OFF"}) {
        SCOPED_TRACE(statement);
        // Whether each write statement succeeds is not checked here. What matters is that the data
        // is unchanged afterwards.
        query.exec(QString::fromLatin1(statement));
        // Even with query_only turned off, the connection itself is read-only.
        EXPECT_FALSE(QSqlQuery(database.reader()).exec(QStringLiteral("DELETE FROM album")));
    }
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT count(*) FROM album")) && query.next());
    // The album count still equals the count recorded at build time, so nothing was deleted.
    EXPECT_EQ(query.value(0).toInt(), database.facts().albums);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT count(*) FROM \"user\" WHERE name = 'x'")) && query.next());
    // No user was renamed to 'x'.
    EXPECT_EQ(query.value(0).toInt(), 0);
}

} // namespace
