#include "jpegtile.h"

#include <QPainter>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

constexpr long kMostDecoderBytes = 256L * 1024 * 1024;
// Even an eighth of a photo larger than this is no photo (64 MB as RGB32).
constexpr qint64 kMostDecodedPixels = 16LL * 1024 * 1024;

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the setjmp of the step that failed.
struct Failure
{
    jpeg_error_mgr manager{};
    std::jmp_buf back{};
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Failure *>(info->err)->back, 1);
}

// Warnings (a photo cut short, say) still give a picture, as Qt's reader does; nothing to print.
void quiet(j_common_ptr /*info*/)
{}

// The decoder, destroyed whatever step failed. The steps below hold no C++ objects of their own,
// so that jumping out of them skips no destructor.
class Decoder
{
public:
    Decoder()
    {
        m_info.err = jpeg_std_error(&m_failure.manager);
        m_failure.manager.error_exit = jumpBack;
        m_failure.manager.output_message = quiet;
    }
    ~Decoder()
    {
        if (m_created)
            jpeg_destroy_decompress(&m_info);
    }
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // Reads the header and starts decoding at the eighths of the size that are the smallest still
    // at least `side` on the longer edge; false when the bytes are no JPEG this reads.
    bool start(const QByteArray &photo, int side)
    {
        if (setjmp(m_failure.back))
            return false;
        jpeg_create_decompress(&m_info);
        m_created = true;
        jpeg_mem_src(&m_info, reinterpret_cast<const unsigned char *>(photo.constData()),
                     static_cast<unsigned long>(photo.size()));
        if (jpeg_read_header(&m_info, TRUE) != JPEG_HEADER_OK)
            return false;
        if (m_info.jpeg_color_space == JCS_CMYK || m_info.jpeg_color_space == JCS_YCCK)
            return false;
        // A few bytes may claim a picture of gigapixels: libjpeg then fails rather than take more
        // memory than this (a progressive photo's coefficients are held whole).
        m_info.mem->max_memory_to_use = kMostDecoderBytes;
        const unsigned longest = qMax(m_info.image_width, m_info.image_height);
        unsigned eighths = 1;
        while (eighths < 8 && longest * eighths < unsigned(side) * 8)
            ++eighths;
        m_info.scale_num = eighths;
        m_info.scale_denom = 8;
        // The fast transform and plain upsampling: what they lose is far below what the shrinking
        // to a tile keeps.
        m_info.dct_method = JDCT_IFAST;
        m_info.do_fancy_upsampling = FALSE;
        // Bytes as QImage's RGB32 holds them, opaque.
        m_info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
        return jpeg_start_decompress(&m_info) == TRUE;
    }

    int width() const { return int(m_info.output_width); }
    int height() const { return int(m_info.output_height); }

    // Decodes every row into `bits` (`stride` bytes a row); false on a fatal error.
    bool readRows(uchar *bits, qsizetype stride)
    {
        if (setjmp(m_failure.back))
            return false;
        while (m_info.output_scanline < m_info.output_height) {
            JSAMPROW row = bits + stride * qsizetype(m_info.output_scanline);
            if (jpeg_read_scanlines(&m_info, &row, 1) != 1)
                return false;
        }
        jpeg_finish_decompress(&m_info);
        return true;
    }

private:
    jpeg_decompress_struct m_info{};
    Failure m_failure;
    bool m_created = false;
};

// The encoder, the same way round: destroyed whatever step failed, its output freed.
class Encoder
{
public:
    Encoder()
    {
        m_info.err = jpeg_std_error(&m_failure.manager);
        m_failure.manager.error_exit = jumpBack;
        m_failure.manager.output_message = quiet;
    }
    ~Encoder()
    {
        if (m_created)
            jpeg_destroy_compress(&m_info);
        std::free(m_out);
    }
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    // Compresses `height` rows of `width` RGB32 pixels at `bits`, `stride` bytes apart.
    bool encode(const uchar *bits, qsizetype stride, int width, int height, int quality)
    {
        if (setjmp(m_failure.back))
            return false;
        jpeg_create_compress(&m_info);
        m_created = true;
        jpeg_mem_dest(&m_info, &m_out, &m_size);
        m_info.image_width = JDIMENSION(width);
        m_info.image_height = JDIMENSION(height);
        m_info.input_components = 4;
        m_info.in_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        jpeg_set_defaults(&m_info);
        jpeg_set_quality(&m_info, quality, TRUE);
        jpeg_start_compress(&m_info, TRUE);
        while (m_info.next_scanline < m_info.image_height) {
            // libjpeg only reads the rows it is given.
            auto *row = const_cast<JSAMPROW>(bits + stride * qsizetype(m_info.next_scanline));
            jpeg_write_scanlines(&m_info, &row, 1);
        }
        jpeg_finish_compress(&m_info);
        return true;
    }

    QByteArray bytes() const { return QByteArray(reinterpret_cast<const char *>(m_out), qsizetype(m_size)); }

private:
    jpeg_compress_struct m_info{};
    Failure m_failure;
    unsigned char *m_out = nullptr;
    unsigned long m_size = 0;
    bool m_created = false;
};

} // namespace

QByteArray EncodeTileJpeg(const QImage &tile, int quality)
{
    if (tile.isNull() || tile.format() != QImage::Format_RGB32)
        return {};
    Encoder encoder;
    if (!encoder.encode(tile.constBits(), tile.bytesPerLine(), tile.width(), tile.height(), quality))
        return {};
    return encoder.bytes();
}

QImage DecodeJpegForTile(const QByteArray &photo, int side)
{
    Decoder decoder;
    if (side <= 0 || !decoder.start(photo, side) || decoder.width() <= 0 || decoder.height() <= 0
        || qint64(decoder.width()) * decoder.height() > kMostDecodedPixels)
        return {};
    QImage decoded(decoder.width(), decoder.height(), QImage::Format_RGB32);
    if (decoded.isNull() || !decoder.readRows(decoded.bits(), decoded.bytesPerLine()))
        return {};
    const QSize fitted = decoded.size().scaled(side, side, Qt::KeepAspectRatio);
    if (fitted == decoded.size())
        return decoded;
    // Down by less than half, or up: a bilinear step is smooth enough and costs a fraction of an
    // area-averaging scale. A photo so large that even an eighth is twice the tile takes the
    // averaging scale, which does not alias.
    if (fitted.width() * 2 < decoded.width())
        return decoded.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage tile(fitted, QImage::Format_RGB32);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(QPoint(0, 0), fitted), decoded);
    return tile;
}
