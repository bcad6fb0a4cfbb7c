/*
 * Computes colours, fill, border, picture choice and the placement of picture and caption, and
 * paints the button in zqPaintButton. zqPaintButton picks colours for the look, fills a rounded
 * body, clips any background image to it and strokes the border chosen for the look. It then asks
 * zqPictureFor and zqLayoutButton what to draw and where, and draws the dotted focus rectangle
 * around the result. zqButtonSizeHint uses the same border, gap and Rect* insets as the layout.
 * Colour numbers go through zqColorFromNumber, and an invalid result falls back to a palette or
 * mixed colour.
 */
#include "zqbuttonpainter.h"

#include "zqbuttonsettings.h"
#include "zqcolor.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>

namespace {

constexpr int kBorder = 2; // room kept for the border inside the bounds
constexpr int kGap = 4;    // between picture and caption
constexpr qreal kRadius = 3;

int textFlags(const zqButtonSettings &s)
{
    int flags = Qt::TextShowMnemonic | Qt::AlignVCenter;
    // Any TextAlign other than 0 or 1 centres the caption.
    flags |= s.TextAlign == 0 ? Qt::AlignLeft : s.TextAlign == 1 ? Qt::AlignRight : Qt::AlignHCenter;
    if (s.MultiLine != 0)
        flags |= Qt::TextWordWrap;
    return flags;
}

// Example with available 100, start 10 and length 40: left gives 10, right gives 70, centre gives
// 40. A length wider than available gives a start before start.
int alignedStart(int available, int start, int length, qint16 textAlign)
{
    if (textAlign == 0)
        return start;
    if (textAlign == 1)
        return start + available - length;
    return start + (available - length) / 2;
}

QColor colourOr(qint32 number, const QPalette &pal, const QColor &fallback)
{
    const QColor c = zqColorFromNumber(number, pal);
    // Any number that zqColorFromNumber does not turn into a valid colour uses the fallback.
    return c.isValid() ? c : fallback;
}

struct Colours
{
    QColor back;
    QColor fore;
    QColor dark;
    QColor light;
};

// An unset override falls back to the palette. Over mixes the button colour with the highlight at
// 0.10, and Down mixes it at 0.22 and then darkens it.
Colours coloursFor(const zqPaintContext &ctx, const QPalette &pal)
{
    const zqButtonSettings &s = *ctx.settings;
    Colours c;
    const QColor up = colourOr(s.BackColor, pal, pal.color(QPalette::Button));
    const QColor text = colourOr(s.ForeColor, pal, pal.color(QPalette::ButtonText));
    const QColor accent = pal.color(QPalette::Active, QPalette::Highlight);
    c.dark = colourOr(s.LineColorDark, pal, pal.color(QPalette::Dark));
    c.light = colourOr(s.LineColorLight, pal, pal.color(QPalette::Light));
    switch (ctx.look) {
    case zqLook::Over:
        c.back = colourOr(s.BackColorOver, pal, zqMix(up, accent, 0.10));
        c.fore = colourOr(s.ForeColorOver, pal, text);
        break;
    case zqLook::Down:
        c.back = colourOr(s.DownColor, pal, zqMix(up, accent, 0.22).darker(104));
        // Down keeps the focus text colour but not the focus back colour. Disabled ignores focus
        // altogether.
        c.fore = ctx.focused ? colourOr(s.FocusForeColor, pal, text) : text;
        break;
    case zqLook::Disabled:
        c.back = up;
        c.fore = colourOr(s.DisableColor, pal, pal.color(QPalette::Disabled, QPalette::ButtonText));
        break;
    case zqLook::Up:
        c.back = ctx.focused ? colourOr(s.FocusBackColor, pal, up) : up;
        c.fore = ctx.focused ? colourOr(s.FocusForeColor, pal, text) : text;
        break;
    }
    return c;
}

qint16 borderFor(const zqButtonSettings &s, zqLook look)
{
    // Up and Disabled share BorderType.
    return look == zqLook::Down ? s.BorderDown : look == zqLook::Over ? s.BorderOver : s.BorderType;
}

void fillBody(QPainter &p, const QPainterPath &body, const QRectF &r, const zqButtonSettings &s, const QColor &back,
              const QPalette &pal)
{
    // BackColorTo falls back to back, which turns a gradient into a flat fill. Fill type 3 jumps
    // at the middle to split the lighter upper half from the rest.
    const QColor to = colourOr(s.BackColorTo, pal, back);
    switch (s.FillType) {
    case 1:
    case 2: {
        QLinearGradient g(r.topLeft(), s.FillType == 1 ? r.bottomLeft() : r.topRight());
        g.setColorAt(0, back);
        g.setColorAt(1, to);
        p.fillPath(body, g);
        break;
    }
    case 3: {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, back.lighter(112));
        g.setColorAt(0.49, back.lighter(104));
        g.setColorAt(0.5, back);
        g.setColorAt(1, back.darker(103));
        p.fillPath(body, g);
        break;
    }
    default:
        p.fillPath(body, back);
    }
}

