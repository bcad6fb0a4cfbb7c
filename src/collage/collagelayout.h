#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

class QPainter;

// Where everything of the collage goes, fixed once the number of photos is known: the album's
// title on a strip at the top, then a square-ish grid of tiles, each photo fitted into its tile and
// slightly turned. The window and the saved picture draw through the same functions, so they look
// alike; each draws only the area asked for.
class CollageLayout final
{
public:
    static constexpr int kTile = 220; // each photo fits a square of this size
    static constexpr int kGap = 8;
    static constexpr int kTitleHeight = 48;

    CollageLayout() = default;
    CollageLayout(int count, const QString &title);

    int count() const { return m_count; }
    QSize size() const { return m_size; }
    QRect tile(int index) const;
    // The area a tile's drawing may touch (a turned photo reaches a little past its tile).
    QRect reach(int index) const;
    // How many tiles, from the first, drawing every row above `y` needs (a turned photo of the
    // next row may reach up into it).
    int tilesAbove(int y) const;
    // The title strip, drawn once with the widget fonts (the save runs where fonts are not).
    const QImage &titleStrip() const { return m_title; }

    // Paints `area` of the collage; `picture` gives a tile's photo (null for an empty tile).
    void paint(QPainter &painter, const QRect &area, const std::function<QImage(int)> &picture) const;

private:
    int m_count = 0;
    int m_columns = 1;
    int m_rows = 0;
    QSize m_size;
    QImage m_title;
};
