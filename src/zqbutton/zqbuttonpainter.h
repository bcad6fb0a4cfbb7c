#pragma once

#include <QFont>
#include <QPixmap>
#include <QRect>

class QPainter;
class QPalette;
class QStyle;
struct zqButtonSettings;

enum class zqLook { Up, Over, Down, Disabled };

// Border types: 0 none, 1 a single line in BorderColor, 2 raised, 3 sunken, 4 raised and lit (the
// hover look); others draw as raised. Fill types: 0 solid, 1 vertical gradient to BackColorTo,
// 2 horizontal gradient, 3 glass (lighter upper half). Picture positions relative to the caption:
// 0 above, 1 below, 2 right, 3 left, 4 centred behind it. Text alignment: 0 left, 1 right, 2 centre.
// MultiLine 0 keeps one line, otherwise the caption wraps.
struct zqPaintContext
{
    const zqButtonSettings *settings = nullptr;
    zqLook look = zqLook::Up;
    bool focused = false;
    QFont font; // the font for this look
    QStyle *style = nullptr;
};

struct zqButtonLayout
{
    QRect pictureRect; // empty: no picture
    QRect textRect;    // empty: no caption
};

// The picture shown for a look: the look's own, else the main one (greyed when disabled), with the
// mask colour cut out when MaskBitmap is set. High-DPI pictures keep their device pixel ratio.
QPixmap zqPictureFor(const zqButtonSettings &s, zqLook look, QStyle *style);

zqButtonLayout zqLayoutButton(const zqPaintContext &ctx, const QRect &bounds, const QPixmap &picture);
QSize zqButtonSizeHint(const zqButtonSettings &s, const QFont &font);

void zqPaintButton(QPainter &p, const QRect &bounds, const QPalette &palette, const zqPaintContext &ctx);