void drawBorder(QPainter &p, const QRectF &r, qint16 type, const zqButtonSettings &s, const Colours &c,
                const QPalette &pal)
{
    if (type == 0)
        return;
    // The half-pixel inset centres the 1-pixel antialiased strokes on pixel centres so they stay
    // sharp. inner is one pixel further in, where the highlight lines run.
    const QRectF outer = r.adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF inner = r.adjusted(1.5, 1.5, -1.5, -1.5);
    const auto stroke = [&p](const QRectF &rect, const QColor &colour, qreal radius) {
        p.setPen(QPen(colour, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect, radius, radius);
    };
    const auto line = [&p](QPointF a, QPointF b, const QColor &colour) {
        p.setPen(QPen(colour, 1));
        p.drawLine(a, b);
    };
    switch (type) {
    case 1:
        stroke(outer, colourOr(s.BorderColor, pal, Qt::black), kRadius);
        break;
    case 3: // sunken: shadow along the top inside
        stroke(outer, c.dark, kRadius);
        // Inner lines stop one pixel short at each end to stay clear of the rounded corners.
        line(inner.topLeft() + QPointF(1, 0), inner.topRight() - QPointF(1, 0), zqMix(c.back, c.dark, 0.35));
        break;
    case 4: { // raised and lit
        const QColor accent = pal.color(QPalette::Active, QPalette::Highlight);
        stroke(outer, zqMix(accent, c.dark, 0.25), kRadius);
        line(inner.topLeft() + QPointF(1, 0), inner.topRight() - QPointF(1, 0), c.light);
        break;
    }
    // Type 2 and any unknown type draw raised.
    default: // raised: light top and left, soft shadow at the bottom
        stroke(outer, zqMix(c.dark, c.back, 0.15), kRadius);
        line(inner.topLeft() + QPointF(1, 0), inner.topRight() - QPointF(1, 0), c.light);
        line(inner.topLeft() + QPointF(0, 1), inner.bottomLeft() - QPointF(0, 1), c.light);
        line(inner.bottomLeft() + QPointF(1, 0), inner.bottomRight() - QPointF(1, 0), zqMix(c.back, c.dark, 0.45));
    }
}

} // namespace

