#pragma once

#include <QString>

class QWidget;
class ShareExport;
class ViewerModel;
class ViewerProgress;

// The album viewer as its menus' work sees it (downloads, the HTML page, the collage): the photos,
// the progress frame, the controls and the stop request, reached through this and not by looking
// for the window's children by name.
class ViewerActionHost
{
public:
    virtual ~ViewerActionHost() = default;

    // The viewer's window: the owner of dialogs, and the parent of a run that goes with it.
    virtual QWidget &viewerWindow() = 0;
    virtual const ViewerModel &model() const = 0;
    virtual ViewerProgress &progress() = 0;
    virtual QString AlbumID() const = 0;
    // The album title; with `forExport` the exported page's header line.
    virtual QString BuildAlbumTitle(bool forExport = false) = 0;
    virtual bool busy() const = 0;
    virtual void SetControlsEnabled(bool enabled) = 0;
    // Clears the stop request of the progress frame, saying whether there was one.
    virtual bool takeStopRequest() = 0;
};
