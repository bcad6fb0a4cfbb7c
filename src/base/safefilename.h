#pragma once

#include <QSet>
#include <QString>

// Names from the service (the last segment of a photo address, an album title) before they touch
// the disk: never a path, never hidden, no control or bidirectional-override characters, and short
// enough for any Linux file system.
inline constexpr int MaxFileNameBytes = 200;

// `text` as a file name: "/" and "\" become "_", control, bidirectional-override and unpaired
// surrogate characters are dropped, white space and leading dots trimmed, and the name cut to
// MaxFileNameBytes of UTF-8 with its extension kept. `fallback` when nothing usable is left
// (empty, ".", "..").
QString SafeFileName(const QString &text, const QString &fallback);

// The name a photo is saved under: the last segment of its address (query and fragment left out),
// percent-decoded once and then made safe as above, so an encoded "/" or ".." cannot come back;
// `objectId` + ".jpg" when nothing usable is left.
QString SafePhotoFileName(const QString &address, const QString &objectId);

// The names handed out within one run. A name that came out the same as an earlier one (letter
// case aside, for case-insensitive volumes) gets " (2)", " (3)", ... before its extension, so both
// photos survive; a file already on disk under that name is not looked at.
class RunFileNames final
{
public:
    QString claim(const QString &name);

private:
    QSet<QString> m_taken; // case-folded
};