QPixmap zqPictureFor(const zqButtonSettings &s, zqLook look, QStyle *style)
{
    QPixmap pm;
    switch (look) {
    case zqLook::Disabled:
        // A disabled button prefers its own picture, then a style-greyed copy of the main one.
        // Without a style it shows the main picture as it is.
        if (!s.PictureDisabled.isNull()) {
            pm = s.PictureDisabled;
        } else if (!s.Picture.isNull() && style) {
            QStyleOption opt;
            pm = style->generatedIconPixmap(QIcon::Disabled, s.Picture, &opt);
            pm.setDevicePixelRatio(s.Picture.devicePixelRatio());
        } else {
            pm = s.Picture;
        }
        break;
    case zqLook::Down:
        pm = s.PictureDown.isNull() ? s.Picture : s.PictureDown;
        break;
    case zqLook::Over:
        pm = s.PictureOver.isNull() ? s.Picture : s.PictureOver;
        break;
    case zqLook::Up:
        pm = s.Picture;
    }
    if (s.MaskBitmap && !pm.isNull()) {
        // The mask colour is resolved against a default QPalette, not the widget's palette.
        const QColor key = zqColorFromNumber(s.MaskColor, QPalette());
        pm.setMask(pm.createMaskFromColor(key, Qt::MaskInColor));
    }
    return pm;
}

zqButtonLayout zqLayoutButton(const zqPaintContext &ctx, const QRect &bounds, const QPixmap &picture)
{
    const zqButtonSettings &s = *ctx.settings;
    zqButtonLayout out;
    // Example: bounds of 100x30 at the origin with zero Rect insets give a content rectangle of
    // 96x26 at (2,2).
    QRect content =
        bounds.adjusted(kBorder + s.RectLeft, kBorder + s.RectTop, -(kBorder + s.RectRight), -(kBorder + s.RectBottom));
    // With OffsetPicture set, Down shifts picture and caption alike by one pixel.
    if (ctx.look == zqLook::Down && s.OffsetPicture)
        content.translate(1, 1);
    // The logical size is used, so a 2x picture lays out at half its pixel size.
    const QSize pic = picture.isNull() ? QSize() : picture.deviceIndependentSize().toSize();
    const bool hasText = !s.PicOnly && !s.Caption.isEmpty();
    const QPoint picOffset(s.PicXOffset, s.PicYOffset);
    const QPoint textOffset(s.TextXOffset, s.TextYOffset);

    // With only one element, or with the picture behind the caption, both are centred on the
    // content. The caption then takes the whole content rectangle.
    if (!hasText || pic.isEmpty() || s.PicPosition == 4) {
        if (!pic.isEmpty()) {
            out.pictureRect = QRect(QPoint(0, 0), pic);
            out.pictureRect.moveCenter(content.center());
            if (hasText) // behind the caption: aligned with it
                out.pictureRect.moveLeft(alignedStart(content.width(), content.left(), pic.width(), s.TextAlign));
            out.pictureRect.translate(picOffset);
        }
        if (hasText)
            out.textRect = content.translated(textOffset);
        return out;
    }

    const QFontMetrics fm(ctx.font);
    const int flags = textFlags(s);
    if (s.PicPosition == 2 || s.PicPosition == 3) { // right or left of the caption
        // Example: content 96 wide at x 2 and a 16-wide picture give room = 76. A 40-wide caption
        // makes total = 60, and centred x0 = 2 + 18 = 20. With PicPosition 3 the picture sits at
        // 20 and the caption at 40.
        const int room = qMax(0, content.width() - pic.width() - kGap);
        const QSize text = fm.boundingRect(QRect(0, 0, room, content.height()), flags, s.Caption).size();
        const int textW = qMin(text.width(), room);
        const int total = pic.width() + kGap + textW;
        const int x0 = alignedStart(content.width(), content.left(), total, s.TextAlign);
        const int picX = s.PicPosition == 3 ? x0 : x0 + textW + kGap;
        const int textX = s.PicPosition == 3 ? x0 + pic.width() + kGap : x0;
        // The picture sits one pixel below exact vertical centre.
        out.pictureRect = QRect(QPoint(picX, content.center().y() - pic.height() / 2 + 1), pic);
        out.textRect = QRect(textX, content.top(), textW, content.height());
    } else { // above or below
        const QSize text = fm.boundingRect(content, flags, s.Caption).size();
        // Caption height is clamped to what remains after the picture and gap, and the pair is
        // centred vertically. The picture's x follows TextAlign while the caption spans the full
        // width.
        const int textH = qMin(text.height(), qMax(0, content.height() - pic.height() - kGap));
        const int total = pic.height() + kGap + textH;
        const int y0 = content.top() + (content.height() - total) / 2;
        const int picY = s.PicPosition == 0 ? y0 : y0 + textH + kGap;
        const int textY = s.PicPosition == 0 ? y0 + pic.height() + kGap : y0;
        const int picX = alignedStart(content.width(), content.left(), pic.width(), s.TextAlign);
        out.pictureRect = QRect(QPoint(picX, picY), pic);
        out.textRect = QRect(content.left(), textY, content.width(), textH);
    }
    out.pictureRect.translate(picOffset);
    out.textRect.translate(textOffset);
    return out;
}

