#pragma once

#include <QString>

#include <functional>

class CallerWindow;
class clsFacebook;
class QWidget;

// The main window's controls that the gallery switches off while it works (the search bar, the
// filter and title-strip buttons).
class GalleryHostWindow
{
public:
    virtual ~GalleryHostWindow() = default;
    virtual void setHostControlsEnabled(bool enabled) = 0;
    // The window album loading reports to while an album opens.
    virtual CallerWindow *hostCaller() = 0;
};

// The album gallery as the main window and the update workflow use it; ctlFriendAlbum implements it.
class GalleryHost
{
public:
    virtual ~GalleryHost() = default;

    // The widget that fills the main window's client area.
    virtual QWidget *galleryWidget() = 0;
    // SetParent: the window whose controls the gallery switches on and off.
    virtual void SetParent(GalleryHostWindow *host) = 0;
    // oFacebook: the client the gallery works with.
    virtual void setClient(clsFacebook *client) = 0;
    virtual bool IsInitialized() const = 0;
    // The first listing.
    virtual void UserControlInitialize() = 0;
    // Lists the albums of `owner` anew ("All" or empty: every owner) from the first page.
    virtual void CallCboAlbumOwnerChange(const QString &owner) = 0;
    // The gallery's and the host's controls on or off; BrowserBusy follows.
    virtual void EnableDisableControls(bool enable) = 0;
    // The last new listing of every owner found no albums.
    virtual bool GalleryEmpty() const = 0;
    virtual void setGalleryEmpty(bool empty) = 0;
    // What the gallery's update button runs (the update workflow's UpdateAlbums).
    virtual void setUpdateAction(std::function<void()> action) = 0;
    // Refills the search box's suggestion list with a name text (after a listing found nothing).
    virtual void setRefillSuggestions(std::function<void(const QString &)> refill) = 0;
    // At start-up, after the update check: offers to continue a download an earlier session did
    // not finish (nothing for a gallery without downloads).
    virtual void OfferUnfinishedDownload() {}
};
