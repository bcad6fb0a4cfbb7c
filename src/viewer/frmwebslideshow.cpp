/*
 * Builds the frameless top-level album viewer window: a coloured title bar, a tool bar, the
 * embedded program view, floating loading and progress frames, and two drop menus. The
 * constructor's order matters: widgets are created before the layout uses them, and buttons exist
 * before `connectControls` wires them. Three flags are shared by the handlers: `m_closing`,
 * `m_stopRequested` and `m_busy`. `closeEvent` sets them, stops the grid and hands back the
 * preview, busy window and main window, then emits `unloaded` and schedules deletion. The
 * destructor then deletes the view before the other controls. `eventFilter` turns presses on the
 * title into window drags and clicks on the two link labels into deferred calls.
 */
#include "viewer/frmwebslideshow.h"

#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/errorreport.h"
#include "base/messages.h"
#include "base/roles/busyindicator.h"
#include "base/roles/imagepreviewhost.h"
#include "base/roles/usermessagebox.h"
#include "base/twips.h"
#include "shell/windowhelpers.h"
#include "viewer/viewergrid.h"
#include "viewer/viewerprogress.h"
#include "web/pagebridge.h"
#include "web/programpage.h"
#include "web/programview.h"
#include "zqbutton.h"
#include "zqfactory.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

// The window's frame: its controls, their layout and connections, its geometry, and closing.
// What the controls do is in frmwebslideshowactions.cpp.

frmWebSlideShow::frmWebSlideShow(const ViewerParts &parts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_parts(parts)
{
    setObjectName(QStringLiteral("frmWebSlideShow"));
    // The window is not deleted by Qt on close; `closeEvent` calls `deleteLater()` itself after
    // its cleanup.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);
    buildTitleBar();
    buildToolBar();
    buildView();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);
    // The loading and progress frames are children of the window but not in the layout, so they
    // float over it; building them after the layout keeps them out of it.
    buildFrames();
    buildMenus();
    // Wiring comes last because it needs every button and the progress frame to exist.
    connectControls();
    m_btnPrev->setEnabled(false);
    m_btnNext->setEnabled(false);
}

void frmWebSlideShow::buildTitleBar()
{
    m_titleBar = new QFrame(this);
    m_titleBar->setObjectName(QStringLiteral("fraTitle"));
    m_titleBar->setStyleSheet(
        QStringLiteral("#fraTitle { background: rgb(59, 89, 152); } QLabel { color: white; font-weight: bold; }"));
    // The title frame and its label are both filtered, so pressing either one starts a window drag
    // in `eventFilter`.
    m_titleBar->installEventFilter(this);
    m_lblTitle = new QLabel(m_titleBar);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // Album titles are shown as plain text, so markup in a title is not rendered.
    m_lblTitle->setTextFormat(Qt::PlainText);
    m_lblTitle->installEventFilter(this);

    m_btnPrevAlbum = makeButton(m_titleBar, QStringLiteral("btnPrevAlbum"), QStringLiteral("<<"), QString());
    m_btnNextAlbum = makeButton(m_titleBar, QStringLiteral("btnNextAlbum"), QStringLiteral(">>"), QString());
    m_btnMinimize =
        makeButton(m_titleBar, QStringLiteral("btnMinimize"), QStringLiteral("\u2013"), QStringLiteral("Minimize"));
    m_btnMaximize =
        makeButton(m_titleBar, QStringLiteral("btnMaximize"), QStringLiteral("\u2750"), QStringLiteral("Restore Down"));
    m_btnClose = makeButton(m_titleBar, QStringLiteral("btnClose"), QStringLiteral("\u2715"), QStringLiteral("Close"));
    // The album arrows start disabled; nothing in the constructor turns them on.
    m_btnPrevAlbum->setEnabled(false);
    m_btnNextAlbum->setEnabled(false);
    auto *titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(8, 4, 4, 4);
    titleLayout->addWidget(m_btnPrevAlbum);
    titleLayout->addWidget(m_lblTitle, 1);
    titleLayout->addWidget(m_btnNextAlbum);
    titleLayout->addSpacing(16);
    titleLayout->addWidget(m_btnMinimize);
    titleLayout->addWidget(m_btnMaximize);
    titleLayout->addWidget(m_btnClose);
}

