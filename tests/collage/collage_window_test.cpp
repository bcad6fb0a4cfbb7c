// The collage window under Xvfb against the local service: what data.xml held that is not fetched
// is said on screen, and a thousand-photo album shows its first photos while the rest still come,
// then saves a picture that looks like the window.
#include "request_service.h"
#include "sync_fixture.h"

#include "base/unicodetextfile.h"
#include "client/catalogue.h"
#include "client/fql.h"
#include "pages/collagedata.h"

#include "collagebands.h"
#include "collagecanvas.h"
#include "collagedocument.h"
#include "collagelayout.h"
#include "collagesave.h"
#include "collagewindow.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <thread>

namespace {

class CollageWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The suite starts the service once and every test shares it; the arguments give it one
        // album of 1000 photos, which the thousand-photo test needs from `photos(1000)`.
        s_service = new testenv::Service({QStringLiteral("--big-albums"), QStringLiteral("1"),
                                          QStringLiteral("--big-album-photos"), QStringLiteral("1000")});
    }
    static void TearDownTestSuite()
    {
        // Runs once, after the suite's last test, so the service outlives every test that uses it.
        delete s_service;
        s_service = nullptr;
    }
    void SetUp() override
    {
        // An assertion in SetUp ends the test before its body, reporting the service's own error
        // text.
        ASSERT_TRUE(s_service->isRunning()) << s_service->errorText().toStdString();
        // Graph, FQL and web calls all go to the one local service address.
        state.endpoints.graph = state.endpoints.fql = state.endpoints.web = s_service->base();
    }

    // The first `count` photos of the album with the most photos, as the viewer writes them.
    QList<Collage::Photo> photos(int count)
    {
        // Sends the FQL query as a GET with the service token and returns the records of the named
        // table from the answer.
        const auto ask = [&](const QString &query, QStringView table) {
            const HttpAnswer a = SyncHttpRequest(state).call(
                QStringLiteral("GET"), Fql::QueryAddress(s_service->base(), query, s_service->token()));
            return Fql::ReadAnswer(a.text(), table).records;
        };
        QString aid;
        int most = 0;
        // Keeps the album with the largest photo_count; a strict greater-than keeps the first on
        // ties, and `aid` stays empty if no album has more than zero photos.
        for (const Fql::Record &r : ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album")) {
            if (r.text(u"photo_count").toInt() > most) {
                most = r.text(u"photo_count").toInt();
                aid = r.text(u"aid");
            }
        }
        QList<Collage::Photo> out;
        for (const Fql::Record &r : ask(Catalogue::PhotoListQuery(aid), u"photo")) {
            // Stops at `count`; an album with fewer photos gives a shorter list, which callers
            // check with ASSERT_EQ.
            if (out.size() == count)
                break;
            // Photos are numbered from 1 in the order the service lists them, with caption and
            // src_big.
            out.append({int(out.size() + 1), r.text(u"caption"), r.text(u"src_big")});
        }
        return out;
    }

    CollageDocument document(const QString &text)
    {
        // Each call overwrites the same data.xml, so a second document in one test replaces the
        // first file; failures are EXPECTs, so the test goes on with whatever was read.
        const QString path = folder.filePath(QStringLiteral("data.xml"));
        const Result<void> written = WriteUnicodeTextFile(path, text);
        EXPECT_TRUE(written) << written.error().toStdString();
        QString error;
        CollageDocument read;
        EXPECT_TRUE(CollageDocument::read(path, &read, &error)) << error.toStdString();
        return read;
    }

    static testenv::Service *s_service;
    AppState state;
    QTemporaryDir folder;
};

testenv::Service *CollageWindowTest::s_service = nullptr;

