#pragma once

#include "zqbutton_export.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QVariant>

// Loads a picture for a screen of the given device pixel ratio: "name@2x.png" (or @3x) next to
// "name.png" is preferred on such screens and keeps its ratio, so it is drawn sharp at its logical
// size. Null when neither loads.
ZQBUTTON_EXPORT QPixmap zqLoadPicture(const QString &path, qreal devicePixelRatio);

// Pictures in a saved design: PNG bytes that remember the device pixel ratio.
ZQBUTTON_EXPORT QByteArray zqPictureToBytes(const QPixmap &picture);
// From a design value: a QPixmap, a QImage, PNG/JPEG bytes, or a file path. Null for anything else.
ZQBUTTON_EXPORT QPixmap zqPictureFromValue(const QVariant &value, qreal devicePixelRatio);