void frmWebSlideShow::buildToolBar()
{
    m_toolBar = new QFrame(this);
    m_toolBar->setObjectName(QStringLiteral("fraTools"));
    m_toolBar->setStyleSheet(QStringLiteral("#fraTools { background: rgb(237, 239, 244); }"));
    m_btnUpdate = makeButton(m_toolBar, QStringLiteral("btnUpdate"), QStringLiteral("Update Album"),
                             QStringLiteral("Update Album"));
    m_btnRefresh =
        makeButton(m_toolBar, QStringLiteral("btnRefresh"), QStringLiteral("Refresh"), QStringLiteral("Refresh"));
    m_btnAlbum = makeButton(m_toolBar, QStringLiteral("btnAlbum"), QStringLiteral("Thumbnails"),
                            QStringLiteral("View as Thumbnails"));
    m_btnPrev = makeButton(m_toolBar, QStringLiteral("btnPrev"), QStringLiteral("<"), QStringLiteral("Show Previous"));
    m_btnNext = makeButton(m_toolBar, QStringLiteral("btnNext"), QStringLiteral(">"), QStringLiteral("Show Next"));
    m_btnDownload = makeButton(m_toolBar, QStringLiteral("btnDownload"), QStringLiteral("Download"),
                               QStringLiteral("Download to Computer"));
    m_btnShare = makeButton(m_toolBar, QStringLiteral("btnShare"), QStringLiteral("Create HTML Page"),
                            QStringLiteral("Create HTML Page"));
    m_btnGallery = makeButton(m_toolBar, QStringLiteral("btnGallery"), QStringLiteral("Collage"),
                              QStringLiteral("Share as Collage"));
    m_btnPrint = makeButton(m_toolBar, QStringLiteral("btnPrint"), QStringLiteral("Print Preview"),
                            QStringLiteral("Print Preview"));
    m_chkSaveAll = new QCheckBox(QStringLiteral("Select All"), m_toolBar);
    m_chkSaveAll->setObjectName(QStringLiteral("chkSaveAll"));
    m_lblPhotoCount = new QLabel(m_toolBar);
    m_lblPhotoCount->setObjectName(QStringLiteral("lblPhotoCount"));
    m_lblPhotoCount->setTextFormat(Qt::PlainText);
    m_lblPhotoCount->setStyleSheet(QStringLiteral("QLabel { color: rgb(59, 89, 153); font-weight: bold; }"));
    m_separator = new QFrame(m_toolBar);
    m_separator->setFrameShape(QFrame::VLine);
    m_separator->setStyleSheet(QStringLiteral("color: rgb(180, 188, 206);"));
    const QString linkLook = QStringLiteral("QLabel { color: rgb(59, 89, 153); text-decoration: underline; }"
                                            " QLabel:disabled { color: rgb(197, 197, 197); text-decoration: none; }");
    m_lblShowNext = new QLabel(QStringLiteral("Show Next"), m_toolBar);
    m_lblShowNext->setObjectName(QStringLiteral("lblShowNext"));
    m_lblShowAll = new QLabel(QStringLiteral("Show All"), m_toolBar);
    m_lblShowAll->setObjectName(QStringLiteral("lblShowAll"));
    // The two links are labels styled to look like links. Their clicks are caught in
    // `eventFilter`, which acts only while the label is enabled; the `:disabled` style greys them
    // meanwhile.
    for (QLabel *link : {m_lblShowNext, m_lblShowAll}) {
        link->setStyleSheet(linkLook);
        link->setCursor(Qt::PointingHandCursor);
        link->setEnabled(false);
        link->installEventFilter(this);
    }
    auto *toolLayout = new QHBoxLayout(m_toolBar);
    toolLayout->setContentsMargins(8, 2, 8, 2);
    toolLayout->addWidget(m_chkSaveAll);
    toolLayout->addSpacing(12);
    toolLayout->addWidget(m_lblPhotoCount);
    // The gaps around the separator are given in twips, like the other sizes in this window.
    toolLayout->addSpacing(TwipsToPixels(115));
    toolLayout->addWidget(m_separator);
    toolLayout->addSpacing(TwipsToPixels(115));
    toolLayout->addWidget(m_lblShowNext);
    toolLayout->addWidget(m_lblShowAll);
    toolLayout->addStretch();
    // The buttons follow the stretch, so they stay together at the right end of the tool bar.
    for (zqButton *button : {m_btnUpdate, m_btnRefresh, m_btnAlbum, m_btnPrev, m_btnNext, m_btnDownload, m_btnShare,
                             m_btnGallery, m_btnPrint})
        toolLayout->addWidget(button);
}

