#pragma once

#include "browser/galleryactions.h"
#include "client/albumdownloadextras.h"
#include "client/downloadqueue.h"
#include "client/fbcallback.h"

#include <QObject>
#include <QPointer>

class AlbumDownloadRun;
class UpdateProgressPanel;
class QWidget;

// "Download Album to Computer": the download folder, the album's photo list, then every photo into
// the folder behind the gallery's progress panel, four at a time, with Cancel. The panel and the
// closing message name the folder; the message says whether every photo arrived or the run was
// stopped, and each photo that did not arrive is named in the error log.
class GalleryAlbumDownload final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GalleryAlbumDownload)

public:
    explicit GalleryAlbumDownload(const GalleryActionParts &parts, QObject *parent = nullptr);
    ~GalleryAlbumDownload() override;

    void DownloadAlbum(const QString &albumId, GalleryHost &gallery);
    // The same into `folder`, without asking for one (fetching again what a check found missing);
    // with `onlyObjectIds`, only those of the album's photos.
    void DownloadAlbumInto(const QString &albumId, const QString &folder, GalleryHost &gallery,
                           const QStringList &onlyObjectIds = {});
    // At start-up: a run an earlier session did not finish is offered ("Continue the download?");
    // Yes fetches what it still misses into its folder, No forgets it. One query when there is none.
    void OfferUnfinished(GalleryHost &gallery);
    bool isRunning() const { return m_gallery != nullptr; }
    UpdateProgressPanel *panel() const { return m_panel; }

private:
    void photoListAnswered(const QString &body);
    // The album's own folder and the photos' details, by the options.
    Result<AlbumDownloadExtras> prepareExtras(const QList<Fql::Record> &photos);
    void fileFinished(const QString &fileName, bool ok, const QString &reason);
    void cancelPressed();
    void runFinished(const DownloadCounts &counts);
    void end();

    GalleryActionParts m_parts;
    GalleryHost *m_gallery = nullptr; // while a download runs
    QString m_folder;                 // DownloadFolder
    QString m_albumId;
    QString m_chosenFolder;      // before the album's own folder, as the run is recorded
    QStringList m_onlyObjectIds; // a continued run of chosen photos: only these; empty for all
    FBCallbackSlot XMLLoadAlbumDownload;
    AlbumDownloadRun *m_run = nullptr;
    QPointer<UpdateProgressPanel> m_panel;
    int m_ended = 0;
};
