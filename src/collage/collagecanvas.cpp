/*
 * Paints the collage widget by having the layout draw only the exposed rectangle. It takes each
 * tile's picture from a QCache of decoded images bounded by cost, and decodes the stored JPEG
 * bytes again when a tile has been evicted. setPhoto records the bytes, caches the given picture
 * and repaints that tile's area.
 */
#include "collagecanvas.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
// Decoded tiles kept, in KiB: a full screen of tiles many times over.
constexpr int kDecodedKiB = 96 * 1024;

int costKiB(const QImage &image)
{
    // Cost in KiB, at least 1, so even a tiny image takes room in the cache: a 100×100 RGB32 image
    // of 40000 bytes costs 39.
    return qMax(1, int(image.sizeInBytes() / 1024));
}
} // namespace

CollageCanvas::CollageCanvas(const CollageLayout &layout, QWidget *parent)
    : QWidget(parent), m_layout(layout), m_decoded(kDecodedKiB)
{
    setObjectName(QStringLiteral("canvas"));
    m_stored.resize(layout.count());
    setFixedSize(layout.size());
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CollageCanvas::setPhoto(int index, const QImage &picture, const QByteArray &stored)
{
    if (index < 0 || index >= m_stored.size() || picture.isNull())
        return;
    m_stored[index] = stored;
    m_decoded.insert(index, new QImage(picture), costKiB(picture));
    // Qt drops the part of this that is out of sight.
    update(m_layout.reach(index));
}

QImage CollageCanvas::picture(int index)
{
    if (const QImage *cached = m_decoded.object(index))
        return *cached;
    if (m_stored.at(index).isEmpty())
        return {};
    QImage decoded = QImage::fromData(m_stored.at(index), "JPG");
    if (!decoded.isNull())
        m_decoded.insert(index, new QImage(decoded), costKiB(decoded));
    return decoded;
}

void CollageCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    m_layout.paint(painter, event->rect(), [this](int index) {
        QImage image = picture(index);
        if (!image.isNull())
            ++m_photosPainted;
        return image;
    });
}
