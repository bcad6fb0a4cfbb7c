/*
 * Exports a viewer window's album through a share export that lives as a hidden child of that
 * window. ViewerShareExport looks for the child among the window's direct children and makes it on
 * first use, so every export from one window goes through the same ShareExport. ExportViewerAlbum
 * copies the model's photo table into an ExportAlbum and puts the album title into the shared
 * publishing state. When a client is given it adds the signed-in user's id and picture address,
 * then hands the export the set the menu item names.
 */
#include "viewer/viewerexport.h"

#include "base/connectivity.h"
#include "client/clsfacebook.h"
#include "viewer/vieweractionhost.h"
#include "viewer/viewermodel.h"
#include "viewer/publishingstate.h"
#include "viewer/shareexport.h"

#include <QObject>

#include <memory>

namespace {

// Holds a viewer window's share export as a child of the window, so both go together.
class ShareExportHolder final : public QObject
{
    Q_OBJECT

public:
    // Parenting the holder to the viewer makes Qt delete it, and the ShareExport it owns, together
    // with the window.
    ShareExportHolder(std::unique_ptr<ShareExport> share, QObject *viewer) : QObject(viewer), m_share(std::move(share))
    {}
    ShareExport &share() { return *m_share; }

private:
    std::unique_ptr<ShareExport> m_share;
};

} // namespace

ShareExport &ViewerShareExport(QWidget &viewer, const ViewerExportParts &parts)
{
    // Only direct children are searched, so a holder that belongs to a nested widget is never
    // taken for this window's.
    auto *holder = viewer.findChild<ShareExportHolder *>(QString(), Qt::FindDirectChildrenOnly);
    if (!holder)
        holder = new ShareExportHolder(std::make_unique<ShareExport>(parts.state, parts.publishing, &parts.reporter,
                                                                     parts.internetPrompt, &viewer),
                                       &viewer);
    return holder->share();
}

void ExportViewerAlbum(ViewerActionHost &viewer, ViewerMenuAction action, const ViewerExportParts &parts)
{
    ShareExport &share = ViewerShareExport(viewer.viewerWindow(), parts);
    ExportAlbum album;
    album.albumTitle = viewer.BuildAlbumTitle(true);
    // The title also becomes the default first header line in the publishing state, which keeps it
    // after this export.
    parts.publishing.DefaultHeaderLine1 = album.albumTitle;
    // The exported page's data marks a ticked photo "1", others "0".
    for (const PhotoTableRow &row : viewer.model().photos())
        album.photos.append({row.src_big, row.caption, row.object_id, row.created, row.src,
                             row.selected ? QStringLiteral("1") : QStringLiteral("0"), row.link});
    // This counts the photos the grid has taken so far, not the size of the photo table.
    album.shownCount = viewer.model().shown().size();
    // Without a client, the id and picture fields stay as ExportAlbum leaves them.
    if (parts.client) {
        album.facebookId = parts.client->userId();
        album.pictureUrl = parts.client->GetAuthFBOnlineImgURL();
    }
    share.exportAlbum(album, ViewerExportSet(action), parts.connectivity.InternetAvailable);
}

#include "viewerexport.moc"
