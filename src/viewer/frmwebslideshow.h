#pragma once

#include "base/roles/imagepreviewparent.h"
#include "client/phototable.h"
#include "viewer/viewerparts.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <utility>
#include <memory>

class ProgramPage;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QWebEngineView;
class ViewerProgress;
class clsFacebook;
class zqButton;

// The album viewer: a grid of thumbnails, seven to a row, put on its page ten rows at a time, each
// photo with a tick box; the owner's previous and next album, Update Album, Refresh and the three
// action menus. One viewer at a time; it is made fresh for each album and ends when it closes.
class frmWebSlideShow final : public QWidget, public ImagePreviewParent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmWebSlideShow)

public:
    explicit frmWebSlideShow(const ViewerParts &parts, QWidget *parent = nullptr);
    ~frmWebSlideShow() override;

    // Set by album loading before the window loads.
    void setAlbumID(const QString &id) { m_albumId = id; }
    void setPhotoID(const QString &id) { m_photoId = id; }
    void setOwnerName(const QString &name) { m_ownerName = name; }
    // Fills PhotoTable; records without all their fields are left out and logged.
    void setPhotoXML(const QString &xml);
    void setAlbumXML(const QString &xml);
    void setFacebook(clsFacebook *client);

    QString AlbumID() const { return m_albumId; }
    QString OwnerName() const { return m_ownerName; }

    // Starts loading the grid's base page without waiting, so that it is ready by the time the
    // window loads (album loading prepares the viewer a while before it shows it).
    void preloadBasePage();
    // Loads the window: titles, neighbour albums, the grid page and its first set of rows.
    void FormLoad();

    // The album title; with `forExport` the exported page's header line (see ViewerExportTitle).
    QString BuildAlbumTitle(bool forExport = false);

    const QList<PhotoTableRow> &PhotoTable() const { return m_photoTable; }
    const QList<PhotoTableRow> &ShownPhotoTable() const { return m_shownPhotoTable; }
    int currentPhoto() const { return m_currentPhoto; }
    bool gridView() const { return m_gridView; }
    bool busy() const { return m_busy; }
    int lastShownRow() const { return m_lastShownRow; }
    QString previousAlbum() const { return m_prevAlbum; }
    QString nextAlbum() const { return m_nextAlbum; }
    bool isMaximised() const { return m_maximised; }
    // The grid's first set of rows is on the page (and every later set it asked for).
    bool gridReady() const { return m_gridReady; }

    // Appends the next set of rows after `lastShownRow` (every remaining row in show-all mode).
    void LoadThumbnailSet(int lastShownRow);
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
    // The enabled state of the controls and the main window; enabling works out the neighbour
    // albums again.
    void SetControlsEnabled(bool enabled);
    // The action menus, filled for the current state, and what a click on an item does.
    QMenu *openActionMenu(const QString &buttonName);
    void runMenuItem(const QString &menuName, const QString &item);
    // The stop request of a running set (the progress frame's Cancel, after "Are you sure?").
    void requestStop() { m_stopRequested = true; }
    // Clears the stop request, saying whether there was one: a run of the menus that stopped
    // must not leave it for the next set of rows.
    bool takeStopRequest() { return std::exchange(m_stopRequested, false); }

    // ImagePreviewParent
    void ShowNextInImagePreview() override;
    void ShowPrevInImagePreview() override;
    void ShowInFacebook() override;

    ImagePreviewHost *preview();
    QWebEngineView *view() const { return m_view; }
    QString ProgressStatus() const;
    QProgressBar *ProgressBar() const;

Q_SIGNALS:
    // Once the window has closed and unloaded.
    void unloaded();
    // The base page being loaded has finished loading, or failed.
    void basePageSettled();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openAddress(const QUrl &address);
    zqButton *makeButton(QWidget *holder, const QString &name, const QString &caption, const QString &tip);
    void buildGrid();
    void startBasePage();
    bool loadBasePage();
    bool callPage(const std::function<void(std::function<void(const QVariant &)>)> &call, QVariant *result = nullptr);
    QString rowsHtml(int firstRow, int lastRow);
    void setPhotoCountLabel();
    void setPagingLabels(bool enabled);
    void saveGridPage();
    void workOutNeighbours();
    void openPreview(int index, bool fromGrid);
    void checkPhoto(int index);
    bool offlinePrompt();
    void logProblem(const QString &procedure, const QString &text) const;
    void layoutBars();
    int selectedCount() const;
    void applyGeometry();
    ProgramPage *page() const;

    enum class BasePage { Idle, Loading, Loaded, Failed };

    ViewerParts m_parts;
    BasePage m_basePage = BasePage::Idle;
    QMetaObject::Connection m_basePageDone;
    QString m_albumId;
    QString m_photoId;
    QString m_ownerName;
    QString m_albumXml;
    QPointer<clsFacebook> m_client;
    QList<PhotoTableRow> m_photoTable;
    QList<PhotoTableRow> m_shownPhotoTable;
    int m_currentPhoto = 0;
    int m_lastGridRow = -1;
    int m_lastShownRow = -1;
    bool m_busy = false;
    bool m_showAll = false;
    bool m_stopRequested = false;
    bool m_maximised = true;
    bool m_gridView = false;
    bool m_gridReady = false;
    bool m_closing = false;
    bool m_inputDuringWaits = false;
    QString m_prevAlbum;
    QString m_nextAlbum;
    QString m_ownerId;
    QString m_ownerDisplayName;
    QString m_albumName;
    QString m_albumCreated;
    QString m_albumTitle;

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
    bool m_menu1Download = false;
    std::unique_ptr<ImagePreviewHost> m_ownPreview;
};
