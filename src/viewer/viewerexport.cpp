#include "viewerexport.h"

#include "base/connectivity.h"
#include "client/clsfacebook.h"
#include "viewer/frmwebslideshow.h"
#include "viewer/publishingstate.h"
#include "viewer/shareexport.h"

#include <QObject>

#include <memory>

namespace {

// Holds a viewer window's share export as a child of the window, so both go together.
class ShareExportHolder final : public QObject
{
public:
    static constexpr QLatin1StringView Name{"kivraShareExport"};

    ShareExportHolder(std::unique_ptr<ShareExport> share, QObject *viewer) : QObject(viewer), m_share(std::move(share))
    {
        setObjectName(Name);
    }
    ShareExport &share() { return *m_share; }

private:
    std::unique_ptr<ShareExport> m_share;
};

} // namespace

ShareExport &ViewerShareExport(QWidget &viewer, const ViewerExportParts &parts)
{
    // Found by name: the holder has no meta-object of its own for findChild to tell it by.
    auto *holder = dynamic_cast<ShareExportHolder *>(
        viewer.findChild<QObject *>(ShareExportHolder::Name, Qt::FindDirectChildrenOnly));
    if (!holder)
        holder = new ShareExportHolder(std::make_unique<ShareExport>(parts.state, parts.publishing, &parts.reporter,
                                                                     parts.internetPrompt, &viewer),
                                       &viewer);
    return holder->share();
}

void ExportViewerAlbum(frmWebSlideShow &viewer, const QString &item, const ViewerExportParts &parts)
{
    ShareExport &share = ViewerShareExport(viewer, parts);
    ExportAlbum album;
    album.albumTitle = viewer.BuildAlbumTitle(true);
    parts.publishing.DefaultHeaderLine1 = album.albumTitle;
    for (const PhotoTableRow &row : viewer.PhotoTable())
        album.photos.append({row.src_big, row.caption, row.object_id, row.created, row.src, row.selected, row.link});
    album.shownCount = viewer.ShownPhotoTable().size();
    if (parts.client) {
        album.facebookId = parts.client->userId();
        album.pictureUrl = parts.client->GetAuthFBOnlineImgURL();
    }
    share.exportAlbum(album, Pages::ExportSetFromMenuItem(item, album.photos.size()),
                      parts.connectivity.InternetAvailable);
}
