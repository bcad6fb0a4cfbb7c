/*
 * Turns the key-coloured pixels of a 24-bit section into a window region in two steps. First a
 * scan records each column's vertical transparent runs. Then a sweep down the rows rebuilds a
 * row's opaque spans only where some run starts or ends. Rows with equal spans merge into one
 * band, and all bands' spans become rectangles handed to QRegion in a single setRects call.
 */
#include "skin/regionscan.h"

#include "skin/cdibsection.h"

#include <QRect>

#include <algorithm>

std::vector<ColumnRun> transparentColumnRuns(const cDIBSection &dib, qint32 lTransColor)
{
    std::vector<ColumnRun> runs;
    const uchar *bits = dib.DIBSectionBitsPtr();
    const qint32 width = dib.Width();
    const qint32 height = dib.Height();
    if (!bits || width <= 0 || height <= 0)
        return runs;
    // The key is laid out 0x00BBGGRR while the section stores blue, green, red. For example,
    // 0xFF00FF splits into red 0xFF, green 0 and blue 0xFF.
    const uchar red = uchar(lTransColor & 0xFF);
    const uchar green = uchar((lTransColor >> 8) & 0xFF);
    const uchar blue = uchar((lTransColor >> 16) & 0xFF);
    const qsizetype stride = dib.BytesPerScanLine();

    // Each column keeps its own open run, exactly as a column-by-column walk would; walking all
    // columns together row by row reads the bytes in memory order instead of striding across rows.
    std::vector<qint32> openFrom(size_t(width), -1);
    for (qint32 y = 0; y < height; ++y) {
        const uchar *row = bits + qsizetype(height - 1 - y) * stride; // first row in memory = bottom
        for (qint32 x = 0; x < width; ++x) {
            const uchar *px = row + qsizetype(x) * 3;
            const bool transparent = px[0] == blue && px[1] == green && px[2] == red;
            qint32 &from = openFrom[size_t(x)];
            if (transparent) {
                // A run opens only when none is open in this column. It closes at the first opaque
                // row, so bottom is exclusive.
                if (from < 0)
                    from = y;
            } else if (from >= 0) {
                runs.push_back({x, from, y});
                from = -1;
            }
        }
    }
    for (qint32 x = 0; x < width; ++x) {
        if (openFrom[size_t(x)] >= 0)
            runs.push_back({x, openFrom[size_t(x)], height});
    }
    return runs;
}

namespace {

using Span = std::pair<qint32, qint32>; // [left, right)

void opaqueSpans(const std::vector<uchar> &transparent, std::vector<Span> *spans)
{
    spans->clear();
    const qint32 width = qint32(transparent.size());
    qint32 x = 0;
    while (x < width) {
        while (x < width && transparent[size_t(x)])
            ++x;
        const qint32 left = x;
        while (x < width && !transparent[size_t(x)])
            ++x;
        if (x > left)
            spans->push_back({left, x});
    }
}

void emitBand(const std::vector<Span> &spans, qint32 top, qint32 bottom, std::vector<QRect> *rects)
{
    for (const Span &s : spans)
        rects->push_back(QRect(s.first, top, s.second - s.first, bottom - top));
}

// Row-indexed buckets of column numbers (counting sort), so each row's events are found in O(1).
struct RowBuckets
{
    std::vector<qint32> first; // first[y] .. first[y + 1] index into columns
    std::vector<qint32> columns;

    // This is a counting sort. Counts go into first[key + 1], prefix sums turn them into start
    // offsets, and each run's column is then placed in its bucket's next free slot. first has
    // height + 2 entries, so a key equal to height (a run ending at the bottom) still has a bucket
    // and a bucket end.
    RowBuckets(qint32 height, const std::vector<ColumnRun> &runs, bool byTop)
        : first(size_t(height) + 2, 0), columns(runs.size())
    {
        for (const ColumnRun &r : runs)
            ++first[size_t(byTop ? r.top : r.bottom) + 1];
        for (size_t i = 1; i < first.size(); ++i)
            first[i] += first[i - 1];
        std::vector<qint32> fill(first.begin(), first.end() - 1);
        for (const ColumnRun &r : runs)
            columns[size_t(fill[size_t(byTop ? r.top : r.bottom)]++)] = r.x;
    }
    bool any(qint32 y) const { return first[size_t(y) + 1] > first[size_t(y)]; }
};

} // namespace

QRegion regionFromColumnRuns(qint32 width, qint32 height, const std::vector<ColumnRun> &runs)
{
    if (width <= 0 || height <= 0)
        return QRegion();
    if (runs.empty())
        return QRegion(0, 0, width, height);
    const auto outside = [&](const ColumnRun &r) {
        return r.x < 0 || r.x >= width || r.top < 0 || r.bottom > height || r.top >= r.bottom;
    };
    // A run out of bounds would index past the buckets or the transparent row, so one bad run
    // makes the whole rectangle the result.
    if (std::any_of(runs.begin(), runs.end(), outside)) {
        qWarning("regionFromColumnRuns: a run lies outside %dx%d; runs ignored", width, height);
        return QRegion(0, 0, width, height);
    }

    const RowBuckets starts(height, runs, true);
    const RowBuckets ends(height, runs, false);
    std::vector<uchar> transparent(size_t(width), 0);
    std::vector<Span> band;
    std::vector<Span> next;
    std::vector<QRect> rects;
    qint32 bandTop = 0;
    for (qint32 y = 0; y < height; ++y) {
        if (y > 0 && !starts.any(y) && !ends.any(y))
            continue; // same opaque spans as the row above
        // Ends are cleared before starts are set. Where one run ends at y and another begins at y
        // in the same column, that column stays transparent.
        for (qint32 i = ends.first[size_t(y)]; i < ends.first[size_t(y) + 1]; ++i)
            transparent[size_t(ends.columns[size_t(i)])] = 0;
        for (qint32 i = starts.first[size_t(y)]; i < starts.first[size_t(y) + 1]; ++i)
            transparent[size_t(starts.columns[size_t(i)])] = 1;
        opaqueSpans(transparent, &next);
        // Row 0 always seeds the band; a later row emits the band only when its spans differ.
        // Example: a 4 x 3 picture with run {0, 0, 1} gives spans [1,4) for row 0 and [0,4) for
        // rows 1 and 2, which makes two rectangles.
        if (y == 0) {
            band.swap(next);
        } else if (next != band) {
            emitBand(band, bandTop, y, &rects);
            bandTop = y;
            band.swap(next);
        }
    }
    // The last band runs to the bottom edge; a band with no opaque spans adds no rectangles.
    emitBand(band, bandTop, height, &rects);

    QRegion region;
    // When every pixel is transparent there are no rectangles, and the region stays empty.
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}

bool buildColourKeyRegion(const cDIBSection &dib, qint32 lTransColor, QRegion *region)
{
    *region = QRegion();
    if (dib.isEmpty())
        return false;
    *region = regionFromColumnRuns(dib.Width(), dib.Height(), transparentColumnRuns(dib, lTransColor));
    return true;
}