void frmWebSlideShow::buildView()
{
    m_view = CreateProgramView(m_parts.profile, this);
    m_view->setObjectName(QStringLiteral("WBViewer"));
    ProgramPage *programPage = ProgramPageOf(m_view);
    // Addresses the page asks to open are sent to `openAddress` instead of being opened by the
    // view itself.
    programPage->setUrlOpener([this](const QUrl &url) { openAddress(url); });
    // Out of the channel call: a command may wait on the page.
    connect(programPage->bridge(), &PageBridge::clicked, this, [this](const QString &hidden1, const QString &) {
        if (hidden1.isEmpty())
            return;
        QTimer::singleShot(0, this, [this, hidden1] { pageCommand(hidden1); });
    });
    // The grid shares the model and the view with this window, and reports its problems through
    // `logProblem`, so they are written to the same log and reporter.
    m_grid = new ViewerGrid(
        m_model, m_view, m_parts.state,
        [this](const QString &procedure, const QString &text) { logProblem(procedure, text); }, this);
}

void frmWebSlideShow::buildFrames()
{
    m_fraLoading = new QLabel(QStringLiteral("Loading..."), this);
    m_fraLoading->setObjectName(QStringLiteral("fraLoading"));
    m_fraLoading->setAlignment(Qt::AlignCenter);
    m_fraLoading->setStyleSheet(
        QStringLiteral("QLabel { background: white; color: rgb(59, 89, 153); border: 1px solid rgb(180, 188, 206); }"));
    // A fixed size; the label only shows where something else moves and shows it.
    m_fraLoading->resize(160, 48);
    m_fraLoading->hide();

    m_progress = new ViewerProgress(this);
    m_progress->setObjectName(QStringLiteral("fraProgress"));
    m_progress->hide();
    // Cancel asks for confirmation only when a message box is available; without one it stops at
    // once. Any answer other than Yes leaves the run going.
    connect(m_progress, &ViewerProgress::cancelClicked, this, [this] {
        const QString title = m_parts.state ? m_parts.state->AppTitle : QStringLiteral("Kivra");
        if (m_parts.messageBox
            && m_parts.messageBox->showMessage(QStringLiteral("Are you sure?"), MsgStyle::YesNo + MsgStyle::Question,
                                               title)
                   != MsgResult::Yes)
            return;
        m_stopRequested = true;
        m_progress->hide();
    });
    // Closing the progress frame stops the run without asking.
    connect(m_progress, &ViewerProgress::closeClicked, this, [this] {
        m_stopRequested = true;
        m_progress->hide();
    });
}

