#include "collagelayout.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {
const QColor kBackground(250, 250, 250);
const QColor kTileColour(233, 237, 244);
const QColor kTitleColour(59, 89, 153);
// A turned square photo with its white frame reaches about 11 px past its tile.
constexpr int kOverhang = 16;
} // namespace

CollageLayout::CollageLayout(int count, const QString &title) : m_count(count)
{
    const int places = qMax(1, count);
    m_columns = qMax(1, int(std::ceil(std::sqrt(double(places)))));
    m_rows = (places + m_columns - 1) / m_columns;
    QFont font;
    font.setPointSize(16);
    font.setBold(true);
    // Wide enough for the album's title too: a collage of few photos is narrower than its title.
    const int titleWidth = QFontMetrics(font).horizontalAdvance(title) + 2 * kGap;
    m_size = QSize(qMax(kGap + m_columns * (kTile + kGap), titleWidth), kTitleHeight + m_rows * (kTile + kGap) + kGap);
    m_title = QImage(m_size.width(), kTitleHeight, QImage::Format_RGB32);
    m_title.fill(kBackground);
    QPainter painter(&m_title);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setPen(kTitleColour);
    painter.drawText(QRect(kGap, 0, m_size.width() - 2 * kGap, kTitleHeight), Qt::AlignVCenter | Qt::AlignLeft, title);
}

QRect CollageLayout::tile(int index) const
{
    return QRect(kGap + (index % m_columns) * (kTile + kGap), kTitleHeight + (index / m_columns) * (kTile + kGap),
                 kTile, kTile);
}

QRect CollageLayout::reach(int index) const
{
    return tile(index).adjusted(-kOverhang, -kOverhang, kOverhang, kOverhang);
}

int CollageLayout::tilesAbove(int y) const
{
    if (y <= kTitleHeight - kOverhang)
        return 0;
    const int lastRow = qMin(m_rows - 1, (y - 1 - kTitleHeight + kOverhang) / (kTile + kGap));
    return qMin(m_count, (lastRow + 1) * m_columns);
}

void CollageLayout::paint(QPainter &painter, const QRect &area, const std::function<QImage(int)> &picture) const
{
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, kBackground);
    if (area.top() < kTitleHeight)
        painter.drawImage(QPoint(0, 0), m_title);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the rows and columns whose tiles can reach the area, in the order the whole picture is
    // drawn, so that overlapping corners come out the same.
    const int step = kTile + kGap;
    const int firstRow = qMax(0, (area.top() - kTitleHeight - kOverhang) / step);
    const int lastRow = qMin(m_rows - 1, (area.bottom() - kTitleHeight + kOverhang) / step);
    const int firstColumn = qMax(0, (area.left() - kGap - kOverhang) / step);
    const int lastColumn = qMin(m_columns - 1, (area.right() - kGap + kOverhang) / step);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int i = row * m_columns + column;
            if (i >= m_count)
                break;
            const QRect place = tile(i);
            painter.fillRect(place, kTileColour);
            const QImage image = picture(i);
            if (image.isNull())
                continue;
            // Slightly turned, as photos laid on a table.
            painter.save();
            painter.translate(place.center());
            painter.rotate((i % 2 ? 1 : -1) * (1.5 + (i % 3)));
            const QRect target(-image.width() / 2, -image.height() / 2, image.width(), image.height());
            painter.fillRect(target.adjusted(-4, -4, 4, 4), Qt::white);
            painter.drawImage(target, image);
            painter.restore();
        }
    }
    painter.restore();
}
