#pragma once

#include "base/roles/imagepreviewparent.h"
#include "client/phototable.h"
#include "viewer/vieweractionhost.h"
#include "viewer/viewermodel.h"
#include "viewer/viewerparts.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class ProgramPage;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QWebEngineView;
class ViewerGrid;
class ViewerProgress;
class clsFacebook;
class zqButton;

// The album viewer's window: a grid of thumbnails, seven to a row, put on its page ten rows at a
// time, each photo with a tick box; the owner's previous and next album, Update Album, Refresh and
// the three action menus. Its state is the model's; the page side is the grid's. One viewer at a
// time; it is made fresh for each album and ends when it closes.
class frmWebSlideShow final : public QWidget, public ImagePreviewParent, public ViewerActionHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmWebSlideShow)

public:
    explicit frmWebSlideShow(const ViewerParts &parts, QWidget *parent = nullptr);
    ~frmWebSlideShow() override;

    // Set by album loading before the window loads.
    void setAlbumID(const QString &id) { m_model.setAlbumId(id); }
    void setPhotoID(const QString &id) { m_photoId = id; }
    void setOwnerName(const QString &name) { m_ownerName = name; }
    // Fills PhotoTable; records without all their fields are left out and logged.
    void setPhotoXML(const QString &xml);
    void setAlbumXML(const QString &xml) { m_model.setAlbumXml(xml); }
    void setFacebook(clsFacebook *client);

    QString OwnerName() const { return m_ownerName; }

    // Starts loading the grid's base page without waiting, so that it is ready by the time the
    // window loads (album loading prepares the viewer a while before it shows it).
    void preloadBasePage();
    // Loads the window without waiting: titles, neighbour albums, the grid page and its first set
    // of rows; then `then` (the window shows itself there) and loaded(). Nothing once the window
    // closed.
    void FormLoad(std::function<void()> then = {});

    const QList<PhotoTableRow> &PhotoTable() const { return m_model.photos(); }
    const QList<PhotoTableRow> &ShownPhotoTable() const { return m_model.shown(); }
    int currentPhoto() const { return m_model.currentPhoto(); }
    bool gridView() const { return m_model.gridView(); }
    int lastShownRow() const { return m_model.lastShownRow(); }
    QString previousAlbum() const { return m_model.previousAlbum(); }
    QString nextAlbum() const { return m_model.nextAlbum(); }
    bool isMaximised() const { return m_maximised; }
    // The grid's first set of rows is on the page (and every later set it asked for).
    bool gridReady() const { return m_gridReady; }

    // The page command in Hidden1 (its click handler, and tests).
    void pageCommand(const QString &value);
    void showNext();
    void showAll();
    void selectAll(bool ticked);
    void refreshPage();
    void viewAsThumbnails();
    void updateAlbum();
    void goToAlbum(bool next);
    void toggleMaximised();
    // The action menus, filled for the current state, and what a click on an item does.
    QMenu *openActionMenu(ViewerMenu menu);
    void runMenuItem(ViewerMenu menu, ViewerMenuAction action);
    // The stop request of a running set (the progress frame's Cancel, after "Are you sure?").
    void requestStop() { m_stopRequested = true; }

    // ViewerActionHost
    QWidget &viewerWindow() override { return *this; }
    const ViewerModel &model() const override { return m_model; }
    ViewerProgress &progress() override { return *m_progress; }
    QString AlbumID() const override { return m_model.albumId(); }
    QString BuildAlbumTitle(bool forExport = false) override;
    bool busy() const override { return m_busy; }
    // The enabled state of the controls and the main window; enabling works out the neighbour
    // albums again.
    void SetControlsEnabled(bool enabled) override;
    // Clears the stop request, saying whether there was one: a run of the menus that stopped
    // must not leave it for the next set of rows.
    bool takeStopRequest() override { return std::exchange(m_stopRequested, false); }

    // ImagePreviewParent
    void ShowNextInImagePreview() override;
    void ShowPrevInImagePreview() override;
    void ShowInFacebook() override;

    // The photo preview window the viewer was given; none when it was given none.
    ImagePreviewHost *preview();
    QWebEngineView *view() const { return m_view; }
    QString ProgressStatus() const;
    QProgressBar *ProgressBar() const;

Q_SIGNALS:
    // FormLoad has finished: the first rows are on the page (or failed to get there).
    void loaded();
    // Once the window has closed and unloaded.
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Construction, one part of the window each.
    void buildTitleBar();
    void buildToolBar();
    void buildView();
    void buildFrames();
    void buildMenus();
    void connectControls();
    zqButton *makeButton(QWidget *holder, const QString &name, const QString &caption, const QString &tip);

    void openAddress(const QUrl &address);
    void buildGrid(std::function<void(bool put)> done);
    void loadSets(std::function<void()> done);
    void setsLoaded();
    void setPhotoCountLabel();
    void setPagingLabels(bool enabled);
    void workOutNeighbours();
    void openPreview(int index, bool fromGrid);
    void checkPhoto(int index);
    bool offlinePrompt();
    void logProblem(const QString &procedure, const QString &text) const;
    void applyGeometry();
    void setPageWork(bool working);
    ProgramPage *page() const;

    ViewerParts m_parts;
    ViewerModel m_model;
    ViewerGrid *m_grid = nullptr;
    QString m_photoId;
    QString m_ownerName;
    QPointer<clsFacebook> m_client;
    bool m_busy = false;
    bool m_stopRequested = false;
    bool m_maximised = true;
    bool m_gridReady = false;
    bool m_owesCloseBusy = false; // a load or a set ends by closing the busy window
    bool m_closing = false;
    QString m_ownerDisplayName;
    QString m_albumTitle;
    ViewerMenu m_openMenu = ViewerMenu::Download;

    QFrame *m_titleBar = nullptr;
    QLabel *m_lblTitle = nullptr;
    QFrame *m_toolBar = nullptr;
    QCheckBox *m_chkSaveAll = nullptr;
    QLabel *m_lblPhotoCount = nullptr;
    QFrame *m_separator = nullptr;
    QLabel *m_lblShowNext = nullptr;
    QLabel *m_lblShowAll = nullptr;
    QLabel *m_fraLoading = nullptr;
    zqButton *m_btnClose = nullptr;
    zqButton *m_btnMinimize = nullptr;
    zqButton *m_btnMaximize = nullptr;
    zqButton *m_btnRefresh = nullptr;
    zqButton *m_btnPrev = nullptr;
    zqButton *m_btnNext = nullptr;
    zqButton *m_btnAlbum = nullptr;
    zqButton *m_btnUpdate = nullptr;
    zqButton *m_btnDownload = nullptr;
    zqButton *m_btnShare = nullptr;
    zqButton *m_btnPrint = nullptr;
    zqButton *m_btnGallery = nullptr;
    zqButton *m_btnPrevAlbum = nullptr;
    zqButton *m_btnNextAlbum = nullptr;
    QWebEngineView *m_view = nullptr;
    ViewerProgress *m_progress = nullptr;
    QMenu *m_ctDropMenu1 = nullptr;
    QMenu *m_ctDropMenu2 = nullptr;
};