void frmWebSlideShow::buildMenus()
{
    m_ctDropMenu1 = new QMenu(this);
    m_ctDropMenu1->setObjectName(QStringLiteral("ctDropMenu1"));
    m_ctDropMenu2 = new QMenu(this);
    m_ctDropMenu2->setObjectName(QStringLiteral("ctDropMenu2"));
    // Both menus share one look and one handler.
    for (QMenu *menu : {m_ctDropMenu1, m_ctDropMenu2}) {
        StyleDropMenu(menu);
        QFont font(QStringLiteral("Calibri"), 10);
        menu->setFont(font);
        menu->setStyleSheet(QStringLiteral("QMenu { background: white; color: rgb(0, 21, 110); }"
                                           " QMenu::item:selected { background: rgb(233, 238, 238); }"
                                           " QMenu::item:disabled { color: rgb(197, 197, 197); }"));
        // The item's action is in its data; its caption is only shown.
        connect(menu, &QMenu::triggered, this,
                [this](QAction *action) { runMenuItem(m_openMenu, ViewerMenuAction(action->data().toInt())); });
    }
}

void frmWebSlideShow::connectControls()
{
    // `close()` goes through `closeEvent`, so the title-bar button gets the full teardown.
    connect(m_btnClose, &zqButton::Click, this, [this] { close(); });
    connect(m_btnMinimize, &zqButton::Click, this, [this] { showMinimized(); });
    connect(m_btnMaximize, &zqButton::Click, this, &frmWebSlideShow::toggleMaximised);
    connect(m_btnRefresh, &zqButton::Click, this, &frmWebSlideShow::refreshPage);
    connect(m_btnAlbum, &zqButton::Click, this, &frmWebSlideShow::viewAsThumbnails);
    connect(m_btnUpdate, &zqButton::Click, this, &frmWebSlideShow::updateAlbum);
    connect(m_btnPrevAlbum, &zqButton::Click, this, [this] { goToAlbum(false); });
    connect(m_btnNextAlbum, &zqButton::Click, this, [this] { goToAlbum(true); });
    connect(m_btnDownload, &zqButton::Click, this, [this] { openActionMenu(ViewerMenu::Download); });
    connect(m_btnShare, &zqButton::Click, this, [this] { openActionMenu(ViewerMenu::Share); });
    connect(m_btnGallery, &zqButton::Click, this, [this] { openActionMenu(ViewerMenu::Collage); });
    // Without a print preview handler the button only shows a notice, and only when a message box
    // is available.
    connect(m_btnPrint, &zqButton::Click, this, [this] {
        if (m_parts.printPreview)
            m_parts.printPreview(*this);
        else if (m_parts.messageBox)
            m_parts.messageBox->showMessage(QStringLiteral("Print Preview is not available yet."),
                                            MsgStyle::Information, m_parts.state ? m_parts.state->AppTitle : QString());
    });
    connect(m_chkSaveAll, &QCheckBox::clicked, this, &frmWebSlideShow::selectAll);
}

frmWebSlideShow::~frmWebSlideShow()
{
    // Page answers that come while the view goes find the window closing and the grid stopped.
    m_closing = true;
    m_grid->stop();
    // The view first, while every control is still there: a page going away answers its pending
    // script calls, and their handlers touch the controls.
    delete m_view;
    m_view = nullptr;
}

// The button is made through the control factory by its registered class name. The factory's error
// text is what the debug assertion prints when the cast fails.
zqButton *frmWebSlideShow::makeButton(QWidget *holder, const QString &name, const QString &caption, const QString &tip)
{
    QString error;
    auto *button =
        qobject_cast<zqButton *>(zqControls::create(QStringLiteral("zqButtonCtl.zqButton"), holder, {}, &error));
    Q_ASSERT_X(button, "frmWebSlideShow", qPrintable(error));
    button->setObjectName(name);
    button->setCaption(caption);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    return button;
}

ProgramPage *frmWebSlideShow::page() const
{
    // Returns null once the destructor has cleared `m_view`, so callers during teardown must check
    // the result.
    return m_view ? ProgramPageOf(m_view) : nullptr;
}

void frmWebSlideShow::logProblem(const QString &procedure, const QString &text) const
{
    qWarning("frmWebSlideShow.%s: %s", qUtf8Printable(procedure), qUtf8Printable(text));
    // The reporter is optional; without it the problem is only written as a warning.
    if (m_parts.reporter)
        m_parts.reporter->LogError({QStringLiteral("Album Viewer"), QStringLiteral("frmWebSlideShow"), procedure, -1,
                                    text, QStringLiteral("Kivra")});
}

