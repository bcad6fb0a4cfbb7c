#pragma once

#include "browser/galleryactions.h"
#include "browser/galleryhost.h"
#include "browser/gallerymenus.h"

#include <QFrame>
#include <QPointer>
#include <QUrl>

#include <functional>

class DesktopOpener;
class QAction;
class AlbumViewerHost;
class BusyIndicator;
class ErrorReporter;
class GalleryListing;
class QLabel;
class QMenu;
class QWebEngineProfile;
class QWebEngineView;
class UpdateProgressPanel;
class UserMessageBox;
class zqButton;
struct AppState;
struct BrowserSession;
struct BrowsingState;

// What the gallery works with; the main window's wiring fills it.
struct GalleryParts
{
    const AppState *state = nullptr;
    BrowsingState *browsing = nullptr;
    BrowserSession *session = nullptr;
    UserMessageBox *messageBox = nullptr;
    ErrorReporter *reporter = nullptr;
    BusyIndicator *busy = nullptr;
    AlbumViewerHost *viewer = nullptr;
    QWebEngineProfile *profile = nullptr;
    // Opens an address in the default browser (the desktop's opener when not set).
    DesktopOpener *opener = nullptr;
    // The actions menu's album download and quick page (MakeAlbumDownloadEntry, MakeQuickPageEntry);
    // both required.
    GalleryAction downloadAlbum;
    GalleryAction exportHtmlAlbum;
    // "Verify Saved Photos", offered for albums with saved photos (MakeAlbumArchiveEntries).
    GalleryAction verifyAlbum;
    // Offers to continue an unfinished download at start-up (MakeAlbumArchiveEntries).
    std::function<void(GalleryHost &gallery)> offerUnfinishedDownload;
};

// The album gallery (ctlFriendAlbum): the caption bar with the count, Show Next, Show All, update,
// refresh and options, and the page of album cells with its commands (open an album, show the
// next page, the actions menu).
class ctlFriendAlbum final : public QFrame, public GalleryHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ctlFriendAlbum)
public:
    ctlFriendAlbum(const GalleryParts &parts, QWidget *parent = nullptr);
    ~ctlFriendAlbum() override;

    // GalleryHost
    QWidget *galleryWidget() override { return this; }
    void SetParent(GalleryHostWindow *host) override { m_host = host; }
    void setClient(clsFacebook *client) override;
    bool IsInitialized() const override { return m_initialized; }
    void UserControlInitialize() override;
    void CallCboAlbumOwnerChange(const QString &owner) override;
    void EnableDisableControls(bool enable) override;
    bool GalleryEmpty() const override { return m_galleryEmpty; }
    void setGalleryEmpty(bool empty) override { m_galleryEmpty = empty; }
    void setUpdateAction(std::function<void()> action) override { m_updateAction = std::move(action); }
    void setRefillSuggestions(std::function<void(const QString &)> refill) override { m_refill = std::move(refill); }
    void OfferUnfinishedDownload() override
    {
        if (m_parts.offerUnfinishedDownload)
            m_parts.offerUnfinishedDownload(*this);
    }

    // The caption bar's commands and the page's, for the controls and for tests.
    void showNext();
    void showAll();
    void refresh();
    void openAlbum(const QString &albumId);
    void openActionsMenu(const QString &albumLink, const QString &albumId, const QPoint &at);
    // A menu item by its caption (leading spaces allowed); any other text does nothing.
    void runAction(const QString &itemText);
    void runAction(GalleryMenus::AlbumAction item);
    void runOption(const QString &itemText);
    void runOption(GalleryMenus::Option option);
    QStringList optionsMenuItems() const;

    QWebEngineView *view() const { return m_view; }
    GalleryListing *listing() const { return m_listing; }
    int zoom() const { return m_zoom; }
    bool listingRuns() const { return m_listingRuns; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The caption bar (ctlfriendalbumcaption.cpp).
    static constexpr int kCaptionTwips = 540;
    void buildCaption();
    void buildPage();
    void buildMenus();
    zqButton *makeButton(const QString &name, const QString &caption, const QString &tip);
    void layoutCaption();
    void list(bool showAll);
    void pageClicked(const QString &hidden1);
    void setCount(int count);
    void setShowNextEnabled();
    void setPagingEnabled(bool more);
    void openAddress(const QUrl &address);

    GalleryParts m_parts;
    GalleryHostWindow *m_host = nullptr;
    QPointer<clsFacebook> m_client;
    QFrame *m_caption = nullptr;
    zqButton *m_btnUpdate = nullptr;
    zqButton *m_btnRefresh = nullptr;
    zqButton *m_cmdOptionsMenu = nullptr;
    QLabel *m_lblAlbumCount = nullptr;
    QLabel *m_lblShowNext = nullptr;
    QLabel *m_lblShowAll = nullptr;
    QFrame *m_lines[4] = {};
    QWebEngineView *m_view = nullptr;
    QFrame *m_fraNone = nullptr;
    QLabel *m_lblNoneMsg = nullptr;
    UpdateProgressPanel *m_progress = nullptr;
    QMenu *m_optionsMenu = nullptr;
    QMenu *m_actionsMenu = nullptr;
    QAction *m_verifyAction = nullptr;
    GalleryListing *m_listing = nullptr;
    std::function<void()> m_updateAction;
    std::function<void(const QString &)> m_refill;
    QString m_actionAlbumLink;
    QString m_actionAlbumId;
    int m_zoom = 100;
    bool m_initialized = false;
    bool m_galleryEmpty = false;
    bool m_listingRuns = false;
    bool m_cancelRequested = false;
};
