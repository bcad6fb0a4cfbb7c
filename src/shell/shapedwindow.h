#pragma once

#include "base/result.h"

#include <QString>

class QImage;
class QWidget;

// The colour cut out of skinned windows' pictures: RGB(255, 0, 255) as 0x00BBGGRR.
inline constexpr qint32 kSkinKeyColour = 0xFF00FF;

// Gives the window the shape of its picture less every pixel of the key colour (the picture's
// device pixel ratio is honoured). On a null or unusable picture the window is left unshaped and
// the call fails with the reason.
Result<void> shapeWidgetFromPicture(QWidget *window, const QImage &picture, qint32 keyColour = kSkinKeyColour);
