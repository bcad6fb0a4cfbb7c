/*
 * Draws placeholder photos and profile pictures with QPainter, encodes them as JPEG and serves
 * them through two cache levels. photo() and profile() build a key from the id and the size letter
 * and pass a drawing lambda to cached(). cached() tries the in-memory QCache first, then a file in
 * the fingerprinted directory, and draws only when both miss. The disk keeps the pictures
 * unpadded, while memory keeps the padded bytes that are actually served.
 */
#include "imagemaker.h"

#include "servicedatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QSaveFile>

// The pictures are compiled into this static library; make sure they are registered.
static void initResources()
{
    Q_INIT_RESOURCE(service);
}

namespace {

// Sizes come from the big photo's dimensions. 's' and 't' fit it inside 130 or 75 px and keep the
// aspect ratio, so 800x600 becomes 130x97 or 75x56. 'q' is always 50x50, and any other letter
// gives the full size.
QSize photoSize(const PhotoFacts &facts, char letter)
{
    const QSize big(facts.bigWidth, facts.bigHeight);
    switch (letter) {
    case 's':
        return big.scaled(130, 130, Qt::KeepAspectRatio);
    case 't':
        return big.scaled(75, 75, Qt::KeepAspectRatio);
    case 'q':
        return QSize(50, 50);
    default:
        return big;
    }
}

int profileSize(char letter)
{
    return letter == 'n' ? 200 : letter == 's' ? 100 : 50;
}

// The text is drawn twice: first a translucent black copy, offset by a sixteenth of the pixel size
// (at least 1 px), as a shadow, then white on top. This keeps it readable on any background. The
// font never goes below 8 px.
void drawLines(QPainter &painter, const QRect &area, const QStringList &lines, int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qMax(8, pixelSize));
    font.setBold(true);
    painter.setFont(font);
    const QString text = lines.join(QLatin1Char('\n'));
    painter.setPen(QColor(0, 0, 0, 110));
    painter.drawText(area.translated(qMax(1, pixelSize / 16), qMax(1, pixelSize / 16)), Qt::AlignCenter, text);
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, text);
}

} // namespace

QImage drawPhoto(const PhotoFacts &facts, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // One hue per album, a different light per photo: albums are told apart at a glance.
    const int hue = int((facts.albumNumber * 47) % 360);
    const int light = 110 + (facts.position * 37) % 90;
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor::fromHsl(hue, 150, qMin(235, light + 60)));
    sky.setColorAt(1, QColor::fromHsl(hue, 170, light));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsl((hue + 40) % 360, 200, 200, 200));
    const int sun = qMax(4, qMin(width, height) / 5);
    painter.drawEllipse(QPoint(width * (1 + facts.position % 4) / 6, height / 4), sun, sun);
    painter.setBrush(QColor::fromHsl((hue + 180) % 360, 90, qMax(40, light - 60)));
    painter.drawEllipse(QRect(-width / 4, height * 2 / 3, width * 3 / 2, height));

    QStringList lines;
    const bool tiny = width < 100;
    // Position 0 stands for an album without photos. Widths under 100 px get the short "A3" / "P2"
    // labels.
    if (facts.position == 0)
        lines = tiny ? QStringList{QStringLiteral("A%1").arg(facts.albumNumber), QStringLiteral("-")}
                     : QStringList{QStringLiteral("Album %1").arg(facts.albumNumber), QStringLiteral("no photos")};
    else
        lines =
            tiny ? QStringList{QStringLiteral("A%1").arg(facts.albumNumber), QStringLiteral("P%1").arg(facts.position)}
                 : QStringList{QStringLiteral("Album %1").arg(facts.albumNumber),
                               QStringLiteral("Photo %1 of %2").arg(facts.position).arg(facts.photoCount)};
    drawLines(painter, image.rect(), lines, tiny ? height / 4 : qMin(width / 9, height / 6));
    return image;
}

QImage drawProfile(qint64 id, const QString &label, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    image.fill(QColor::fromHsl(int(id % 360), 120, 150));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.drawEllipse(QPoint(size / 2, size * 2 / 5), size / 5, size / 5);
    painter.drawEllipse(QRect(size / 5, size * 7 / 10, size * 3 / 5, size * 3 / 5));
    drawLines(painter, image.rect(), {label}, size / 3);
    return image;
}

QByteArray encodeJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