QSize zqButtonSizeHint(const zqButtonSettings &s, const QFont &font)
{
    const QFontMetrics fm(font);
    // The gap is added only when both caption and picture exist. Example: a 50x15 caption, no
    // picture, zero insets and font height 15 give width 50+4+16 = 70 and height max(27, 27) = 27.
    const QSize text = s.PicOnly || s.Caption.isEmpty() ? QSize() : fm.size(Qt::TextShowMnemonic, s.Caption);
    const QSize pic = s.Picture.isNull() ? QSize() : s.Picture.deviceIndependentSize().toSize();
    int w = text.width();
    int h = text.height();
    if (!pic.isEmpty()) {
        const bool beside = s.PicPosition == 2 || s.PicPosition == 3;
        w = beside ? w + pic.width() + (w ? kGap : 0) : qMax(w, pic.width());
        h = beside ? qMax(h, pic.height()) : h + pic.height() + (h ? kGap : 0);
    }
    return QSize(w + 2 * kBorder + 16 + s.RectLeft + s.RectRight,
                 qMax(h + 2 * kBorder + 8 + s.RectTop + s.RectBottom, fm.height() + 12));
}

void zqPaintButton(QPainter &p, const QRect &bounds, const QPalette &pal, const zqPaintContext &ctx)
{
    const zqButtonSettings &s = *ctx.settings;
    const Colours c = coloursFor(ctx, pal);
    const QRectF r(bounds);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath body;
    body.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    // BackStyle 0 leaves the body unfilled.
    if (s.BackStyle != 0)
        fillBody(p, body, r, s, c.back, pal);
    if (!s.BackImage.isNull()) {
        p.save();
        p.setClipPath(body);
        // The background image is drawn at its offset, clipped to the rounded body, above the fill
        // and beneath the border.
        p.drawPixmap(QPointF(s.ImageXOffset, s.ImageYOffset), s.BackImage);
        p.restore();
    }
    drawBorder(p, r, borderFor(s, ctx.look), s, c, pal);

    const QPixmap picture = zqPictureFor(s, ctx.look, ctx.style);
    const zqButtonLayout layout = zqLayoutButton(ctx, bounds, picture);
    if (!layout.pictureRect.isEmpty())
        p.drawPixmap(layout.pictureRect, picture);
    // drawText overwrites focusAround with the caption's bounding rectangle, so the focus
    // rectangle encloses the caption when there is one and the picture otherwise.
    QRect focusAround = layout.pictureRect;
    if (!layout.textRect.isEmpty()) {
        p.setFont(ctx.font);
        p.setPen(c.fore);
        p.drawText(layout.textRect, textFlags(s), s.Caption, &focusAround);
    }
    if (s.DrawFocus && ctx.focused && !focusAround.isEmpty()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(c.fore, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // Antialiasing is off so the dotted line stays sharp. The padded rectangle is clipped
        // inside the border so it never overlaps it.
        p.drawRect(focusAround.adjusted(-3, -1, 2, 0).intersected(bounds.adjusted(2, 2, -3, -3)));
    }
}
