#pragma once

#include <QColor>

class QPalette;

// A colour number 0x00BBGGRR (top byte unused), or a system colour 0x80000000 + index mapped onto
// the palette, as a QColor. -1 ("the component's choice") gives an invalid QColor.
QColor zqColorFromNumber(qint32 value, const QPalette &palette);

// The colour number of an RGB colour.
qint32 zqColorToNumber(const QColor &color);

// a blended towards b by t (0..1).
QColor zqMix(const QColor &a, const QColor &b, qreal t);
