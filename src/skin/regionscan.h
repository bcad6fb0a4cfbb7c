#pragma once

#include <QRegion>

#include <vector>

class cDIBSection;

// A vertical run of transparent pixels in one column: rows [top, bottom) of column x, in picture
// rows counted from the top.
struct ColumnRun
{
    qint32 x = 0;
    qint32 top = 0;
    qint32 bottom = 0;
    friend bool operator==(const ColumnRun &, const ColumnRun &) = default;
};

// Every run of pixels of the transparent colour (0x00BBGGRR, top byte ignored), column by column:
// a run opens at the first transparent pixel walking down a column, closes at the next opaque one,
// and a run still open at the bottom ends at the height. Only exact matches count; row padding is
// never read as pixels. One pass over the bytes in memory order; empty for an empty section.
std::vector<ColumnRun> transparentColumnRuns(const cDIBSection &dib, qint32 lTransColor);

// The rectangle (0, 0, width, height) less every run. The runs must lie inside it and not overlap
// (as transparentColumnRuns gives them). Built as banded row runs handed to QRegion at once, so the
// cost follows the number of runs and rows, never a union per rectangle.
QRegion regionFromColumnRuns(qint32 width, qint32 height, const std::vector<ColumnRun> &runs);

// Both steps: the section's rectangle less every pixel of the colour. False (and an empty region)
// for an empty section.
bool buildColourKeyRegion(const cDIBSection &dib, qint32 lTransColor, QRegion *region);
