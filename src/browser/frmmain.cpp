/*
 * Builds the borderless main window: a title strip with the search bar, logo and command buttons,
 * an introduction label, border and bottom strips, and a gallery widget made by parts.makeGallery,
 * all placed by hand from ComputeMainLayout in twips. The search bar asks for a search through
 * searchRequested; searchAction turns its selection into the session's owner filter and hands that
 * to the gallery, and clearFilter sets it back to "All". Update and progress calls go to an
 * AlbumUpdateWorkflow. load() must follow construction: it sizes the window, initialises the
 * gallery and, with the first activation, starts the update check once.
 */
#include "frmmain.h"

#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/connectivity.h"
#include "base/eventbudget.h"
#include "base/programend.h"
#include "base/roles/busyindicator.h"
#include "base/roles/internetprompt.h"
#include "base/roles/usermessagebox.h"
#include "base/twips.h"
#include "browser/albumupdateworkflow.h"
#include "browser/friendsearchbar.h"
#include "browser/mainactions.h"
#include "browser/mainlayout.h"
#include "browser/updateprogresspanel.h"
#include "client/clsfacebook.h"
#include "shell/shellpictures.h"
#include "shell/windowhelpers.h"
#include "shell/desktopopener.h"

#include "zqbutton.h"
#include "zqfactory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Shown in lblHC; UpdateLayout measures its wrapped height, so a longer text moves the content
// below it.
const QString kIntroduction = QStringLiteral(
    "Kivra displays all the Albums uploaded by your Friends, and Pages you 'Like' on Facebook. Click an Album to view "
    "the Photos. You can then Download them to your computer, or share them as an HTML Page. Click the 'Options' "
    "dropdown to select from the available options. Do note that, at times, you may not be able to view all the Photos "
    "in an Album, due to reasons like Privacy settings, or Photos being deleted by the user.");

// The strips' colours: the title strip dark blue, the borders and the bottom strip a lighter blue.
const QString kStripStyle = QStringLiteral("background: rgb(55, 84, 142);");
const QString kBorderStyle = QStringLiteral("background: rgb(214, 220, 233);");

// The clear-filter button's two looks: a grey cross without a filter, a red one with.
QPixmap filterPicture(bool filterOn, bool over)
{
    // A 20 by 20 circle with a white cross. The hover picture uses the same colour lightened by a
    // factor of 1.3.
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = filterOn ? QColor(200, 30, 30) : QColor(170, 170, 170);
    if (over)
        colour = colour.lighter(130);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 18, 18);
    painter.setPen(QPen(Qt::white, 2.5));
    painter.drawLine(6, 6, 14, 14);
    painter.drawLine(14, 6, 6, 14);
    return picture;
}

} // namespace

frmMain::frmMain(const MainWindowParts &parts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_parts(parts), m_titleBar(new QFrame(this))
{
    // makeGallery and showSettings are called later without a null check, hence the assertion.
    Q_ASSERT(parts.makeGallery && parts.showSettings);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(parts.state->AppTitle);
    setWindowIcon(ShellPictures::programIcon());
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);

    // The title strip is created in the initialiser list because the build steps parent their
    // widgets to it. TitleBarDrag takes the strip as its parent.
    m_titleBar->setObjectName(QStringLiteral("fraTitleBar"));
    m_titleBar->setStyleSheet(QStringLiteral("#fraTitleBar {") + kStripStyle + QStringLiteral("}"));
    new TitleBarDrag(m_titleBar);

    // Order matters: buildGalleryAndUpdates uses m_search, made by buildTitleStrip.
    buildTitleStrip();
    buildBodyAndStrips();
    buildGalleryAndUpdates();

    // Every focus change in the application goes to focusMoved, which may close the suggestion
    // list.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
    // A first size only; load() then sets the screen's work area.
    resize(TwipsToPixels(15000), TwipsToPixels(10000));
}

frmMain::~frmMain() = default;

