#pragma once

#include "base/result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace Fql {
class Record;
}

// What a saved photo carries about itself, so that its date and story survive outside Kivra:
//   upload time  EXIF DateTimeOriginal (local time) with OffsetTimeOriginal, and the file's
//                modification time
//   caption      EXIF ImageDescription (UTF-8) and XMP dc:description
//   album name   XMP xmpDM:album
//   album owner  XMP dc:creator
//   its address  XMP dc:source (the photo's page on the service, else the picture's address)
struct PhotoStory
{
    QDateTime uploaded; // invalid: not known
    QString caption;
    QString albumName;
    QString albumOwner;
    QString address;
};

// A photo's story from its photo-list fields (`created` in Unix seconds); no album names yet.
PhotoStory PhotoStoryOf(const QString &created, const QString &caption, const QString &link, const QString &srcBig);

// The stories of a photo-list answer's records (created, caption, link, src_big), in their order.
QList<PhotoStory> PhotoStoriesOf(const QList<Fql::Record> &photos, const QString &albumName, const QString &albumOwner);

// Writes `story` into the JPEG at `path` without touching the picture (only metadata segments are
// rewritten) and sets the file's modification time to the upload time. The new bytes are made in
// memory and replace the file by a rename, so a failure leaves the file as it was. A file that is
// not a JPEG is left alone (success).
Result<void> WritePhotoStory(const QString &path, const PhotoStory &story);

// The download queue's hook (DownloadQueue::setBeforeName) that writes each photo's story, by the
// photo's index into `stories`. A story that cannot be written keeps the photo and goes to `log`.
std::function<void(int, const QString &)> PhotoStoryHook(QList<PhotoStory> stories,
                                                         std::function<void(const Failure &)> log);
