#pragma once

#include <QString>

namespace Pages {

// "n of m saved" for an album with photos saved by downloads; empty for one never downloaded. `m`
// is the album's photo count, never less than `saved`.
QString SavedBadgeText(int saved, qint64 total);

// The gallery cell's badge: a small line under the caption, its text escaped; empty like the text.
QString GallerySavedBadge(int saved, qint64 total);

} // namespace Pages