void frmMain::buildTitleStrip()
{
    m_search = new FriendSearchBar(m_session, *m_parts.browsing, *m_parts.reporter, m_titleBar, this);
    connect(m_search, &FriendSearchBar::searchRequested, this, &frmMain::searchAction);

    m_btnLogo = makeButton(QStringLiteral("btnLogo"), m_parts.state->AppTitle, QStringLiteral("Like us on Facebook"),
                           m_titleBar);
    m_btnLogo->setFixedSize(TwipsToPixels(1500), TwipsToPixels(600));
    QFont logoFont = m_btnLogo->font();
    logoFont.setPointSize(16);
    logoFont.setBold(true);
    m_btnLogo->setFont(logoFont);
    m_btnLogo->setForeColor(0xFFFFFF);
    m_btnSearch = makeButton(QStringLiteral("btnSearch"), QStringLiteral("Go"),
                             QStringLiteral("Click here or hit Enter"), m_titleBar);
    // Hidden, yet still connected to searchAction and enabled and disabled with the other title
    // controls by setHostControlsEnabled.
    m_btnSearch->hide();
    m_btnFilterClear =
        makeButton(QStringLiteral("btnFilterClear"), QString(), QStringLiteral("Clear Filter"), m_titleBar);
    m_btnFilterClear->setPicOnly(true);
    m_btnHelp = makeButton(QStringLiteral("btnHelp"), QStringLiteral("?"), QStringLiteral("Online Help"), m_titleBar);
    m_btnSearchSetting = makeButton(QStringLiteral("btnSearchSetting"), QStringLiteral("\u2699"),
                                    QStringLiteral("Settings and More"), m_titleBar);
    m_btnSignOut = makeButton(QStringLiteral("btnSignOut"), QStringLiteral("\u21AA"),
                              QStringLiteral("Log Out from Facebook"), m_titleBar);
    m_btnMinimize =
        makeButton(QStringLiteral("btnMinimize"), QStringLiteral("\u2013"), QStringLiteral("Minimize"), m_titleBar);
    m_btnExit = makeButton(QStringLiteral("btnExit"), QStringLiteral("\u2715"), QStringLiteral("Exit"), m_titleBar);
    m_btnClose = makeButton(QStringLiteral("btnClose"), QString(), QString(), m_titleBar);
    // Hidden; UpdateLayout keeps it at btnExit's place, and its click closes the window without
    // ConfirmAndExit.
    m_btnClose->hide();
    m_imgSep = new QLabel(m_titleBar);
    m_imgSep->setObjectName(QStringLiteral("imgSep"));
    m_imgSep->setStyleSheet(QStringLiteral("background: rgb(120, 145, 190);"));

    connect(m_btnSearch, &zqButton::Click, this, &frmMain::searchAction);
    connect(m_btnFilterClear, &zqButton::Click, this, &frmMain::clearFilter);
    connect(m_btnLogo, &zqButton::Click, this, &frmMain::logoCommand);
    connect(m_btnHelp, &zqButton::Click, this, &frmMain::helpCommand);
    connect(m_btnSearchSetting, &zqButton::Click, this, &frmMain::settingsCommand);
    connect(m_btnSignOut, &zqButton::Click, this, &frmMain::signOutCommand);
    connect(m_btnMinimize, &zqButton::Click, this, &frmMain::minimizeCommand);
    connect(m_btnExit, &zqButton::Click, this, &frmMain::exitCommand);
    connect(m_btnClose, &zqButton::Click, this, &QWidget::close);
    // Escape in the search box hands the focus to the clear-filter button.
    m_search->setEscapeFocus(m_btnFilterClear);
}