// The PNG made band by band while the tiles come (in any order, some only as their bytes, one
// failed) is the picture the long save draws from the same tiles, and saving waits for the last
// tiles; a save stopped while waiting leaves no file.
TEST(CollageBandsTest, BandsMadeAsTilesComeAreTheSavedPicture)
{
    const int count = 23;
    const CollageLayout layout(count, QStringLiteral("Bands <b>&</b>"));
    QList<QByteArray> stored(count);
    QList<QImage> pictures(count);
    // Four shapes in turn, landscape, portrait, square and small, so tiles of every aspect are
    // placed.
    const QList<QSize> shapes{{220, 165}, {165, 220}, {220, 220}, {100, 60}};
    for (int i = 0; i < count; ++i) {
        // Index 7 keeps an empty byte array and a null picture: the failed tile.
        if (i == 7)
            continue; // failed
        QImage image(shapes.at(i % shapes.size()), QImage::Format_RGB32);
        image.fill(QColor::fromHsl(i * 15 % 360, 180, 120));
        // A patch in the opposite hue makes a shifted or flipped tile show as a pixel difference.
        QPainter(&image).fillRect(QRect(10, 10, 40, 30), QColor::fromHsl((i * 15 + 180) % 360, 200, 200));
        QBuffer out(&stored[i]);
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&out, "JPG", 90));
        // The picture is decoded from the stored JPEG bytes, so it matches what the drawn save
        // decodes from `stored`.
        pictures[i] = QImage::fromData(stored.at(i), "JPG");
    }
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    // A fixed seed gives the same arrival order on every run.
    std::shuffle(order.begin(), order.end(), std::mt19937(17));
    QTemporaryDir folder;
    const QString made = folder.filePath(QStringLiteral("made.png"));
    const QString drawn = folder.filePath(QStringLiteral("drawn.png"));
    {
        CollageBands bands(layout);
        ASSERT_TRUE(bands.usable());
        // The first 18 tiles in shuffled order arrive now; those whose index divides by 3 (0, 3,
        // 6, …) come only as bytes, with a null image.
        for (int i = 0; i < count - 5; ++i) {
            const int index = order.at(i);
            bands.add(index, index % 3 == 0 ? QImage() : pictures.at(index), stored.at(index));
        }
        QString error;
        int calls = 0;
        // The callback allows two calls and returns false on the third, so the save stops early
        // with its message and must leave no file.
        EXPECT_FALSE(bands.saveTo(
            made, [&calls](int) { return ++calls < 3; }, &error));
        EXPECT_EQ(error, QStringLiteral("The save was stopped."));
        EXPECT_FALSE(QFile::exists(made));

        bool ok = false;
        // With no callback the save waits on its own thread for the five tiles still missing,
        // which this thread adds afterwards.
        std::thread saving([&] { ok = bands.saveTo(made, {}, &error); });
        for (int i = count - 5; i < count; ++i) {
            const int index = order.at(i);
            bands.add(index, pictures.at(index), stored.at(index));
        }
        saving.join();
        ASSERT_TRUE(ok) << error.toStdString();
    }
    QString error;
    // SaveCollage draws the whole picture from the stored bytes alone, the reference the band-made
    // PNG must equal pixel for pixel.
    ASSERT_TRUE(SaveCollage(layout, stored, drawn, {}, &error)) << error.toStdString();
    const QImage a(made);
    const QImage b(drawn);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.size(), layout.size());
    EXPECT_TRUE(a == b) << "the band-made picture differs from the drawn one";
    // Saved as JPEG, the same picture, but for the JPEG's losses.
    const QString asJpeg = folder.filePath(QStringLiteral("drawn.jpg"));
    ASSERT_TRUE(SaveCollage(layout, stored, asJpeg, {}, &error)) << error.toStdString();
    const QImage c(asJpeg);
    ASSERT_EQ(c.size(), layout.size());
    // Two sample points; the summed channel difference may be at most 48 for JPEG losses.
    for (const QPoint at : {QPoint(b.width() / 3, b.height() / 3), QPoint(b.width() / 2, b.height() * 2 / 3)}) {
        const QColor want = b.pixelColor(at), got = c.pixelColor(at);
        EXPECT_LE(qAbs(want.red() - got.red()) + qAbs(want.green() - got.green()) + qAbs(want.blue() - got.blue()), 48)
            << at.x() << "," << at.y();
    }

    // Its parts join into one sound zlib stream: the rows inflate whole and their check matches.
    QFile file(made);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    QByteArray stream;
    // A PNG begins with an 8-byte signature; each chunk is length (4), type (4), data and CRC (4),
    // so the next chunk starts 12 + length further on; only IDAT data are joined.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == "IDAT")
            stream += png.mid(at + 8, length);
        at += 12 + length;
    }
    // Raw scanlines hold one filter byte plus 3 bytes per pixel, as the test assumes 8-bit RGB; a
    // 100×2 image gives 2 × (1 + 300) = 602 bytes.
    const qsizetype rowsBytes = qsizetype(layout.size().height()) * (1 + 3 * layout.size().width());
    QByteArray sized(4, Qt::Uninitialized);
    qToBigEndian(quint32(rowsBytes), sized.data());
    // qUncompress wants the expected length as 4 big-endian bytes before the zlib stream and
    // returns empty on a broken stream, so the full size shows the joined parts inflate whole.
    EXPECT_EQ(qUncompress(sized + stream).size(), rowsBytes);
}

