// A photo made into a tile: JPEGs decoded straight to the tile's size look as the full picture
// scaled down does, whatever their shape and size; what that decoder does not read (CMYK, other
// formats, bytes that are no picture) still becomes a tile the general way, or fails cleanly.
#include "collagefetch.h"
#include "collagelayout.h"
#include "jpegtile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

constexpr int kSide = CollageLayout::kTile;

// A picture with smooth areas, hard edges and fine lines, as photos have.
QImage scene(QSize size, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(120, 170, 230));
    sky.setColorAt(1, QColor(250, 220, 180));
    painter.fillRect(QRect(QPoint(0, 0), size), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(60, 140, 70));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(-size.width() * 0.2, size.height() * 0.6, size.width() * 1.4, size.height()));
    painter.setBrush(QColor(240, 90, 60));
    painter.drawEllipse(QPointF(size.width() * 0.7, size.height() * 0.3), size.width() * 0.12, size.width() * 0.12);
    painter.setPen(QPen(Qt::black, qMax(1, size.width() / 200)));
    for (int x = 0; x < size.width(); x += qMax(4, size.width() / 40))
        painter.drawLine(x, size.height() / 2, x + size.width() / 10, size.height() / 2 + size.height() / 8);
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

// A CMYK JPEG, which Qt cannot write.
QByteArray cmykJpeg(QSize size)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr failure{};
    info.err = jpeg_std_error(&failure);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    QByteArray row(size.width() * 4, '\0');
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < size.width(); ++x) {
            row[x * 4] = char(x * 255 / size.width());
            row[x * 4 + 1] = char(info.next_scanline * 255 / info.image_height);
            row[x * 4 + 2] = char(40);
            row[x * 4 + 3] = char(0);
        }
        auto *line = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(outSize));
    std::free(out);
    jpeg_destroy_compress(&info);
    return bytes;
}

// The mean difference of two pictures of one size, over every channel of every pixel.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

TEST(CollageTile, JpegsDecodeToTheTileAsTheWholePictureScaledDown)
{
    // Square, wide, tall, smaller than a tile (enlarged), and so large that an eighth is still
    // more than twice the tile.
    for (const QSize size : {QSize(800, 800), QSize(960, 640), QSize(500, 1300), QSize(100, 60), QSize(4000, 3000)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const QImage original = scene(size);
        const QByteArray jpeg = encoded(original, "JPG");
        const QImage tile = DecodeJpegForTile(jpeg, kSide);
        ASSERT_FALSE(tile.isNull());
        const QSize fitted = size.scaled(kSide, kSide, Qt::KeepAspectRatio);
        EXPECT_EQ(tile.size(), fitted);
        EXPECT_EQ(tile.format(), QImage::Format_RGB32);
        const QImage reference =
            QImage::fromData(jpeg, "JPG").scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(meanDifference(tile, reference), 4.0);
        // Opaque: the collage's PNG and the window take the fourth byte as it is.
        EXPECT_EQ(qAlpha(tile.pixel(tile.width() / 2, tile.height() / 2)), 255);

        QImage picture;
        EXPECT_FALSE(CollageFetch::shrink(jpeg, kSide, &picture).isEmpty());
        EXPECT_EQ(picture.size(), fitted);
    }

    // A grey JPEG comes out grey.
    const QImage grey = DecodeJpegForTile(encoded(scene(QSize(640, 480), QImage::Format_Grayscale8), "JPG"), kSide);
    ASSERT_FALSE(grey.isNull());
    const QRgb middle = grey.pixel(grey.width() / 2, grey.height() / 3);
    EXPECT_EQ(qRed(middle), qGreen(middle));
    EXPECT_EQ(qGreen(middle), qBlue(middle));
}

TEST(CollageTile, WhatTheJpegDecoderDoesNotReadIsReadTheGeneralWayOrFails)
{
    const QByteArray jpeg = encoded(scene(QSize(600, 400)), "JPG");
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool fastDecodes; // DecodeJpegForTile gives a picture
        bool tile;        // CollageFetch::shrink gives one
    } cases[] = {
        {"CMYK JPEG", cmykJpeg(QSize(600, 400)), false, true},
        {"PNG with transparency", encoded(scene(QSize(600, 400), QImage::Format_ARGB32), "PNG"), false, true},
        {"JPEG cut in half", jpeg.left(jpeg.size() / 2), true, true},
        {"JPEG start then noise", QByteArray("\xff\xd8\xff\xe0 not a picture at all"), false, false},
        {"nothing", QByteArray(), false, false},
    };
    // A small JPEG that claims 60,000 pixels a side: even its eighth is refused, at once.
    QByteArray giant = encoded(scene(QSize(16, 16)), "JPG");
    const qsizetype frame = giant.indexOf("\xff\xc0");
    ASSERT_GE(frame, 0);
    qToBigEndian(quint16(60000), giant.data() + frame + 5);
    qToBigEndian(quint16(60000), giant.data() + frame + 7);
    EXPECT_TRUE(DecodeJpegForTile(giant, kSide).isNull());

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!DecodeJpegForTile(c.bytes, kSide).isNull(), c.fastDecodes);
        QImage picture;
        const QByteArray stored = CollageFetch::shrink(c.bytes, kSide, &picture);
        EXPECT_EQ(!picture.isNull(), c.tile);
        EXPECT_EQ(!stored.isEmpty(), c.tile);
        if (c.tile) {
            EXPECT_EQ(picture.format(), QImage::Format_RGB32);
            EXPECT_EQ(picture.size(), QSize(600, 400).scaled(kSide, kSide, Qt::KeepAspectRatio));
        }
    }
}

} // namespace