void frmMain::buildBodyAndStrips()
{
    m_lblHC = new QLabel(kIntroduction, this);
    m_lblHC->setObjectName(QStringLiteral("lblHC"));
    m_lblHC->setWordWrap(true);
    m_lblHC->setTextFormat(Qt::PlainText);
    // Watched so that a click on the introduction closes the suggestion list.
    m_lblHC->installEventFilter(this);

    m_leftBorder = new QFrame(this);
    m_leftBorder->setObjectName(QStringLiteral("fraLeftBorder"));
    m_rightBorder = new QFrame(this);
    m_rightBorder->setObjectName(QStringLiteral("fraRightBorder"));
    m_bottomBar = new QFrame(this);
    m_bottomBar->setObjectName(QStringLiteral("fraBottomBar"));
    // Each style sheet is scoped by object name, so the message frame and labels inside do not
    // take the background.
    for (QFrame *strip : {m_leftBorder, m_rightBorder, m_bottomBar})
        strip->setStyleSheet(QLatin1Char('#') + strip->objectName() + QStringLiteral(" {") + kBorderStyle
                             + QStringLiteral("}"));
    m_bottomBarMsg = new QFrame(m_bottomBar);
    m_bottomBarMsg->setObjectName(QStringLiteral("fraBottomBarMsg"));
    m_lblBottomMsg = new QLabel(m_parts.state->AppTitle, m_bottomBarMsg);
    m_lblBottomMsg->setObjectName(QStringLiteral("lblBottomMsg"));
    m_lblBottomMsg->setAlignment(Qt::AlignCenter);
    m_label1 = new QLabel(QStringLiteral("Tell your friends"), m_bottomBar);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setStyleSheet(QStringLiteral("color: rgb(55, 84, 142); text-decoration: underline;"));
    m_label1->setCursor(Qt::PointingHandCursor);
    m_label1->installEventFilter(this);
    // With ClickFocus a click on either strip takes the focus, and focusMoved then closes the
    // suggestion list.
    for (QWidget *strip : {static_cast<QWidget *>(m_titleBar), static_cast<QWidget *>(m_bottomBar)})
        strip->setFocusPolicy(Qt::ClickFocus);
}

void frmMain::buildGalleryAndUpdates()
{
    // The gallery shares this window's session; its widget is reparented to the window and placed
    // by UpdateLayout.
    m_gallery = m_parts.makeGallery(this, &m_session);
    m_gallery->galleryWidget()->setParent(this);
    m_gallery->galleryWidget()->setFocusPolicy(Qt::ClickFocus);
    // The list frame drops over the content, so it is raised above the gallery widget created
    // after it.
    m_search->listFrame()->raise();

    UpdateWorkflowParts update;
    update.session = &m_session;
    update.gallery = m_gallery;
    update.messageBox = m_parts.messageBox;
    update.connectivity = m_parts.connectivity;
    update.internetPrompt = m_parts.internetPrompt;
    update.reporter = m_parts.reporter;
    update.appTitle = m_parts.state->AppTitle;
    m_updates = new AlbumUpdateWorkflow(update, this);
    // Both the update workflow and the gallery refill the search suggestions for a name through
    // the search bar.
    m_updates->setRefillSuggestions([this](const QString &name) { m_search->LoadFriendsNames(name); });
    m_updates->setNoFilterLook([this] { setFilterLook(false); });
    m_gallery->setRefillSuggestions([this](const QString &name) { m_search->LoadFriendsNames(name); });
}

zqButton *frmMain::makeButton(const QString &name, const QString &caption, const QString &tip, QWidget *parent)
{
    QString error;
    auto *button =
        qobject_cast<zqButton *>(zqControls::create(QStringLiteral("zqButtonCtl.zqButton"), parent, {}, &error));
    Q_ASSERT_X(button, "frmMain", qPrintable(error));
    button->setObjectName(name);
    button->setCaption(caption);
    button->setToolTip(tip);
    button->setBackColor(0x8E5437); // the title strip's blue, as 0x00BBGGRR
    button->setForeColor(0xFFFFFF);
    button->setBorderType(0);
    // Every button starts 405 twips square; the logo is resized by its caller.
    button->setFixedSize(TwipsToPixels(405), TwipsToPixels(405));
    return button;
}

