#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;
class QImage;
struct z_stream_s;

// A PNG written band by band (8-bit RGB), so a collage far larger than memory can be saved: only
// one band of rows is ever held. zlib is the library Qt itself writes PNG with.
class PngStream final
{
public:
    PngStream(QIODevice *device, int width, int height);
    ~PngStream();
    PngStream(const PngStream &) = delete;
    PngStream &operator=(const PngStream &) = delete;

    // The next rows, top to bottom: `band` is as wide as the picture (RGB32).
    bool write(const QImage &band);
    // Ends the picture; false when the rows did not add up to its height or a write failed.
    bool finish();
    QString errorString() const { return m_error; }

private:
    bool deflateSome(int flush);
    bool chunk(const char type[4], const QByteArray &data);

    QIODevice *m_device = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_rowsWritten = 0;
    std::unique_ptr<z_stream_s> m_zip;
    QByteArray m_out;
    int m_used = 0;
    QString m_error;
};
