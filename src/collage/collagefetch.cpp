#include "collagefetch.h"

#include "collagelayout.h"
#include "jpegtile.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>

namespace {
constexpr qint64 kMostPhotoBytes = 32 * 1024 * 1024;
constexpr int kRequestMs = 60000;
// Photos on the wire or being shrunk at once: enough to keep the connections busy, few enough that
// full-size photos never pile up while the shrinking lags behind.
constexpr int kInFlight = 12;
// The tiles are bilinear-scaled, a little crisper than an averaging scale: at 92 a tile the window
// redraws from its bytes still matches the saved collage as closely as 90 did before.
constexpr int kStoredQuality = 92;

// Any picture Qt reads, fitted into a square of `side` pixels.
QImage readAnyPicture(const QByteArray &photo, int side)
{
    QBuffer buffer;
    buffer.setData(photo);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Asking the reader for the small size lets a JPEG be decoded at that size, much faster.
    if (size.isValid())
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > side || image.height() > side || !size.isValid()))
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
} // namespace

CollageFetch::CollageFetch(const QList<QUrl> &addresses, QObject *parent)
    : QObject(parent), m_addresses(addresses), m_network(new QNetworkAccessManager(this))
{
    m_network->setTransferTimeout(kRequestMs);
    m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
}

CollageFetch::~CollageFetch()
{
    m_pool.clear();
    m_pool.waitForDone();
}

void CollageFetch::start()
{
    if (m_addresses.isEmpty()) {
        emit finished();
        return;
    }
    pump();
}

QByteArray CollageFetch::shrink(const QByteArray &photo, int side, QImage *picture)
{
    QImage image = photo.startsWith("\xff\xd8") ? DecodeJpegForTile(photo, side) : QImage();
    if (image.isNull())
        image = readAnyPicture(photo, side);
    if (image.isNull()) {
        *picture = QImage();
        return {};
    }
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    QByteArray stored = EncodeTileJpeg(image, kStoredQuality);
    if (stored.isEmpty()) {
        *picture = QImage();
        return {};
    }
    // The picture itself is shown and saved while it is at hand, the stored bytes' (alike at this
    // quality) later: decoding them again now would cost as much as a fifth of the photo's decoding.
    *picture = image;
    return stored;
}

void CollageFetch::pump()
{
    while (m_busy < kInFlight && m_next < m_addresses.size()) {
        const int index = m_next++;
        ++m_busy;
        QNetworkRequest request(m_addresses.at(index));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = m_network->get(request);
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            if (received > kMostPhotoBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, index] {
            reply->deleteLater();
            fetched(index, reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray());
        });
    }
}

void CollageFetch::fetched(int index, const QByteArray &body)
{
    if (body.isEmpty()) {
        done(index, {}, {});
        return;
    }
    // The destructor waits for the pool, so this object outlives every task; an answer still
    // queued when it goes is dropped with it.
    m_pool.start([this, index, body] {
        QImage picture;
        const QByteArray stored = shrink(body, CollageLayout::kTile, &picture);
        QMetaObject::invokeMethod(
            this, [this, index, picture, stored] { done(index, picture, stored); }, Qt::QueuedConnection);
    });
}

void CollageFetch::done(int index, const QImage &picture, const QByteArray &stored)
{
    --m_busy;
    if (picture.isNull())
        ++m_failed;
    else
        ++m_loaded;
    emit arrived(index, picture, stored);
    pump();
    if (isFinished())
        emit finished();
}
