#pragma once

#include <QString>

class clsFacebook;

// What album loading hands to a fresh album viewer (the photo identifier is always empty).
struct AlbumViewerInput
{
    QString AlbumID;
    QString PhotoID;
    QString OwnerName;
    QString PhotoXML; // the photo-list answer
};

// The album viewer window as album loading sees it: one viewer at a time, made fresh for each
// album. The viewer windows implement it; tests answer it with a recorder.
class AlbumViewerHost
{
public:
    virtual ~AlbumViewerHost() = default;

    // The album's photo list is on its way: a viewer may start making its window and page ready
    // meanwhile, for the next prepareViewer to take. releaseWarmViewer drops one nobody will take.
    virtual void warmUpViewer() = 0;
    virtual void releaseWarmViewer() = 0;
    // Closes the open viewer, if any.
    virtual void closeViewer() = 0;
    // Makes a fresh viewer, not yet shown, for this album.
    virtual void prepareViewer(const AlbumViewerInput &input) = 0;
    // The album-details answer and the client the viewer works with; nothing without a prepared viewer.
    virtual void setViewerDetails(const QString &albumXml, clsFacebook *client) = 0;
    // Shows the prepared viewer without waiting and gives it the focus when it is visible and
    // enabled; nothing without one.
    virtual void showViewer() = 0;
};
