/*
 * Cuts a window to its picture's shape. The picture is copied into a 24-bit section, the section
 * is scanned for the key colour into a region, and that region becomes the widget's mask.
 */
#include "shell/shapedwindow.h"

#include "skin/cdibsection.h"
#include "skin/regionscan.h"

#include <QImage>
#include <QTransform>
#include <QWidget>

Result<void> shapeWidgetFromPicture(QWidget *window, const QImage &picture, qint32 keyColour)
{
    if (!window)
        return Failure{QStringLiteral("No window to shape.")};
    cDIBSection dib;
    dib.CreateFromPicture(picture);
    QRegion region;
    if (!buildColourKeyRegion(dib, keyColour, &region)) {
        window->clearMask();
        return Failure{picture.isNull() ? QStringLiteral("The window picture is empty.")
                                        : QStringLiteral("The window picture of %1 x %2 pixels cannot be scanned.")
                                              .arg(picture.width())
                                              .arg(picture.height())};
    }
    // The region is in picture pixels. With a ratio of 2, a 200 x 100 picture covers 100 x 50
    // device-independent units, so the region is scaled down by half to match.
    const qreal ratio = picture.devicePixelRatio();
    if (ratio > 0 && !qFuzzyCompare(ratio, 1.0))
        region = QTransform::fromScale(1 / ratio, 1 / ratio).map(region);
    // An empty region (a picture all of the key colour) unshapes the window in Qt.
    window->setMask(region);
    return {};
}
