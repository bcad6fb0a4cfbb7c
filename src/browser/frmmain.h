#pragma once

#include "base/roles/callerwindow.h"
#include "browser/browsersession.h"
#include "store/options.h"
#include "browser/galleryhost.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class DesktopOpener;
class AlbumUpdateWorkflow;
class BusyIndicator;
class clsFacebook;
class ErrorReporter;
class FriendSearchBar;
class InternetPrompt;
class QFrame;
class QLabel;
class UserMessageBox;
class zqButton;
struct AppState;
struct BrowsingState;
struct Connectivity;

// What the main window works with; main wiring fills it, tests fill their own.
struct MainWindowParts
{
    const AppState *state = nullptr;
    BrowsingState *browsing = nullptr;
    Connectivity *connectivity = nullptr;
    InternetPrompt *internetPrompt = nullptr;
    UserMessageBox *messageBox = nullptr;
    ErrorReporter *reporter = nullptr;
    BusyIndicator *busy = nullptr;
    // AppClient (start-up makes it after the window's host).
    std::function<clsFacebook *()> client;
    // The gallery for the client area, sharing the window's session (required).
    std::function<GalleryHost *(QWidget *parent, BrowserSession *session)> makeGallery;
    // Shows the settings window modally and gives the options saved with OK (nothing after
    // Close). Required, as makeGallery is.
    std::function<std::optional<ToolsOptions>(QWidget *parent)> showSettings;
    // Opens an address in the default browser (the desktop's opener when not set).
    DesktopOpener *opener = nullptr;
};

// The main window: a borderless window dragged by its title strip, holding the search box, the
// command buttons, the introduction text, the gallery and the bottom strip. It is the client's
// caller window while it is active, and runs the start-up update check on its first activation.
class frmMain final : public QWidget, public CallerWindow, public GalleryHostWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMain)
public:
    explicit frmMain(const MainWindowParts &parts, QWidget *parent = nullptr);
    ~frmMain() override;

    // The load sequence: full work area, gallery listed, tooltips; closes the busy window.
    void load();
    bool IsLoaded() const { return m_isLoaded; }
    void UpdateLayout();

    GalleryHost *gallery() const { return m_gallery; }
    AlbumUpdateWorkflow *updates() const { return m_updates; }
    FriendSearchBar *search() const { return m_search; }
    const BrowserSession &session() const { return m_session; }

    // Commands of the title strip, the link and the tray.
    void searchAction();
    void clearFilter();
    void exitCommand();
    void signOutCommand();
    void settingsCommand();
    void helpCommand();
    void logoCommand();
    void tellFriendsCommand();
    void minimizeCommand();

    // CallerWindow: progress goes to the update panel; the controls to the gallery.
    void setProgressStatusCaption(const QString &caption) override;
    void startProgressActivity(ProgressActivity activity) override;
    void setProgressBarMinValue(int value) override;
    void setProgressBarMaxValue(int value) override;
    void setProgressBarValue(int value) override;
    void DisableTimer() override;
    void FRMMainEnableDisableControls(bool enable) override;
    void setCallerEnabled(bool enabled) override { setEnabled(enabled); }
    QString callerName() const override { return QStringLiteral("frmMain"); }

    // GalleryHostWindow
    void setHostControlsEnabled(bool enabled) override;
    CallerWindow *hostCaller() override { return this; }

Q_SIGNALS:
    void closed();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTitleStrip();
    void buildBodyAndStrips();
    void buildGalleryAndUpdates();
    zqButton *makeButton(const QString &name, const QString &caption, const QString &tip, QWidget *parent);
    void activated();
    void offerUnfinishedDownload();
    void setFilterLook(bool filterOn);
    void openAddress(const QUrl &address);
    void focusMoved(QWidget *now);

    MainWindowParts m_parts;
    BrowserSession m_session;
    QFrame *m_titleBar = nullptr;
    FriendSearchBar *m_search = nullptr;
    zqButton *m_btnSearch = nullptr;
    zqButton *m_btnFilterClear = nullptr;
    zqButton *m_btnLogo = nullptr;
    zqButton *m_btnHelp = nullptr;
    zqButton *m_btnSearchSetting = nullptr;
    zqButton *m_btnSignOut = nullptr;
    zqButton *m_btnMinimize = nullptr;
    zqButton *m_btnExit = nullptr;
    zqButton *m_btnClose = nullptr;
    QLabel *m_imgSep = nullptr;
    QLabel *m_lblHC = nullptr;
    QFrame *m_leftBorder = nullptr;
    QFrame *m_rightBorder = nullptr;
    QFrame *m_bottomBar = nullptr;
    QFrame *m_bottomBarMsg = nullptr;
    QLabel *m_lblBottomMsg = nullptr;
    QLabel *m_label1 = nullptr;
    GalleryHost *m_gallery = nullptr;
    AlbumUpdateWorkflow *m_updates = nullptr;
    bool m_isLoaded = false;
    bool m_loadFinished = false;
    bool m_activatedOnce = false;
};
