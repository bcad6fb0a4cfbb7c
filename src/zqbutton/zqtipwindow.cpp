/*
 * Draws a tooltip window, either a plain bordered rectangle or a rounded balloon with a triangular
 * pointer. Each setter stores content and calls relayout, which sizes the window from bodySize
 * and, for balloons, masks it to the outline. showAt chooses the screen, the pointer direction and
 * the position, then relayouts, because the outline depends on m_pointsUp and m_stemX. paintEvent
 * fills and strokes that same outline, then lays out the title row and the wrapped text inside the
 * margins.
 */
#include "zqtipwindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

namespace {

// The title icon is drawn as a 16 px square.
constexpr int kIcon = 16;
constexpr int kWrapWidth = 320;
// For balloons the pointer adds this height to the window, above or below the body.
constexpr int kStemHeight = 14;
constexpr int kStemWidth = 18;
// This radius also sets how far the pointer's base sits inside the body and how close the pointer
// may come to a corner.
constexpr qreal kBalloonRadius = 8;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont titleFont()
{
    QFont f = QToolTip::font();
    f.setBold(true);
    return f;
}

QStyle::StandardPixmap iconPixmap(int icon)
{
    // Any value other than 2 or 3, 1 included, gives the information icon. Callers check for 0
    // first, so 0 draws no icon.
    return icon == 2   ? QStyle::SP_MessageBoxWarning
           : icon == 3 ? QStyle::SP_MessageBoxCritical
                       : QStyle::SP_MessageBoxInformation;
}

} // namespace

