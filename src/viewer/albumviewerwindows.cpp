#include "viewer/albumviewerwindows.h"

#include "shell/windowhelpers.h"
#include "viewer/frmwebslideshow.h"

AlbumViewerWindows::~AlbumViewerWindows()
{
    delete m_warm;
    delete m_viewer;
}

void AlbumViewerWindows::closeViewer()
{
    if (m_viewer)
        m_viewer->close();
    // It deletes itself once control is back in the event loop; for album loading it is gone now.
    m_viewer = nullptr;
}

void AlbumViewerWindows::warmUpViewer()
{
    if (m_warm)
        return;
    m_warm = new frmWebSlideShow(m_parts);
    m_warm->preloadBasePage();
}

void AlbumViewerWindows::releaseWarmViewer()
{
    delete m_warm;
}

void AlbumViewerWindows::prepareViewer(const AlbumViewerInput &input)
{
    closeViewer();
    frmWebSlideShow *viewer = m_warm ? m_warm.data() : new frmWebSlideShow(m_parts);
    m_warm = nullptr;
    viewer->setAlbumID(input.AlbumID);
    viewer->setPhotoID(input.PhotoID);
    viewer->setOwnerName(input.OwnerName);
    viewer->setPhotoXML(input.PhotoXML);
    m_viewer = viewer;
    // The album's details come next; the grid's page loads meanwhile.
    viewer->preloadBasePage();
}

void AlbumViewerWindows::setViewerDetails(const QString &albumXml, clsFacebook *client)
{
    if (!m_viewer)
        return;
    m_viewer->setAlbumXML(albumXml);
    m_viewer->setFacebook(client);
}

void AlbumViewerWindows::showViewer()
{
    if (!m_viewer)
        return;
    // The window loads before it shows, as a form does: its first rows are on the page when it
    // appears. A window closed meanwhile never shows (it closed the busy window).
    frmWebSlideShow *viewer = m_viewer;
    viewer->FormLoad([viewer] {
        viewer->show();
        viewer->raise();
        viewer->activateWindow();
        if (viewer->isVisible() && viewer->isEnabled())
            byteSetFocus(viewer);
    });
}