QByteArray padJpeg(const QByteArray &jpeg, qint64 bytes)
{
    constexpr qint64 kSegmentMax = 4 + 65533; // marker, length field, the most a length allows
    const qint64 padding = bytes - jpeg.size();
    if (padding < 4 || !jpeg.startsWith("\xFF\xD8"))
        return jpeg;
    // After the JFIF header when there is one: readers expect it right after the start marker.
    qsizetype at = 2;
    // The APP0 segment's two-byte big-endian length counts itself but not its marker, so the
    // segment ends at 4 + length. qMin keeps a corrupt length from pointing past the data.
    if (jpeg.size() >= 6 && jpeg.at(2) == '\xFF' && jpeg.at(3) == '\xE0')
        at = qMin<qsizetype>(jpeg.size(), 4 + ((uchar(jpeg.at(4)) << 8) | uchar(jpeg.at(5))));
    // Even segments, each between 4 and kSegmentMax bytes, that add up to the padding exactly.
    const qint64 count = (padding + kSegmentMax - 1) / kSegmentMax;
    QByteArray out;
    out.reserve(bytes);
    out.append(jpeg.constData(), at);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 size = padding / count + (i < padding % count ? 1 : 0);
        const qint64 length = size - 2;
        out.append("\xFF\xFE", 2);
        out.append(char(length >> 8));
        out.append(char(length & 0xFF));
        out.append(qsizetype(size - 4), ' ');
    }
    out.append(jpeg.constData() + at, jpeg.size() - at);
    return out;
}

ImageMaker::ImageMaker(const QString &cacheDir, const QByteArray &fingerprint, qint64 bigPhotoBytes)
    : m_bigPhotoBytes(bigPhotoBytes), m_memory(128 * 1024)
{
    initResources();
    // The fingerprint is part of the directory name, so each data set reads and writes its own
    // subdirectory.
    if (!cacheDir.isEmpty())
        m_dir = cacheDir + QStringLiteral("/v1-") + QString::fromLatin1(fingerprint);
}

bool ImageMaker::isPhotoLetter(char letter)
{
    return letter == 'n' || letter == 'o' || letter == 's' || letter == 't' || letter == 'q';
}

bool ImageMaker::isProfileLetter(char letter)
{
    return letter == 'n' || letter == 's' || letter == 't' || letter == 'q';
}

template <typename Render>
QByteArray ImageMaker::cached(const QString &key, qint64 padTo, Render render)
{
    if (const QByteArray *kept = m_memory.object(key))
        return *kept;
    const QString path = m_dir.isEmpty() ? QString() : m_dir + QLatin1Char('/') + key;
    QByteArray bytes;
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    // An empty or unreadable cache file counts as a miss, and the picture is drawn again. A failed
    // write only increments m_cacheFailures; the drawn bytes are still returned.
    if (bytes.isEmpty()) {
        bytes = encodeJpeg(render());
        if (!path.isEmpty()) {
            QSaveFile file(path);
            if (!QDir().mkpath(m_dir) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
                || !file.commit())
                ++m_cacheFailures;
        }
    }
    // The disk holds the pictures as drawn, whatever size they are served at.
    bytes = padJpeg(bytes, padTo);
    // The cost is the size in KiB plus one, so against the 128 * 1024 limit the cache holds
    // roughly 128 MiB of served bytes.
    m_memory.insert(key, new QByteArray(bytes), int(bytes.size() / 1024 + 1));
    return bytes;
}

QByteArray ImageMaker::photo(qint64 objectId, char letter, const PhotoFacts &facts)
{
    const QSize size = photoSize(facts, letter);
    // Only 'n' and 'o' are padded. The other letters pass 0, which padJpeg returns unchanged.
    const bool big = letter == 'n' || letter == 'o';
    return cached(QStringLiteral("p%1_%2.jpg").arg(objectId).arg(QLatin1Char(letter)), big ? m_bigPhotoBytes : 0,
                  [&] { return drawPhoto(facts, size.width(), size.height()); });
}

QByteArray ImageMaker::profile(qint64 id, char letter, const QString &label)
{
    return cached(QStringLiteral("u%1_%2.jpg").arg(id).arg(QLatin1Char(letter)), 0,
                  [&] { return drawProfile(id, label, profileSize(letter)); });
}

QByteArray ImageMaker::silhouetteGif()
{
    QFile file(QStringLiteral(":/kivra-service/silhouette.gif"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ImageMaker::shareIconPng()
{
    QFile file(QStringLiteral(":/kivra-service/share-icon.png"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