void frmMain::load()
{
    // The whole work area of the screen: a borderless window has no caption of its own to add.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowTitle(m_parts.state->AppTitle);

    m_gallery->galleryWidget()->show();
    m_gallery->SetParent(this);
    // The first listing names the owners through the client, before any activation hands it over.
    if (clsFacebook *client = m_parts.client ? m_parts.client() : nullptr)
        m_gallery->setClient(client);
    // Pending events run before and after the gallery's one-time initialisation; IsInitialized
    // keeps a second load from repeating it.
    RunPendingEvents();
    if (!m_gallery->IsInitialized()) {
        m_gallery->UserControlInitialize();
        RunPendingEvents();
    }
    setFilterLook(false);
    // The search box shows "Search" until the user goes to it.
    m_gallery->galleryWidget()->setFocus();
    m_isLoaded = true;
    if (m_parts.busy)
        m_parts.busy->closeBusy();
    // m_loadFinished lets the first activation after loading start the startup check. If the
    // window is already active, activated() is called here, since that activation has already
    // passed.
    m_loadFinished = true;
    UpdateLayout();
    if (isActiveWindow())
        activated();
}

void frmMain::UpdateLayout()
{
    // Skipped while minimised, so the layout is never computed from a minimised size.
    if (isMinimized())
        return;
    MainLayoutInput in;
    in.W = PixelsToTwips(width());
    in.H = PixelsToTwips(height());
    // The introduction's height is measured at the width it will get: the window width less the
    // left border and 245 twips. A width under 1 pixel is raised to 1 for heightForWidth.
    const int contentLeft = in.leftBorderWidth;
    const int labelWidth = TwipsToPixels(in.W - (contentLeft + 245));
    in.lblHCHeight = PixelsToTwips(m_lblHC->heightForWidth(qMax(labelWidth, 1)));
    // The bottom message is given its text width plus 20 pixels, converted to twips.
    in.bottomMsgWidth = PixelsToTwips(m_lblBottomMsg->sizeHint().width() + 20);
    const MainLayout layout = ComputeMainLayout(in);

    m_titleBar->setGeometry(TwipsRectToPixels(layout.fraTitleBar));
    m_lblHC->setGeometry(TwipsRectToPixels(layout.lblHC));
    m_btnExit->move(TwipsRectToPixels(layout.btnExit).topLeft());
    // The hidden close button stays on the exit button's place.
    m_btnClose->move(m_btnExit->pos());
    m_btnMinimize->move(TwipsRectToPixels(layout.btnMinimize).topLeft());
    m_btnSignOut->move(TwipsRectToPixels(layout.btnSignOut).topLeft());
    m_btnSearchSetting->move(TwipsRectToPixels(layout.btnSearchSetting).topLeft());
    m_btnHelp->move(TwipsRectToPixels(layout.btnHelp).topLeft());
    m_imgSep->setGeometry(TwipsToPixels(layout.imgSepLeft), TwipsToPixels(in.buttonTop), 1,
                          TwipsToPixels(in.buttonHeight));
    m_btnLogo->move(TwipsToPixels(200), TwipsToPixels(165));

    m_leftBorder->setGeometry(TwipsRectToPixels(layout.fraLeftBorder));
    m_bottomBar->setGeometry(TwipsRectToPixels(layout.fraBottomBar));
    m_bottomBarMsg->setGeometry(TwipsRectToPixels(layout.fraBottomBarMsg));
    m_lblBottomMsg->setGeometry(m_bottomBarMsg->rect());
    m_label1->adjustSize();
    m_label1->move(m_bottomBar->width() - m_label1->width() - TwipsToPixels(300),
                   (m_bottomBar->height() - m_label1->height()) / 2);
    m_rightBorder->setGeometry(TwipsRectToPixels(layout.fraRightBorder));
    m_gallery->galleryWidget()->setGeometry(TwipsRectToPixels(layout.ctlFriendAlbum));

    m_search->searchBar()->setGeometry(TwipsRectToPixels(layout.fraSearchBar));
    m_search->listFrame()->setGeometry(TwipsRectToPixels(layout.fraName));
    // The clear-filter button sits at the search bar's top, as a square of the search bar's
    // height.
    m_btnFilterClear->move(TwipsToPixels(layout.btnFilterClearLeft), m_search->searchBar()->y());
    m_btnFilterClear->setFixedSize(TwipsToPixels(in.searchBarHeight), TwipsToPixels(in.searchBarHeight));
    // A visible progress panel is centred again on each layout.
    if (UpdateProgressPanel *panel = m_updates->panel(); panel && panel->isVisible())
        panel->showCentred();
}