void frmWebSlideShow::applyGeometry()
{
    // Uses the window's own screen, falling back to the primary one. With no screen at all, the
    // geometry and the button caption stay unchanged.
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (m_maximised) {
        // The available geometry leaves out areas such as the taskbar, so a maximised viewer does
        // not cover it.
        setGeometry(screen->availableGeometry());
        // The restore glyph while maximised, the maximise glyph otherwise (no Marlett font here).
        m_btnMaximize->setCaption(QStringLiteral("\u2750"));
        m_btnMaximize->setToolTip(QStringLiteral("Restore Down"));
    } else {
        // The restored size is given in twips, then centred on the screen.
        resize(TwipsToPixels(11130), TwipsToPixels(7245));
        CenterWindow(this);
        m_btnMaximize->setCaption(QStringLiteral("\u25A1"));
        m_btnMaximize->setToolTip(QStringLiteral("Maximize"));
    }
}

void frmWebSlideShow::toggleMaximised()
{
    // Maximised state is tracked by this flag, not by Qt's window state, because the window is
    // frameless and sizes itself in `applyGeometry`.
    m_maximised = !m_maximised;
    applyGeometry();
}

ImagePreviewHost *frmWebSlideShow::preview()
{
    return m_parts.preview;
}

QString frmWebSlideShow::ProgressStatus() const
{
    return m_progress->title();
}

QProgressBar *frmWebSlideShow::ProgressBar() const
{
    return m_progress->meter();
}

bool frmWebSlideShow::eventFilter(QObject *watched, QEvent *event)
{
    // A left release on an enabled link queues its action for the event loop, so the handler runs
    // after the event has been delivered; returning true consumes the click. A disabled link falls
    // through.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_lblShowNext && m_lblShowNext->isEnabled()) {
            QTimer::singleShot(0, this, &frmWebSlideShow::showNext);
            return true;
        }
        if (watched == m_lblShowAll && m_lblShowAll->isEnabled()) {
            QTimer::singleShot(0, this, &frmWebSlideShow::showAll);
            return true;
        }
    }
    // Dragging is refused while maximised, so the window cannot be pulled off its full-screen
    // geometry.
    if (event->type() == QEvent::MouseButtonPress && (watched == m_titleBar || watched == m_lblTitle) && !m_maximised
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        DragWindow(this);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmWebSlideShow::closeEvent(QCloseEvent *event)
{
    // A second close after teardown has started is accepted at once, so the cleanup below runs
    // only once.
    if (m_closing) {
        event->accept();
        return;
    }
    // A page answer may still be on its way, or an album switch under way: they see the flag and
    // end, and the window is deleted once control is back in the event loop.
    m_closing = true;
    m_stopRequested = true;
    m_grid->stop();
    // The busy window of a load or a set that will not finish now.
    if (std::exchange(m_owesCloseBusy, false) && m_parts.busy)
        m_parts.busy->closeBusy();
    if (m_parts.preview) {
        m_parts.preview->closePreview();
        // The preview outlives this viewer: it must not call back into it.
        m_parts.preview->SetParent(nullptr);
    }
    if (m_parts.browsing)
        m_parts.browsing->AlbumViewerReady = true;
    // A viewer closed while busy had the main window disabled: it gets it back whoever opened it.
    if (m_busy && m_parts.mainWindow)
        m_parts.mainWindow->setEnabled(true);
    m_busy = false;
    // With browsing state present, its flag was set to true just above, so the main window is
    // enabled here in either case.
    if (m_ownerName.isEmpty() && m_parts.mainWindow) {
        m_parts.mainWindow->raise();
        m_parts.mainWindow->activateWindow();
        if (!m_parts.browsing || m_parts.browsing->AlbumViewerReady)
            m_parts.mainWindow->setEnabled(true);
    }
    event->accept();
    // Emitted before `deleteLater()`, so listeners still get a live object.
    emit unloaded();
    deleteLater();
}
