#pragma once

#include <QByteArray>
#include <QImage>

// A JPEG decoded straight to the size of a tile of `side` pixels (RGB32, the photo fitted into the
// square, smaller photos enlarged): libjpeg-turbo's DCT does most of the shrinking, with its fast
// integer transform, and only a small step is left to scale. Null when the bytes are no JPEG this
// can read (CMYK, or not a JPEG at all): the caller then reads them the general way.
QImage DecodeJpegForTile(const QByteArray &photo, int side);

// `tile` (RGB32) as JPEG bytes at `quality`, as Qt would write them but without its writer's
// lookups and copies; empty when it cannot be encoded.
QByteArray EncodeTileJpeg(const QImage &tile, int quality);
