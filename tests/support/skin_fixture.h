#pragma once

#include "skin/cdibsection.h"
#include "skin/regionscan.h"

#include <QImage>
#include <QRandomGenerator>
#include <QRegion>

namespace skintest {

inline constexpr QRgb kMagenta = 0xFFFF00FF;

// The region by the letter: the rectangle combined by exclusive-or with every run.
inline QRegion literalXorRegion(qint32 w, qint32 h, const std::vector<ColumnRun> &runs)
{
    QRegion r(0, 0, w, h);
    for (const ColumnRun &c : runs)
        r ^= QRect(c.x, c.top, 1, c.bottom - c.top);
    return r;
}

// The region pixel by pixel straight from the picture.
inline QRegion pixelRegion(const QImage &img, QRgb key)
{
    QRegion r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != key)
                r += QRect(x, y, 1, 1);
    return r;
}

inline bool sameArea(const QRegion &a, const QRegion &b)
{
    return (a ^ b).isEmpty();
}

// A picture with about `percent` % of its pixels magenta, the rest random colours that are never
// magenta (some differ from it by one in one channel).
inline QImage scattered(int w, int h, int percent, quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage img(w, h, QImage::Format_RGB32);
    static const QRgb nearMisses[] = {0xFFFE00FF, 0xFFFF01FF, 0xFFFF00FE, 0xFF000000, 0xFFFFFFFF};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int roll = int(rng.bounded(100));
            QRgb c = roll < percent ? kMagenta : nearMisses[rng.bounded(5)];
            img.setPixel(x, y, c);
        }
    return img;
}

} // namespace skintest
