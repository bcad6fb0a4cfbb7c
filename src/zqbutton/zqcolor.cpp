/*
 * Turns stored colour numbers into QColors and back, and blends two colours. A number is -1 for no
 * colour, a system colour with the top bit set whose low byte picks a palette role through
 * systemColour, or packed RGB with red in the low byte. zqColorToNumber only ever produces the
 * packed RGB form.
 */
#include "zqcolor.h"

#include <QPalette>

namespace {

// Maps a system colour index onto a role of the given palette. Several indices share a role, and
// any index without a case, such as 25, gets the Button colour.
QColor systemColour(int index, const QPalette &pal)
{
    switch (index) {
    case 1:
    case 4:
    case 30:
        return pal.color(QPalette::Window); // desktop, menu, menu bar
    case 2:
    case 13:
    case 27:
    case 29:
        return pal.color(QPalette::Highlight);
    case 3:
    case 12:
        return pal.color(QPalette::Mid);
    case 5:
        return pal.color(QPalette::Base);
    case 6:
        return pal.color(QPalette::Shadow);
    case 7:
        return pal.color(QPalette::WindowText);
    case 8:
        return pal.color(QPalette::Text);
    case 9:
    case 14:
        return pal.color(QPalette::HighlightedText);
    case 0:
    case 10:
    case 11:
    case 15:
        return pal.color(QPalette::Button);
    case 16:
        return pal.color(QPalette::Dark);
    case 17:
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return pal.color(QPalette::ButtonText);
    case 19:
        return pal.color(QPalette::Disabled, QPalette::WindowText);
    case 20:
        return pal.color(QPalette::Light);
    case 21:
        return pal.color(QPalette::Shadow);
    case 22:
        return pal.color(QPalette::Midlight);
    case 23:
        return pal.color(QPalette::ToolTipText);
    case 24:
        return pal.color(QPalette::ToolTipBase);
    case 26:
        return pal.color(QPalette::Link);
    default:
        return pal.color(QPalette::Button);
    }
}

} // namespace

QColor zqColorFromNumber(qint32 value, const QPalette &palette)
{
    // This is tested before the top bit, because -1 has that bit set and would otherwise read as
    // system index 0xFF.
    if (value == -1)
        return QColor();
    const quint32 bits = quint32(value);
    if (bits & 0x80000000u)
        return systemColour(int(bits & 0xFFu), palette);
    // Red is the low byte, so 0x00FF8040 gives red 64, green 128 and blue 255.
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

qint32 zqColorToNumber(const QColor &color)
{
    // Alpha is dropped and the top byte stays 0, so the result is never -1 or a system colour.
    return qint32(color.red() | (color.green() << 8) | (color.blue() << 16));
}

QColor zqMix(const QColor &a, const QColor &b, qreal t)
{
    // t 0 gives a, t 1 gives b, and t 0.5 gives the midpoint of every channel, alpha included.
    const auto lerp = [t](float x, float y) { return x + (y - x) * float(t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}
