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

    // The same picture from bands compressed apart, on as many threads as there are: `filtered`
    // is a band's rows as the PNG holds them, `compressed` what compress() made of it. Bands in
    // order, then finishParts() instead of finish(); not mixed with write().
    static QByteArray filter(const QImage &band);
    static QByteArray compress(const QByteArray &filtered);
    bool writePart(const QByteArray &filtered, const QByteArray &compressed);
    bool finishParts();
    QString errorString() const { return m_error; }

private:
    bool deflateSome(int flush);
    bool chunk(const char type[4], const QByteArray &data);
    bool put(const char *data, qsizetype size);

    QIODevice *m_device = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_rowsWritten = 0;
    std::unique_ptr<z_stream_s> m_zip;
    QByteArray m_out;
    int m_used = 0;
    quint32 m_adler = 1;
    bool m_parts = false;
    QString m_error;
};
