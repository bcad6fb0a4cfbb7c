/*
 * Loads pictures for a screen's pixel ratio and moves them in and out of saved designs. A PNG's
 * text entry under kRatioKey carries the ratio, so bytes from zqPictureToBytes come back through
 * zqPictureFromValue at the same logical size.
 */
#include "zqpicture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtMath>

namespace {

const QString kRatioKey = QStringLiteral("DevicePixelRatio");

} // namespace

QPixmap zqLoadPicture(const QString &path, qreal devicePixelRatio)
{
    const QFileInfo info(path);
    // The ratio is ceiled and capped at 3, and the loop tries down to 2. A ratio of 1.25 tries
    // @2x, 3.5 tries @3x then @2x, and 1.0 skips the loop.
    for (int ratio = qMin(3, qCeil(devicePixelRatio)); ratio >= 2; --ratio) {
        const QString variant = info.path() + QLatin1Char('/') + info.completeBaseName()
                                + QStringLiteral("@%1x.").arg(ratio) + info.suffix();
        QImage img;
        if (QFileInfo::exists(variant) && img.load(variant)) {
            img.setDevicePixelRatio(ratio);
            return QPixmap::fromImage(img);
        }
    }
    QImage img;
    if (!img.load(path))
        return QPixmap();
    // The plain file is always ratio 1, whatever the screen.
    img.setDevicePixelRatio(1.0);
    return QPixmap::fromImage(img);
}

QByteArray zqPictureToBytes(const QPixmap &picture)
{
    if (picture.isNull())
        return QByteArray();
    QImage img = picture.toImage();
    img.setText(kRatioKey, QString::number(picture.devicePixelRatio()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

QPixmap zqPictureFromValue(const QVariant &value, qreal devicePixelRatio)
{
    switch (value.typeId()) {
    case QMetaType::QPixmap:
        return value.value<QPixmap>();
    case QMetaType::QImage:
        return QPixmap::fromImage(value.value<QImage>());
    case QMetaType::QByteArray: {
        QImage img;
        if (!img.loadFromData(value.toByteArray()))
            return QPixmap();
        bool ok = false;
        // A missing, non-numeric or non-positive ratio, as from JPEG bytes, falls back to 1.0.
        const qreal ratio = img.text(kRatioKey).toDouble(&ok);
        img.setDevicePixelRatio(ok && ratio > 0 ? ratio : 1.0);
        return QPixmap::fromImage(img);
    }
    case QMetaType::QString:
        // A string is taken as a file path; an empty one gives a null picture.
        return value.toString().isEmpty() ? QPixmap() : zqLoadPicture(value.toString(), devicePixelRatio);
    default:
        return QPixmap();
    }
}
