/*
 * Manages the bytes of a bottom-up 24-bit bitmap. Create() sizes and zero-fills the buffer with
 * overflow checks, and LoadPictureBlt() copies picture rows into it, flipping their order.
 * ClearUp() returns the section to the empty state that every failure leaves behind.
 */
#include "skin/cdibsection.h"

#include <QImage>
#include <QPixmap>

#include <cstring>
#include <new>

namespace {

// Width x 3 rounded up to a multiple of 4, or -1 when that leaves the 32-bit signed range.
qint32 rowBytes(qint32 width)
{
    qint32 bytes = 0;
    if (width < 0 || qMulOverflow(width, qint32(3), &bytes) || qAddOverflow(bytes, qint32(3), &bytes))
        return -1;
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4; for example width 5
    // gives 15 + 3 = 18, masked to 16.
    return bytes & ~qint32(3);
}

} // namespace

cDIBSection::~cDIBSection()
{
    ClearUp();
}

qint32 cDIBSection::BytesPerScanLine() const
{
    return qMax(rowBytes(m_header.biWidth), qint32(0));
}

bool cDIBSection::Create(qint32 lWidth, qint32 lHeight)
{
    // Clearing first means any failure below leaves the section empty instead of holding the old
    // picture.
    ClearUp();
    if (lWidth <= 0 || lHeight <= 0)
        return false;
    const qint32 stride = rowBytes(lWidth);
    qint32 imageSize = 0;
    if (stride < 0 || qMulOverflow(stride, lHeight, &imageSize))
        return false;
    // Value-initialised so the row padding is always 0.
    m_bits.reset(new (std::nothrow) uchar[size_t(imageSize)]());
    if (!m_bits)
        return false;
    m_header.biWidth = lWidth;
    m_header.biHeight = lHeight;
    m_header.biSizeImage = imageSize;
    return true;
}

void cDIBSection::CreateFromPicture(const QImage &picThis)
{
    if (!Create(picThis.width(), picThis.height()))
        return;
    LoadPictureBlt(picThis, 0, 0, -1, -1);
}

void cDIBSection::CreateFromPicture(const QPixmap &picThis)
{
    if (picThis.isNull()) {
        ClearUp();
        return;
    }
    CreateFromPicture(picThis.toImage());
}

void cDIBSection::LoadPictureBlt(const QImage &src, qint32 lSrcLeft, qint32 lSrcTop, qint32 lSrcWidth,
                                 qint32 lSrcHeight)
{
    if (isEmpty() || src.isNull() || lSrcLeft < 0 || lSrcTop < 0)
        return;
    // The copy is clipped to the section and to what the source has right of and below the start.
    // For example, a 100-wide section, an 80-wide source and left 30 give 50 columns.
    const qint32 width = qMin(lSrcWidth < 0 ? Width() : lSrcWidth, qMin(Width(), src.width() - lSrcLeft));
    const qint32 height = qMin(lSrcHeight < 0 ? Height() : lSrcHeight, qMin(Height(), src.height() - lSrcTop));
    if (width <= 0 || height <= 0)
        return;
    const QImage bgr = src.format() == QImage::Format_BGR888
                           ? src
                           : src.copy(lSrcLeft, lSrcTop, width, height).convertToFormat(QImage::Format_BGR888);
    // A BGR888 source is read in place at the requested offset. Any other format was cropped
    // before conversion, so its copy starts at (0, 0).
    const qint32 left = src.format() == QImage::Format_BGR888 ? lSrcLeft : 0;
    const qint32 top = src.format() == QImage::Format_BGR888 ? lSrcTop : 0;
    if (bgr.isNull())
        return;
    const qint32 stride = BytesPerScanLine();
    for (qint32 y = 0; y < height; ++y) {
        // Source row y goes to section row Height() - 1 - y because the first row in memory is the
        // bottom one.
        uchar *dst = m_bits.get() + qsizetype(Height() - 1 - y) * stride;
        std::memcpy(dst, bgr.constScanLine(top + y) + qsizetype(left) * 3, size_t(width) * 3);
    }
}

void cDIBSection::ClearUp()
{
    m_bits.reset();
    m_header = BitmapInfoHeader();
}
