/*
 * Tests the colour-key scan, which turns a bitmap into vertical runs of key-coloured pixels, and
 * the assembly of those runs into a QRegion. Pictures are drawn from strings and converted to a
 * cDIBSection, then scanned by transparentColumnRuns. The region from regionFromColumnRuns, which
 * starts as the whole rectangle and is toggled by each run, is compared with the region
 * pixelRegion builds pixel by pixel.
 */
#include "skin_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace skintest;

namespace {

QImage picture(const std::vector<std::string> &rows)
{
    // '#' opaque, '.' magenta
    QImage img(int(rows.front().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, rows[size_t(y)][size_t(x)] == '.' ? kMagenta : qRgb(10, 20, 30));
    return img;
}

// 0xFF00FF is magenta in either byte order, because its red and blue bytes are both 0xFF.
std::vector<ColumnRun> runsOf(const QImage &img, qint32 key = 0xFF00FF)
{
    cDIBSection dib;
    dib.CreateFromPicture(img);
    return transparentColumnRuns(dib, key);
}

} // namespace

TEST(RegionScan, RunsFollowTheColumnsWithTopAndBottomEdges)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> rows;
        std::vector<ColumnRun> runs;
    };
    // A run is {x, top, bottom} with bottom exclusive: key pixels in rows 0–2 of column 1 give {1,
    // 0, 3}, and a picture with no key pixels gives no runs at all.
    const Case cases[] = {
        {"no key colour: full rectangle", {"###", "###"}, {}},
        {"whole column", {"#.#", "#.#", "#.#"}, {{1, 0, 3}}},
        {"run from the top row", {".#", ".#", "##"}, {{0, 0, 2}}},
        {"run to the bottom row", {"##", "#.", "#."}, {{1, 1, 3}}},
        {"two runs in one column", {".", "#", ".", "."}, {{0, 0, 1}, {0, 2, 4}}},
        {"one pixel", {"."}, {{0, 0, 1}}},
    };
    for (const Case &c : cases) {
        const QImage img = picture(c.rows);
        std::vector<ColumnRun> got = runsOf(img);
        // Sorted by column and then by top, because the cases fix the set of runs but not their
        // order.
        std::sort(got.begin(), got.end(), [](auto &a, auto &b) { return std::tie(a.x, a.top) < std::tie(b.x, b.top); });
        EXPECT_EQ(got, c.runs) << c.name;
        const QRegion region = regionFromColumnRuns(img.width(), img.height(), got);
        EXPECT_TRUE(sameArea(region, pixelRegion(img, kMagenta))) << c.name;
    }
}

TEST(RegionScan, OnlyAnExactColourMatchIsTransparent)
{
    // Each colour misses magenta by one step in one channel, so the middle pixel stays opaque and
    // splits the row into runs at x 0 and x 2.
    const QRgb nearMisses[] = {qRgb(254, 0, 255), qRgb(255, 1, 255), qRgb(255, 0, 254)};
    for (QRgb c : nearMisses) {
        QImage img(3, 1, QImage::Format_RGB32);
        img.fill(kMagenta);
        img.setPixel(1, 0, c);
        const std::vector<ColumnRun> runs = runsOf(img);
        ASSERT_EQ(runs.size(), 2u) << std::hex << c;
        EXPECT_EQ(runs[0].x, 0);
        EXPECT_EQ(runs[1].x, 2);
    }
    // The colour number is 0x00BBGGRR and its top byte is ignored.
    QImage blue(1, 1, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 255));
    // Read as 0x00BBGGRR, 0xAAFF0000 has blue 0xFF and matches the blue pixel; 0x0000FF is red and
    // matches nothing.
    EXPECT_EQ(runsOf(blue, qint32(0xAAFF0000)).size(), 1u);
    EXPECT_TRUE(runsOf(blue, 0x0000FF).empty());
}

TEST(RegionScan, PaddingBytesNeverCountAsPixels)
{
    // Width 5 rows carry one padding byte; fill the padding with bytes of the key colour.
    const QImage img = scattered(5, 7, 30, 11);
    cDIBSection dib;
    dib.CreateFromPicture(img);
    // Five pixels take 15 bytes, so byte 15 of each 16-byte row is padding.
    ASSERT_EQ(dib.BytesPerScanLine(), 16);
    const QRegion before = regionFromColumnRuns(5, 7, transparentColumnRuns(dib, 0xFF00FF));
    for (int row = 0; row < 7; ++row)
        dib.DIBSectionBitsPtr()[row * 16 + 15] = 0xFF;
    const QRegion after = regionFromColumnRuns(5, 7, transparentColumnRuns(dib, 0xFF00FF));
    EXPECT_TRUE(sameArea(before, after));
    EXPECT_TRUE(sameArea(after, pixelRegion(img, kMagenta)));
}

TEST(RegionScan, AssembledRegionEqualsTheExclusiveOrOfEveryRun)
{
    struct Case
    {
        int w;
        int h;
        int percent;
    };
    const Case cases[] = {{1, 1, 50},  {1, 9, 50},   {9, 1, 50},   {5, 5, 0},
                          {5, 5, 100}, {13, 11, 10}, {31, 17, 50}, {40, 30, 90}};
    // Incremented before each use, so the cases get seeds 2, 3 and so on in order, and every
    // picture can be reproduced.
    quint32 seed = 1;
    for (const Case &c : cases) {
        const QImage img = scattered(c.w, c.h, c.percent, ++seed);
        const std::vector<ColumnRun> runs = runsOf(img);
        const QRegion region = regionFromColumnRuns(c.w, c.h, runs);
        // literalXorRegion builds a reference from the same runs; the assembled region must equal
        // both it and the per-pixel region.
        EXPECT_TRUE(sameArea(region, literalXorRegion(c.w, c.h, runs))) << c.w << "x" << c.h;
        EXPECT_TRUE(sameArea(region, pixelRegion(img, kMagenta))) << c.w << "x" << c.h;
    }
}

TEST(RegionScan, EmptySectionBuildsNoRegion)
{
    cDIBSection dib;
    QRegion region(0, 0, 5, 5);
    // The region passed in is emptied, even though it started as 5×5.
    EXPECT_FALSE(buildColourKeyRegion(dib, 0xFF00FF, &region));
    EXPECT_TRUE(region.isEmpty());
    EXPECT_TRUE(transparentColumnRuns(dib, 0xFF00FF).empty());
    // Runs outside the rectangle are refused rather than written out of bounds.
    EXPECT_TRUE(sameArea(regionFromColumnRuns(2, 2, {{5, 0, 1}}), QRegion(0, 0, 2, 2)));
}
