#include "pngstream.h"

#include <QIODevice>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

namespace {
constexpr int kChunkBytes = 1 << 20;
// Fast: a collage is mostly photos, which deflate hardly shrinks however long it tries.
constexpr int kLevel = 1;

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}
} // namespace

PngStream::PngStream(QIODevice *device, int width, int height)
    : m_device(device), m_width(width), m_height(height), m_zip(std::make_unique<z_stream_s>())
{
    *m_zip = {};
    if (deflateInit2(m_zip.get(), kLevel, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) {
        m_error = QStringLiteral("The compressor could not be started.");
        return;
    }
    m_out.resize(kChunkBytes);
    m_device->write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height));
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0)); // 8-bit RGB
    chunk("IHDR", header);
}

PngStream::~PngStream()
{
    deflateEnd(m_zip.get());
}

bool PngStream::chunk(const char type[4], const QByteArray &data)
{
    QByteArray whole = bigEndian(quint32(data.size())) + QByteArray(type, 4) + data;
    const uLong crc =
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(whole.constData() + 4), uInt(whole.size() - 4));
    whole += bigEndian(quint32(crc));
    if (m_device->write(whole) != whole.size()) {
        m_error = m_device->errorString();
        return false;
    }
    return true;
}

bool PngStream::deflateSome(int flush)
{
    for (;;) {
        m_zip->next_out = reinterpret_cast<Bytef *>(m_out.data() + m_used);
        m_zip->avail_out = uInt(m_out.size() - m_used);
        const int result = deflate(m_zip.get(), flush);
        if (result == Z_STREAM_ERROR) {
            m_error = QStringLiteral("The picture could not be compressed.");
            return false;
        }
        m_used = int(m_out.size()) - int(m_zip->avail_out);
        const bool ended = result == Z_STREAM_END;
        // Whole chunks while writing, the rest at the end.
        if (m_used == m_out.size() || (ended && m_used > 0)) {
            if (!chunk("IDAT", m_out.left(m_used)))
                return false;
            m_used = 0;
        }
        if (ended || (flush != Z_FINISH && m_zip->avail_in == 0 && m_zip->avail_out > 0))
            return true;
    }
}

bool PngStream::write(const QImage &band)
{
    if (!m_error.isEmpty())
        return false;
    const QImage rgb = band.format() == QImage::Format_RGB32 ? band : band.convertToFormat(QImage::Format_RGB32);
    QByteArray row(1 + 3 * m_width, Qt::Uninitialized);
    for (int y = 0; y < rgb.height() && m_rowsWritten < m_height; ++y, ++m_rowsWritten) {
        // Filter "Sub": each byte less its left neighbour, which photos deflate much better as.
        const QRgb *pixels = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = reinterpret_cast<uchar *>(row.data());
        *out++ = 1;
        uchar lr = 0, lg = 0, lb = 0;
        for (int x = 0; x < m_width; ++x) {
            const uchar r = uchar(qRed(pixels[x])), g = uchar(qGreen(pixels[x])), b = uchar(qBlue(pixels[x]));
            *out++ = uchar(r - lr);
            *out++ = uchar(g - lg);
            *out++ = uchar(b - lb);
            lr = r;
            lg = g;
            lb = b;
        }
        m_zip->next_in = reinterpret_cast<Bytef *>(row.data());
        m_zip->avail_in = uInt(row.size());
        if (!deflateSome(Z_NO_FLUSH))
            return false;
    }
    return true;
}

bool PngStream::finish()
{
    if (!m_error.isEmpty())
        return false;
    if (m_rowsWritten != m_height) {
        m_error = QStringLiteral("The picture lacks rows.");
        return false;
    }
    m_zip->next_in = nullptr;
    m_zip->avail_in = 0;
    return deflateSome(Z_FINISH) && chunk("IEND", {});
}
