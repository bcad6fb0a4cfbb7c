#pragma once

#include "base/result.h"
#include "client/photometadata.h"

#include <QList>
#include <QString>

#include <functional>

struct ToolsOptions;

// What an album download does besides fetching, by the options: the folder the photos go into
// (the chosen one, or a folder "Owner - Album" made inside it) and the hook that writes each
// photo's story before the photo takes its name (none when that is switched off).
struct AlbumDownloadExtras
{
    QString folder;
    std::function<void(int index, const QString &path)> beforeName;
};

// `stories` are the photos' stories in download order; the album's names are added here from the
// catalogue. A story that cannot be written goes to `log` and keeps its photo. A failure: the
// album's folder could not be made.
Result<AlbumDownloadExtras> PrepareAlbumDownload(const QString &chosenFolder, const QString &albumId,
                                                 QList<PhotoStory> stories, const ToolsOptions &options,
                                                 std::function<void(const Failure &)> log);