bool frmMain::event(QEvent *event)
{
    // Each activation runs activated() before the base handling.
    if (event->type() == QEvent::WindowActivate)
        activated();
    return QWidget::event(event);
}

void frmMain::activated()
{
    // Each activation hands the current client to the client itself, the gallery and the update
    // workflow; with no client factory or a null client this is skipped.
    if (clsFacebook *client = m_parts.client ? m_parts.client() : nullptr) {
        client->objCallerForm(this);
        client->GetAuthFBUserInfoFromDB();
        m_gallery->setClient(client);
        m_updates->setClient(client);
    }
    // Only the first activation after load() starts the check; both flags keep later activations
    // from repeating it.
    if (!m_activatedOnce && m_loadFinished) {
        m_activatedOnce = true;
        m_loadFinished = false;
        // Out of the activation itself: the check may show modal questions. A download left
        // unfinished is offered after it, once an update it started has ended.
        QTimer::singleShot(0, m_updates, [this] {
            m_updates->StartupCheck();
            // running() is read once StartupCheck returns: a running update defers the offer to
            // its ended signal, through a connection used once.
            if (m_updates->running())
                connect(m_updates, &AlbumUpdateWorkflow::ended, this, &frmMain::offerUnfinishedDownload,
                        Qt::SingleShotConnection);
            else
                offerUnfinishedDownload();
        });
    }
}

void frmMain::offerUnfinishedDownload()
{
    if (m_gallery)
        m_gallery->OfferUnfinishedDownload();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UpdateLayout();
}

void frmMain::keyReleaseEvent(QKeyEvent *event)
{
    // Escape closes the list wherever it is released, and the key still goes on to the base
    // handler.
    if (event->key() == Qt::Key_Escape)
        m_search->closeList();
    QWidget::keyReleaseEvent(event);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Generated files are deleted before the base handling, and closed is emitted after it.
    DeleteGeneratedFiles(*m_parts.state);
    QWidget::closeEvent(event);
    emit closed();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Both labels react to a mouse release, and the event is never consumed here.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_lblHC)
            m_search->closeList();
        else if (watched == m_label1)
            tellFriendsCommand();
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::focusMoved(QWidget *now)
{
    // Acts only while the list is shown. Focus moving to the title strip, the bottom strip or
    // anything in the gallery closes it; focus elsewhere, such as the search box, keeps it open.
    if (!now || !m_search->listFrame()->isVisible())
        return;
    QWidget *gallery = m_gallery->galleryWidget();
    if (now == m_titleBar || now == m_bottomBar || now == gallery || gallery->isAncestorOf(now))
        m_search->closeList();
}

void frmMain::searchAction()
{
    // Without internet the prompt is shown modally, and the search still goes on afterwards.
    if (!m_parts.connectivity->InternetAvailable && m_parts.internetPrompt)
        m_parts.internetPrompt->showModal();
    m_search->FraNameVisible(false);
    // The window stays disabled while the gallery changes owner and is enabled again after
    // CallCboAlbumOwnerChange returns.
    setEnabled(false);
    // A selected row sets the owner id and its album count with the red filter look; without one
    // the filter becomes "All" with count "0" and the grey look.
    if (m_search->hasSelectedRow()) {
        m_session.OwnerFilter = m_search->selectedId();
        m_session.OwnerAlbumCount = m_search->selectedCount();
        setFilterLook(true);
    } else {
        m_session.OwnerFilter = QStringLiteral("All");
        m_session.OwnerAlbumCount = QStringLiteral("0");
        setFilterLook(false);
    }
    m_gallery->CallCboAlbumOwnerChange(m_session.OwnerFilter);
    setEnabled(true);
}

void frmMain::clearFilter()
{
    // With no owner chosen there is no filter to clear.
    if (!m_session.ownerChosen())
        return;
    setEnabled(false);
    m_session.OwnerFilter = QStringLiteral("All");
    m_search->FraNameVisible(false);
    m_search->clearSelection();
    m_search->setBoxText(QStringLiteral("Search"));
    RunPendingEvents();
    RunPendingEvents();
    setFilterLook(false);
    m_gallery->CallCboAlbumOwnerChange(QStringLiteral("All"));
    // The box text is set again after the gallery's owner change, which runs with the window
    // disabled.
    m_search->setBoxText(QStringLiteral("Search"));
    setEnabled(true);
}

