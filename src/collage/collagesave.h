#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class CollageLayout;

// Writes the collage to `path` as it looks in the window, a band of rows at a time so that memory
// stays small however many photos it holds: PNG, or JPEG (".jpg", ".jpeg") when the picture is small
// enough to be held whole. `stored` holds each tile's JPEG bytes (empty for an empty tile).
// `progress` gets the share done in percent and returns false to stop. Runs on any thread; the
// file is replaced only by a complete picture.
bool SaveCollage(const CollageLayout &layout, const QList<QByteArray> &stored, const QString &path,
                 const std::function<bool(int percent)> &progress, QString *error);