TEST_F(CollageWindowTest, SaysOnScreenWhatItLeftOutAndThatTheFileWasCut)
{
    // Two real web photos from the service, the only kind expected to load.
    QList<Collage::Photo> list = photos(2);
    ASSERT_EQ(list.size(), 2);
    // Five photos with non-web addresses follow, one per kind, each to be counted by kind in the
    // notices.
    list.append({3, QStringLiteral("file"), QStringLiteral("file:///etc/hostname")});
    list.append({4, QStringLiteral("script"), QStringLiteral("javascript:alert(1)")});
    list.append({5, QStringLiteral("data"), QStringLiteral("data:image/gif;base64,R0lGODlhAQABAAAAACw=")});
    list.append({6, QStringLiteral("ftp"), QStringLiteral("ftp://127.0.0.1/6.jpg")});
    list.append({7, QStringLiteral("path"), QStringLiteral("/home/me/7.jpg")});
    // The eighth photo reuses the first photo's web address but lies past the cut, so it must not
    // load.
    list.append({8, QStringLiteral("after the cut"), list.at(0).srcBig});
    QString text = Collage::DataXml(QStringLiteral("Cut Short"), list);
    // Cutting 5 characters before the last `</photo>` leaves the eighth photo unclosed: the file
    // names 8 photos but holds 7.
    text.truncate(text.lastIndexOf(QStringLiteral("</photo>")) - 5);

    CollageWindow window(document(text));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy finished(&window, &CollageWindow::finished);
    window.start();
    // `finished` may already have fired before the spy waits, so the spy's contents are checked
    // first.
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(60000));

    const QLabel *notices = window.findChild<QLabel *>(QStringLiteral("notices"));
    ASSERT_TRUE(notices);
    EXPECT_TRUE(notices->isVisible());
    const QString said = notices->text();
    for (const QString &part :
         {QStringLiteral("5 photos were left out"), QStringLiteral("file: (1)"), QStringLiteral("javascript: (1)"),
          QStringLiteral("data: (1)"), QStringLiteral("ftp: (1)"), QStringLiteral("a plain path (1)"),
          QStringLiteral("incomplete"), QStringLiteral("names 8 photos but holds only 7")})
        EXPECT_TRUE(said.contains(part)) << part.toStdString() << " not in: " << said.toStdString();
    // The two web photos before the cut are there.
    EXPECT_EQ(window.loaded(), 2);
    EXPECT_EQ(window.layout().count(), 2);
    // Waits until the canvas has actually painted both tiles.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.canvas()->photosPainted() >= 2; }));

    // A whole file of web photos says nothing.
    CollageWindow plain(document(Collage::DataXml(QStringLiteral("Whole"), photos(2))));
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    // With only web photos and a whole file, the notices label stays hidden.
    EXPECT_FALSE(plain.findChild<QLabel *>(QStringLiteral("notices"))->isVisible());
}

// A thousand photos: the first show while the rest are still on their way, the window keeps
// drawing, and the saved picture is the window's collage, tile for tile.
TEST_F(CollageWindowTest, AThousandPhotosShowAsTheyComeAndSave)
{
    const QList<Collage::Photo> list = photos(1000);
    ASSERT_EQ(list.size(), 1000);
    CollageWindow window(document(Collage::DataXml(QStringLiteral("A Thousand"), list)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy finished(&window, &CollageWindow::finished);
    window.start();
    // Waits for the first painted photo, or for the end of the run if painting never happened
    // before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.canvas()->photosPainted() > 0 || !finished.isEmpty(); }, 60000));
    // Fewer than 500 loaded at the first paint shows drawing began while photos were still
    // arriving.
    EXPECT_LT(window.loaded(), 500) << "the first photos were drawn only once most had arrived";
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(180000));
    EXPECT_EQ(window.loaded(), 1000);
    EXPECT_EQ(window.failed(), 0);

    // Scroll to the far corner: the tiles there are drawn from what was kept.
    auto *scroll = window.findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    // Scrolling to the bottom-right corner must make the painted count grow again.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    const int before = window.canvas()->photosPainted();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.canvas()->photosPainted() > before; }));

    QSignalSpy saved(&window, &CollageWindow::saved);
    const QString path = folder.filePath(QStringLiteral("collage.png"));
    // The save is asynchronous; `saved` carries a success flag and an error text.
    window.saveTo(path);
    ASSERT_TRUE(saved.wait(180000));
    ASSERT_TRUE(saved.at(0).at(0).toBool()) << saved.at(0).at(1).toString().toStdString();

    // The limit is in megabytes; raising it to 1024 lets QImageReader load the large collage.
    QImageReader::setAllocationLimit(1024);
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), window.layout().size());
    // The top left and the bottom right corners as the window draws them.
    const QSize size = window.layout().size();
    // Two 700×500 areas, at the top-left and bottom-right corners, are compared between screen and
    // file.
    for (const QRect area : {QRect(0, 0, 700, 500), QRect(size.width() - 700, size.height() - 500, 700, 500)}) {
        const QImage shown = window.canvas()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage written = picture.copy(area).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), written.size());
        // The screen's painter may round a turned edge differently; the pictures must still agree.
        int off = 0;
        int most = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = written.pixel(x, y);
                // `d` is the largest single-channel difference at this pixel.
                const int d = std::max(
                    {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                most = std::max(most, d);
                off += d > 24 ? 1 : 0;
            }
        }
        // Fewer than 1 in 200 pixels may differ by more than 24; for 700×500 that is under 1750
        // pixels.
        EXPECT_LT(off, shown.width() * shown.height() / 200)
            << "at " << area.x() << "," << area.y() << ", largest difference " << most;
        // Printed for the log, so the actual spread is visible even when the test passes.
        std::printf("area %d,%d: %d pixels differ by more than 24, largest difference %d\n", area.x(), area.y(), off,
                    most);
    }
}

} // namespace
