#include "client/albumdownloadextras.h"

#include "store/albumnames.h"
#include "store/options.h"

#include <QDir>

Result<AlbumDownloadExtras> PrepareAlbumDownload(const QString &chosenFolder, const QString &albumId,
                                                 QList<PhotoStory> stories, const ToolsOptions &options,
                                                 std::function<void(const Failure &)> log)
{
    // An album missing from the catalogue still downloads: its folder is named after its id.
    const AlbumNames names = AlbumNamesOf(albumId).valueOr(AlbumNames{});
    AlbumDownloadExtras extras;
    extras.folder = chosenFolder;
    if (options.blnAlbumFolder) {
        const QString base = chosenFolder.endsWith(u'/') ? chosenFolder : chosenFolder + u'/';
        // The name is a single safe segment, so the folder stays inside the chosen one.
        extras.folder = base + AlbumFolderName(names, albumId) + u'/';
        if (!QDir().mkpath(extras.folder))
            return Failure{
                QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(extras.folder))};
    }
    if (options.blnWritePhotoDetails) {
        for (PhotoStory &story : stories) {
            story.albumName = names.album;
            story.albumOwner = names.owner;
        }
        extras.beforeName = PhotoStoryHook(std::move(stories), std::move(log));
    }
    return extras;
}