// The window is a parentless, frameless ToolTip window that never takes focus, and it starts with
// the platform tooltip palette and font.
zqTipWindow::zqTipWindow(bool balloon)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_balloon(balloon)
{
    setObjectName(QStringLiteral("clsTooltipWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    relayout();
}

void zqTipWindow::setTitle(const QString &title, int icon)
{
    m_title = title;
    m_icon = icon;
    relayout();
}

void zqTipWindow::setText(const QString &text)
{
    m_text = text;
    relayout();
}

void zqTipWindow::setColours(const QColor &fore, const QColor &back)
{
    QPalette pal = QToolTip::palette();
    if (fore.isValid()) {
        pal.setColor(QPalette::ToolTipText, fore);
        pal.setColor(QPalette::WindowText, fore);
    }
    if (back.isValid()) {
        pal.setColor(QPalette::ToolTipBase, back);
        pal.setColor(QPalette::Window, back);
    }
    setPalette(pal);
    update();
}

QSize zqTipWindow::bodySize() const
{
    // These margins must match the ones in paintEvent, or the text would be clipped.
    const int margin = m_balloon ? 10 : 5;
    const QFontMetrics textFm(font());
    const QFontMetrics titleFm(titleFont());
    QSize title;
    if (!m_title.isEmpty() || m_icon != 0)
        title = QSize((m_icon ? kIcon + (m_title.isEmpty() ? 0 : 6) : 0) + titleFm.horizontalAdvance(m_title),
                      titleRowHeight());
    const QSize text =
        m_text.isEmpty() ? QSize() : textFm.boundingRect(QRect(0, 0, kWrapWidth, 10000), kTextFlags, m_text).size();
    // The 4 px gap appears only when both a title and text are present, as in paintEvent. A
    // rectangle with a 50×16 title and 200×30 text comes to 210×60.
    const int gap = !title.isEmpty() && !text.isEmpty() ? 4 : 0;
    return QSize(2 * margin + qMax(title.width(), text.width()),
                 2 * margin + qMax(0, title.height()) + gap + text.height());
}

int zqTipWindow::titleRowHeight() const
{
    return qMax(m_icon ? kIcon : 0, m_title.isEmpty() ? 0 : QFontMetrics(titleFont()).height());
}

QRect zqTipWindow::bodyRect() const
{
    const QSize body = bodySize();
    // A balloon pointing up keeps its pointer strip above the body, so the body starts 14 px down.
    const int top = m_balloon && m_pointsUp ? kStemHeight : 0;
    return QRect(QPoint(0, top), body);
}

QPainterPath zqTipWindow::outline(qreal inset) const
{
    const QRectF body = QRectF(bodyRect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    if (!m_balloon) {
        path.addRect(body);
        return path;
    }
    path.addRoundedRect(body, kBalloonRadius, kBalloonRadius);
    // The pointer: a slanted triangle whose upright edge ends in the anchor point.
    const qreal x = m_stemX + inset;
    // The pointer's base starts half a corner radius inside the body, so the union overlaps the
    // rounded rect and leaves no notch.
    const qreal edge = m_pointsUp ? body.top() + kBalloonRadius / 2 : body.bottom() - kBalloonRadius / 2;
    // The tip reaches the top or the bottom edge of the window, pulled in by the inset.
    const qreal tip = m_pointsUp ? inset : height() - inset;
    QPainterPath stem;
    stem.moveTo(x, edge);
    stem.lineTo(x, tip);
    stem.lineTo(x + kStemWidth, edge);
    stem.closeSubpath();
    // The union gives one path that serves the fill, the stroke and the mask.
    return path.united(stem).simplified();
}

void zqTipWindow::relayout()
{
    const QSize body = bodySize();
    resize(body.width(), body.height() + (m_balloon ? kStemHeight : 0));
    if (m_balloon)
        setMask(QRegion(outline(0).toFillPolygon().toPolygon(), Qt::WindingFill));
    update();
}

void zqTipWindow::showAt(const QPoint &anchor, bool centred)
{
    QScreen *screen = QGuiApplication::screenAt(anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(anchor, QSize(1, 1));
    const QSize body = bodySize();
    const int fullHeight = body.height() + (m_balloon ? kStemHeight : 0);
    // The pointer points up when the whole window fits below the anchor. With the available bottom
    // at 1079, an anchor at y 1000 and a height of 74, 1074 ≤ 1080 holds, so it points up.
    m_pointsUp = anchor.y() + fullHeight <= avail.bottom() + 1;

    // A balloon that isn't centred starts 24 px left of the anchor, so its pointer lands 24 px in.
    int x = centred ? anchor.x() - body.width() / 2 : anchor.x() - (m_balloon ? 24 : 0);
    // The clamp keeps the body on screen; when the body is wider than the screen, qMax lets the
    // left edge win.
    x = qBound(avail.left(), x, qMax(avail.left(), avail.right() + 1 - body.width()));
    // When pointing down, the window sits above the anchor, and a plain rectangle sits 20 px
    // higher still.
    int y = m_pointsUp ? anchor.y() : anchor.y() - fullHeight - (m_balloon ? 0 : 20);
    y = qMax(avail.top(), y);
    // The pointer's x inside the window is kept between 10 and width − 28, away from the corners.
    // At width 200 an anchor 195 px in gives 172.
    m_stemX = qBound(int(kBalloonRadius) + 2, anchor.x() - x,
                     qMax(int(kBalloonRadius) + 2, body.width() - int(kBalloonRadius) - 2 - kStemWidth));
    // relayout must come after m_pointsUp and m_stemX are set, because the mask and the size
    // depend on them.
    relayout();
    move(x, y);
    show();
    raise();
}

void zqTipWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor back = palette().color(QPalette::ToolTipBase);
    const QColor fore = palette().color(QPalette::ToolTipText);
    // The 0.5 inset puts the 1 px pen on pixel centres, so the border stays inside the mask.
    const QPainterPath shape = outline(0.5);
    p.fillPath(shape, back);
    QColor border = fore;
    // The border is the text colour at alpha 150 of 255.
    border.setAlpha(150);
    p.setPen(QPen(border, 1));
    p.drawPath(shape);

    const int margin = m_balloon ? 10 : 5;
    const QRect content = bodyRect().adjusted(margin, margin, -margin, -margin);
    int y = content.top();
    if (!m_title.isEmpty() || m_icon != 0) {
        int x = content.left();
        const int rowHeight = titleRowHeight();
        if (m_icon != 0) {
            const QIcon icon = style()->standardIcon(iconPixmap(m_icon), nullptr, this);
            // The icon is centred vertically in the title row.
            icon.paint(&p, QRect(x, y + (rowHeight - kIcon) / 2, kIcon, kIcon));
            x += kIcon + 6;
        }
        p.setPen(fore);
        p.setFont(titleFont());
        p.drawText(QRect(x, y, content.right() - x + 1, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, m_title);
        y += rowHeight + 4;
    }
    if (!m_text.isEmpty()) {
        p.setPen(fore);
        p.setFont(font());
        // This uses the same content rect as bodySize, so wrapped text fits the height measured
        // there.
        p.drawText(QRect(content.left(), y, content.width(), content.bottom() - y + 1), kTextFlags, m_text);
    }
}

void zqTipWindow::mousePressEvent(QMouseEvent *)
{
    // Any click hides the tip; the window is not deleted.
    hide();
}
