#pragma once

#include "base/roles/albumviewerhost.h"
#include "viewer/viewerparts.h"

#include <QPointer>

class frmWebSlideShow;

// Album loading's viewer: one frmWebSlideShow at a time, made fresh for each album. Its viewer's
// page belongs to the profile in the parts: destroy this before the profile's owner.
class AlbumViewerWindows final : public AlbumViewerHost
{
public:
    explicit AlbumViewerWindows(const ViewerParts &parts) : m_parts(parts) {}
    ~AlbumViewerWindows() override;
    AlbumViewerWindows(const AlbumViewerWindows &) = delete;
    AlbumViewerWindows &operator=(const AlbumViewerWindows &) = delete;

    void warmUpViewer() override;
    void releaseWarmViewer() override;
    void closeViewer() override;
    void prepareViewer(const AlbumViewerInput &input) override;
    void setViewerDetails(const QString &albumXml, clsFacebook *client) override;
    void showViewer() override;

    // The open (or prepared) viewer; null when none.
    frmWebSlideShow *viewer() const { return m_viewer; }
    ViewerParts &parts() { return m_parts; }

private:
    ViewerParts m_parts;
    QPointer<frmWebSlideShow> m_viewer;
    // Made while a photo list is on its way, so its page is loaded by the time the list arrives.
    QPointer<frmWebSlideShow> m_warm;
};
