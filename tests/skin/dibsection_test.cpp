/*
 * Tests the 24-bit bitmap buffer: Create sizes it, CreateFromPicture and LoadPictureBlt fill it
 * from a QImage, and ClearUp or a rejected size leaves it empty with every accessor at zero. Rows
 * are stored bottom-up with bytes in blue, green, red order, and each row is padded to a multiple
 * of four bytes.
 */
#include "skin/cdibsection.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(cDIBSection, RowsArePaddedToFourBytesAndTheHeaderDescribesA24BitBottomUpPicture)
{
    struct Case
    {
        qint32 width;
        qint32 stride;
    };
    // The stride is width × 3 rounded up to a multiple of 4: width 5 needs 15 bytes and gets 16,
    // width 7 needs 21 and gets 24, and width 4 needs exactly 12.
    const Case cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {7, 24}, {1920, 5760}};
    for (const Case &c : cases) {
        cDIBSection dib;
        ASSERT_TRUE(dib.Create(c.width, 3)) << c.width;
        EXPECT_EQ(dib.BytesPerScanLine(), c.stride) << c.width;
        const BitmapInfoHeader &h = dib.header();
        EXPECT_EQ(h.biSize, 40);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, 3);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, 24);
        EXPECT_EQ(h.biCompression, 0);
        // With three rows the image size is three strides, for example 3 × 16 = 48 for width 5.
        EXPECT_EQ(h.biSizeImage, 3 * c.stride);
    }
}

TEST(cDIBSection, PictureIsCopiedBottomUpAsBlueGreenRedWithZeroPadding)
{
    QImage img(2, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(1, 2, 3));
    img.setPixel(1, 0, qRgb(4, 5, 6));
    img.setPixel(0, 1, qRgb(7, 8, 9));
    img.setPixel(1, 1, qRgb(10, 11, 12));
    cDIBSection dib;
    dib.CreateFromPicture(img);
    ASSERT_FALSE(dib.isEmpty());
    // Two pixels take 6 bytes, padded to 8. The expected bytes are the bottom row
    // (7,8,9),(10,11,12) with each pixel reversed, then two zero bytes, then the top row written
    // the same way.
    ASSERT_EQ(dib.BytesPerScanLine(), 8);
    const uchar *b = dib.DIBSectionBitsPtr();
    // First row in memory is the bottom row of the picture.
    const uchar expected[16] = {9, 8, 7, 12, 11, 10, 0, 0, 3, 2, 1, 6, 5, 4, 0, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(b[i], expected[i]) << "byte " << i;
}

TEST(cDIBSection, PartialBlockTransfer)
{
    QImage img(4, 3, QImage::Format_ARGB32);
    img.fill(qRgb(200, 100, 50));
    img.setPixel(3, 2, qRgb(1, 1, 1));
    cDIBSection dib;
    dib.CreateFromPicture(img);
    ASSERT_EQ(dib.Width(), 4);
    ASSERT_EQ(dib.Height(), 3);
    EXPECT_EQ(dib.DIBSectionBitsPtr()[3 * 3], 1); // bottom-right pixel, blue byte

    // A sub-rectangle lands at (0, 0) of the section; the rest is untouched.
    ASSERT_TRUE(dib.Create(2, 2));
    // Source origin (2, 1): the 2×2 section takes picture rows 1–2 and columns 2–3. The odd pixel
    // at (3, 2) therefore lands in memory row 0 as the second pixel, at byte 3, and b[8] starts
    // memory row 1 because the stride is 8.
    dib.LoadPictureBlt(img, 2, 1, -1, -1);
    const uchar *b = dib.DIBSectionBitsPtr(); // memory row 0 = picture row 1 of the section
    EXPECT_EQ(b[0], 50);
    EXPECT_EQ(b[3], 1); // picture (3, 2) is the section's bottom-right
    EXPECT_EQ(b[8], 50);
}

TEST(cDIBSection, BadInputLeavesAnEmptySectionWithoutCrashing)
{
    struct Case
    {
        const char *name;
        qint32 w;
        qint32 h;
    };
    // Each overflow is in 32-bit arithmetic. 800,000,000 × 3 exceeds 2,147,483,647. 715,827,882 ×
    // 3 = 2,147,483,646 fits, but padding it to 2,147,483,648 does not. 40,000 × 3 = 120,000 bytes
    // per row, times 40,000 rows, is 4.8 billion.
    const Case sizes[] = {
        {"zero", 0, 0},
        {"negative", -5, 10},
        {"row size overflows", 800'000'000, 1},
        {"row size overflows by the padding", 715'827'882, 1},
        {"image size overflows", 40'000, 40'000},
    };
    for (const Case &c : sizes) {
        cDIBSection dib;
        // Starting from a valid 4×4 section shows that a rejected Create also drops what was there
        // before.
        ASSERT_TRUE(dib.Create(4, 4));
        EXPECT_FALSE(dib.Create(c.w, c.h)) << c.name;
        EXPECT_TRUE(dib.isEmpty()) << c.name;
        EXPECT_EQ(dib.DIBSectionBitsPtr(), nullptr) << c.name;
        EXPECT_EQ(dib.Width(), 0) << c.name;
        EXPECT_EQ(dib.Height(), 0) << c.name;
        EXPECT_EQ(dib.BytesPerScanLine(), 0) << c.name;
    }
    cDIBSection dib;
    dib.CreateFromPicture(QImage());
    EXPECT_TRUE(dib.isEmpty());
    dib.CreateFromPicture(QImage(0, 0, QImage::Format_RGB32));
    EXPECT_TRUE(dib.isEmpty());
    dib.LoadPictureBlt(QImage(3, 3, QImage::Format_RGB32), 0, 0, -1, -1); // no section: nothing
    EXPECT_TRUE(dib.isEmpty());
}

TEST(cDIBSection, ClearUpForgetsEverything)
{
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(3, 3));
    dib.ClearUp();
    EXPECT_TRUE(dib.isEmpty());
    EXPECT_EQ(dib.Width(), 0);
    EXPECT_EQ(dib.header().biSizeImage, 0);
}
