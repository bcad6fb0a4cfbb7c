#pragma once

#include "browser/galleryactions.h"

#include <QString>

#include <functional>

class GalleryHost;

// "Verify Saved Photos": reads every saved photo of the album again and compares it with the
// ledger; tells the user what is in place, missing or changed, and on Yes calls `fetchAgain` for
// the first folder with something to fetch. The files are read on a worker thread: this returns at
// once and the messages follow. The gallery's controls are on again afterwards unless a download
// started.
void VerifyAlbumFiles(const GalleryActionParts &parts, const QString &albumId, GalleryHost &gallery,
                      const std::function<void(const QString &folder)> &fetchAgain);