void frmMain::setFilterLook(bool filterOn)
{
    m_btnFilterClear->setPicture(filterPicture(filterOn, false));
    m_btnFilterClear->setPictureOver(filterPicture(filterOn, true));
    // The state is also kept as the dynamic property filterOn on the button.
    m_btnFilterClear->setProperty("filterOn", filterOn);
}

void frmMain::exitCommand()
{
    // The current client is passed along, or null when there is no client factory.
    ConfirmAndExit({m_parts.state, m_parts.messageBox, m_parts.reporter, m_parts.client ? m_parts.client() : nullptr});
}

void frmMain::signOutCommand()
{
    ConfirmAndSignOut(
        {m_parts.state, m_parts.messageBox, m_parts.reporter, m_parts.client ? m_parts.client() : nullptr});
}

void frmMain::settingsCommand()
{
    m_search->closeList();
    // The update question follows the option from now on, as it does after the question's own box.
    if (const std::optional<ToolsOptions> saved = m_parts.showSettings(this))
        m_session.AlbumsUpdatePrompt = saved->blnAlbumsUpdatePrompt;
}

void frmMain::helpCommand()
{
    m_search->closeList();
    openAddress(QUrl(m_parts.state->endpoints.site + QStringLiteral("/kivra/help")));
}

void frmMain::logoCommand()
{
    m_search->closeList();
    openAddress(QUrl(m_parts.state->endpoints.web + QStringLiteral("/morvane.kivra")));
}

void frmMain::tellFriendsCommand()
{
    m_search->closeList();
    QUrl address(m_parts.state->endpoints.web + QStringLiteral("/sharer/sharer.php"));
    QUrlQuery query;
    // The site address is percent-encoded before it becomes the u query item of the share address.
    query.addQueryItem(QStringLiteral("u"),
                       QString::fromLatin1(QUrl::toPercentEncoding(m_parts.state->endpoints.site)));
    address.setQuery(query);
    openAddress(address);
}

void frmMain::minimizeCommand()
{
    m_search->closeList();
    showMinimized();
}

void frmMain::openAddress(const QUrl &address)
{
    // Opens the address through the opener given in the parts, passing the message box, title and
    // window along.
    OpenAndTell(m_parts.opener, address, m_parts.messageBox, m_parts.state->AppTitle, this);
}

void frmMain::setProgressStatusCaption(const QString &caption)
{
    // Progress calls are forwarded to the update workflow, which holds the progress panel.
    m_updates->setProgressStatusCaption(caption);
}

void frmMain::startProgressActivity(ProgressActivity activity)
{
    m_updates->startProgressActivity(activity);
}

void frmMain::setProgressBarMinValue(int value)
{
    m_updates->setProgressBarMinValue(value);
}

void frmMain::setProgressBarMaxValue(int value)
{
    m_updates->setProgressBarMaxValue(value);
}

void frmMain::setProgressBarValue(int value)
{
    m_updates->setProgressBarValue(value);
}

void frmMain::DisableTimer()
{
    m_updates->DisableTimer();
}

void frmMain::FRMMainEnableDisableControls(bool enable)
{
    // Enabling the main window's controls is left to the gallery.
    m_gallery->EnableDisableControls(enable);
}

void frmMain::setHostControlsEnabled(bool enabled)
{
    // Covers the search bar and title buttons only; the logo, help and the gallery are left as
    // they are.
    for (QWidget *control : {static_cast<QWidget *>(m_search->searchBar()), static_cast<QWidget *>(m_btnSearch),
                             static_cast<QWidget *>(m_btnFilterClear), static_cast<QWidget *>(m_btnExit),
                             static_cast<QWidget *>(m_btnSignOut), static_cast<QWidget *>(m_btnMinimize),
                             static_cast<QWidget *>(m_btnSearchSetting)})
        control->setEnabled(enabled);
}
