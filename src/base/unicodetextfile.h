#pragma once

#include "base/result.h"

#include <QString>

// Writes `content` to `path` as UTF-16 little-endian text that starts with the byte-order mark
// FF FE, replacing any file of that name in one step: the text goes to a temporary file beside it,
// which takes the name only once it is complete. A failed write leaves the old file (or none) as it
// was and fails with a description naming the file and the reason.
Result<void> WriteUnicodeTextFile(const QString &path, const QString &content);
