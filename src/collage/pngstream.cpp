#include "pngstream.h"

#include <QIODevice>
#include <QImage>
#include <QtEndian>

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <cstring>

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

QByteArray PngStream::filter(const QImage &band)
{
    const QImage rgb = band.format() == QImage::Format_RGB32 ? band : band.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    QByteArray rows(qsizetype(rgb.height()) * (1 + 3 * width), Qt::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(rows.data());
    for (int y = 0; y < rgb.height(); ++y) {
        // Filter "Sub": each byte less its left neighbour, which photos deflate much better as.
        const QRgb *pixels = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        *out++ = 1;
        uchar lr = 0, lg = 0, lb = 0;
        for (int x = 0; x < width; ++x) {
            const uchar r = uchar(qRed(pixels[x])), g = uchar(qGreen(pixels[x])), b = uchar(qBlue(pixels[x]));
            *out++ = uchar(r - lr);
            *out++ = uchar(g - lg);
            *out++ = uchar(b - lb);
            lr = r;
            lg = g;
            lb = b;
        }
    }
    return rows;
}

QByteArray PngStream::compress(const QByteArray &filtered)
{
    // Raw deflate ended on a byte boundary without a last block (a sync flush), so that the parts
    // joined are one stream; each part starts afresh, which costs photos next to nothing. ISA-L's
    // fastest level keeps nearly zlib's size at a fifth of its time.
    isal_zstream zip{};
    isal_deflate_init(&zip);
    QByteArray levelBuffer(ISAL_DEF_LVL1_DEFAULT, Qt::Uninitialized);
    zip.level = 1;
    zip.level_buf = reinterpret_cast<uint8_t *>(levelBuffer.data());
    zip.level_buf_size = uint32_t(levelBuffer.size());
    zip.end_of_stream = 0;
    zip.flush = SYNC_FLUSH;
    zip.gzip_flag = IGZIP_DEFLATE;
    zip.next_in = reinterpret_cast<uint8_t *>(const_cast<char *>(filtered.constData()));
    zip.avail_in = uint32_t(filtered.size());
    // Stored blocks at worst, with room for the headers; grown should it still not do.
    QByteArray out(filtered.size() + filtered.size() / 64 + 1024, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        zip.next_out = reinterpret_cast<uint8_t *>(out.data() + used);
        zip.avail_out = uint32_t(out.size() - used);
        if (isal_deflate(&zip) != COMP_OK)
            return {};
        used = out.size() - zip.avail_out;
        // Everything is in and flushed once the output did not fill up.
        if (zip.avail_in == 0 && zip.avail_out > 0)
            break;
        out.resize(out.size() * 2);
    }
    out.truncate(used);
    return out;
}

bool PngStream::put(const char *data, qsizetype size)
{
    while (size > 0) {
        const int part = int(qMin<qsizetype>(size, m_out.size() - m_used));
        memcpy(m_out.data() + m_used, data, size_t(part));
        m_used += part;
        data += part;
        size -= part;
        if (m_used == m_out.size()) {
            if (!chunk("IDAT", m_out))
                return false;
            m_used = 0;
        }
    }
    return true;
}

bool PngStream::writePart(const QByteArray &filtered, const QByteArray &compressed)
{
    if (!m_error.isEmpty())
        return false;
    if (compressed.isEmpty() && !filtered.isEmpty()) {
        m_error = QStringLiteral("The picture could not be compressed.");
        return false;
    }
    if (!m_parts) {
        m_parts = true;
        // The zlib header of a stream compressed fast with a 32 KB window.
        if (!put("\x78\x01", 2))
            return false;
    }
    m_adler = quint32(adler32_combine(
        m_adler,
        isal_adler32(1, reinterpret_cast<const unsigned char *>(filtered.constData()), uint64_t(filtered.size())),
        z_off_t(filtered.size())));
    m_rowsWritten += int(filtered.size() / (1 + 3 * qsizetype(m_width)));
    return put(compressed.constData(), compressed.size());
}

bool PngStream::finishParts()
{
    if (!m_error.isEmpty())
        return false;
    if (m_rowsWritten != m_height || !m_parts) {
        m_error = QStringLiteral("The picture lacks rows.");
        return false;
    }
    // An empty last block, then the check of everything uncompressed.
    char end[6] = {'\x03', '\x00'};
    qToBigEndian(m_adler, end + 2);
    if (!put(end, sizeof end))
        return false;
    if (m_used > 0 && !chunk("IDAT", m_out.left(m_used)))
        return false;
    m_used = 0;
    return chunk("IEND", {});
}

bool PngStream::write(const QImage &band)
{
    if (!m_error.isEmpty())
        return false;
    const int rows = qMin(band.height(), m_height - m_rowsWritten);
    if (rows <= 0)
        return true;
    const QByteArray filtered = filter(rows == band.height() ? band : band.copy(0, 0, band.width(), rows));
    m_rowsWritten += rows;
    m_zip->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(filtered.constData()));
    m_zip->avail_in = uInt(filtered.size());
    return deflateSome(Z_NO_FLUSH);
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
