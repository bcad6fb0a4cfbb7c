/*
 * Drives the album gallery: a caption bar over a web page of album cells, filled batch by batch
 * through GalleryListing. Show Next lists one more batch. Show All lists the rest behind a
 * progress panel that has a Cancel button. Clicks on the page arrive as a hidden command string,
 * which is parsed and run from a queued call. A command can open an album, show the next batch or
 * pop up the actions menu for one album. m_listingRuns keeps listings from overlapping, and
 * EnableDisableControls turns the caption controls, the host's controls and the shared BrowserBusy
 * flag on and off together.
 */
#include "ctlfriendalbum.h"

#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/errorreport.h"
#include "base/eventbudget.h"
#include "base/eventgapprobe.h"
#include "base/messages.h"
#include "base/roles/albumviewerhost.h"
#include "base/roles/busyindicator.h"
#include "base/roles/callerwindow.h"
#include "base/roles/usermessagebox.h"
#include "base/texthelpers.h"
#include "base/twips.h"
#include "browser/browsersession.h"
#include "browser/gallerylisting.h"
#include "browser/updateprogresspanel.h"
#include "client/clsfacebook.h"
#include "pages/gallerycommand.h"
#include "pages/gallerypage.h"
#include "shell/timedpopup.h"
#include "shell/desktopopener.h"
#include "store/savedphotostable.h"
#include "web/pagebridge.h"
#include "web/pagesnapshot.h"
#include "web/programpage.h"
#include "web/programview.h"

#include "zqbutton.h"
#include "zqfactory.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QWebEngineView>

namespace {
// Same blue as the caption's link labels.
const QColor kCountColour(59, 89, 153);

// The actions menu's pictures, in the order of GalleryMenus::albumActions().
constexpr QStyle::StandardPixmap kActionIcons[] = {QStyle::SP_ArrowDown, QStyle::SP_FileIcon, QStyle::SP_DirLinkIcon,
                                                   QStyle::SP_DialogApplyButton};

} // namespace

ctlFriendAlbum::ctlFriendAlbum(const GalleryParts &parts, QWidget *parent)
    : QFrame(parent), m_parts(parts), m_caption(new QFrame(this))
{
    // Both actions are called without a check in runAction, so the wiring must supply them.
    Q_ASSERT(m_parts.downloadAlbum && m_parts.exportHtmlAlbum);
    setObjectName(QStringLiteral("ctlFriendAlbum"));
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);

    buildCaption();
    buildPage();
    m_fraNone = new QFrame(this);
    m_fraNone->setObjectName(QStringLiteral("fraNone"));
    m_fraNone->setAutoFillBackground(true);
    m_fraNone->setPalette(look);
    m_lblNoneMsg = new QLabel(m_fraNone);
    m_lblNoneMsg->setObjectName(QStringLiteral("lblNoneMsg"));
    m_lblNoneMsg->setAlignment(Qt::AlignCenter);
    m_lblNoneMsg->setTextFormat(Qt::PlainText);
    m_lblNoneMsg->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128); font-size: 14pt; font-weight: bold;"));
    m_fraNone->hide();

    m_progress = new UpdateProgressPanel(this);
    m_progress->setObjectName(QStringLiteral("fraShowAllProgress"));
    m_progress->setTitle(QStringLiteral("Loading Albums"));
    m_progress->hide();
    connect(m_progress, &UpdateProgressPanel::cancelClicked, this, [this] { m_cancelRequested = true; });

    buildMenus();

    // Needs m_view from buildPage. Owner names come from the client, or an empty string while no
    // client is set.
    m_listing = new GalleryListing(
        m_view, *parts.state,
        [this](const QString &owner) { return m_client ? m_client->GetFBAccountName(owner, false) : QString(); }, this);
    setCount(0);
    setPagingEnabled(false);
}

ctlFriendAlbum::~ctlFriendAlbum() = default;

void ctlFriendAlbum::buildPage()
{
    // The view's page reports each click as a hidden command (hidden1). Links on the page are
    // opened through openAddress instead of inside the view.
    m_view = CreateProgramView(m_parts.profile, this);
    m_view->setObjectName(QStringLiteral("vwrSocialMessages"));
    ProgramPage *page = ProgramPageOf(m_view);
    page->setUrlOpener([this](const QUrl &url) { openAddress(url); });
    // Out of the channel call: handling a command may wait on the page.
    connect(page->bridge(), &PageBridge::clicked, this, [this](const QString &hidden1, const QString &) {
        if (!hidden1.isEmpty())
            QTimer::singleShot(0, this, [this, hidden1] { pageClicked(hidden1); });
    });
}

void ctlFriendAlbum::buildMenus()
{
    m_optionsMenu = new QMenu(this);
    m_optionsMenu->setObjectName(QStringLiteral("ctOptionsDropMenu"));
    // Options run at once. They only change zoom or open the Find dialog.
    connect(m_optionsMenu, &QMenu::triggered, this,
            [this](QAction *action) { runOption(GalleryMenus::Option(action->data().toInt())); });
    m_actionsMenu = new QMenu(this);
    m_actionsMenu->setObjectName(QStringLiteral("ctActionsDropMenu"));
    const QStyle *style = QApplication::style();
    for (const GalleryMenus::AlbumAction item : GalleryMenus::albumActions()) {
        // kActionIcons is indexed by the action's enum value, so the array's order must follow the
        // enum's.
        QAction *action = m_actionsMenu->addAction(style->standardIcon(kActionIcons[int(item)]),
                                                   QLatin1Char(' ') + GalleryMenus::caption(item));
        action->setData(int(item));
        if (item == GalleryMenus::AlbumAction::Verify)
            m_verifyAction = action;
    }
    // The action runs from a queued call, after the menu has closed and the trigger has returned.
    connect(m_actionsMenu, &QMenu::triggered, this, [this](QAction *action) {
        const auto item = GalleryMenus::AlbumAction(action->data().toInt());
        QTimer::singleShot(0, this, [this, item] { runAction(item); });
    });
}

void ctlFriendAlbum::setClient(clsFacebook *client)
{
    if (m_client == client)
        return;
    // Drops every connection from the previous client to this widget, so a late AlbumLoadComplete
    // from it cannot re-enable controls.
    if (m_client)
        disconnect(m_client, nullptr, this, nullptr);
    m_client = client;
    // An album opened from here has arrived: the main window and the gallery take input again.
    if (client)
        connect(client, &clsFacebook::AlbumLoadComplete, this, [this] {
            if (CallerWindow *caller = m_host ? m_host->hostCaller() : nullptr)
                caller->setCallerEnabled(true);
            EnableDisableControls(true);
        });
}

void ctlFriendAlbum::UserControlInitialize()
{
    // Each initialisation starts at 100% zoom, clears the owner suggestions and lists the first
    // batch for every owner.
    m_zoom = 100;
    m_initialized = true;
    if (m_refill)
        m_refill(QString());
    m_listing->startOver(QStringLiteral("All"));
    list(false);
}

void ctlFriendAlbum::CallCboAlbumOwnerChange(const QString &owner)
{
    // Pending non-input events are handled first. A listing that is still running is then seen
    // through m_listingRuns, and the owner change is dropped.
    RunPendingEvents(QEventLoop::ExcludeUserInputEvents);
    // Never under a listing that is still putting its cells in: it would go on from the wrong place.
    if (m_listingRuns)
        return;
    m_listing->startOver(owner);
    list(false);
    // For one owner, Update and paging are enabled only when the session's album count for that
    // owner is not "0". Paging also needs older albums to remain.
    if (m_listing->allOwners()) {
        m_btnUpdate->setEnabled(true);
        setShowNextEnabled();
    } else {
        const QString count = m_parts.session ? m_parts.session->OwnerAlbumCount : QString();
        const bool any = count != QLatin1String("0");
        m_btnUpdate->setEnabled(any);
        setPagingEnabled(any && m_listing->olderRemain());
    }
}

void ctlFriendAlbum::list(bool showAll)
{
    // One listing at a time: a second request (a click that slipped through) is dropped.
    if (m_listingRuns)
        return;
    m_listingRuns = true;
    // Read before listNext, which moves the listing on. Only the first batch of a listing decides
    // m_galleryEmpty; later batches leave it unchanged.
    const bool newListing = !m_listing->continues();
    m_fraNone->hide();
    GalleryListing::Progress progress;
    if (showAll) {
        m_cancelRequested = false;
        // The callback is called during the listing. Its return value tells the listing whether to
        // go on. A Cancel click is therefore seen once and then reset. Both ends of the bar are
        // clamped to at least 1: for done 0 and total 0 the range is 1..1 with value 1, and for
        // done 10 of 40 the range is 1..40 with value 10.
        progress = [this](int done, int total) {
            m_progress->meter()->setRange(1, qMax(1, total));
            m_progress->meter()->setValue(qMax(1, done));
            const bool goOn = !m_cancelRequested;
            m_cancelRequested = false;
            return goOn;
        };
    }
    // Only Show All lets user input through while the listing waits, which is how the panel's
    // Cancel can set m_cancelRequested. It is switched off again straight after.
    m_listing->setInputDuringWaits(showAll);
    const GalleryListing::Outcome outcome = m_listing->listNext(progress);
    m_listing->setInputDuringWaits(false);
    // A catalogue that cannot be read is reported; the page keeps what it shows.
    if (const Failure &failure = m_listing->storeFailure(); !failure.description.isEmpty() && m_parts.reporter)
        m_parts.reporter->ReportError(QStringLiteral("ctlFriendAlbum"), QStringLiteral("ctlFriendAlbum"),
                                      QStringLiteral("LoadAlbums"), failure.number, failure.description,
                                      failure.source);
    if (newListing)
        m_galleryEmpty = outcome == GalleryListing::Outcome::Empty;
    // Nothing to show: the owner suggestions are refilled for the current filter, and the grey
    // message covers the page. The progress panel is kept above the message, and layoutCaption
    // re-centres the message text.
    if (outcome == GalleryListing::Outcome::Empty) {
        if (m_refill && m_parts.session)
            m_refill(m_parts.session->OwnerFilter);
        m_lblNoneMsg->setText(Pages::GalleryNothingToShow(m_listing->allOwners()));
        m_fraNone->show();
        m_fraNone->raise();
        m_progress->raise();
        layoutCaption();
    }
    // The count and the paging links are updated after every batch, including an empty one.
    setCount(m_listing->shownCount());
    setShowNextEnabled();
    m_listingRuns = false;
}

void ctlFriendAlbum::EnableDisableControls(bool enable)
{
    if (m_host)
        m_host->setHostControlsEnabled(enable);
    for (QWidget *control : {static_cast<QWidget *>(m_lblShowNext), static_cast<QWidget *>(m_btnUpdate),
                             static_cast<QWidget *>(m_btnRefresh), static_cast<QWidget *>(m_cmdOptionsMenu),
                             static_cast<QWidget *>(m_lblShowAll)})
        control->setEnabled(enable);
    // BrowserBusy is set before setShowNextEnabled reads it. When enabling, it is already false,
    // so paging then follows only olderRemain.
    if (m_parts.browsing)
        m_parts.browsing->BrowserBusy = !enable;
    if (ProgramPage *page = ProgramPageOf(m_view))
        page->setBusy(!enable);
    if (enable)
        setShowNextEnabled();
}

void ctlFriendAlbum::setShowNextEnabled()
{
    // Paging is offered only when older albums remain and the browser is not busy.
    setPagingEnabled(m_listing->olderRemain() && !(m_parts.browsing && m_parts.browsing->BrowserBusy));
}

// Show Next and Show All go together: both are there exactly when more albums remain. Never read
// back from a label: isEnabled() is false while the window around it is disabled (as it is while a
// filter is cleared), which left Show All grey.
void ctlFriendAlbum::setPagingEnabled(bool more)
{
    m_lblShowNext->setEnabled(more);
    m_lblShowAll->setEnabled(more);
}

void ctlFriendAlbum::setCount(int count)
{
    // The caption is laid out again because the count label's width moves everything to its right.
    m_lblAlbumCount->setText(QStringLiteral("Showing Albums: %1").arg(count));
    QPalette colours = m_lblAlbumCount->palette();
    colours.setColor(QPalette::WindowText, kCountColour);
    m_lblAlbumCount->setPalette(colours);
    layoutCaption();
}

void ctlFriendAlbum::showNext()
{
    // Ignored while a listing runs or when nothing older remains.
    if (m_listingRuns || !m_listing->olderRemain())
        return;
    EnableDisableControls(false);
    if (m_parts.busy)
        m_parts.busy->showBusy(QStringLiteral("Please wait..."));
    // Lets the disabled controls and the busy indicator draw before the listing blocks.
    RunPendingEvents(QEventLoop::ExcludeUserInputEvents);
    list(false);
    EnableDisableControls(true);
    if (m_parts.busy)
        m_parts.busy->closeBusy();
}

void ctlFriendAlbum::showAll()
{
    if (m_listingRuns || !m_listing->olderRemain())
        return;
    // Runs only after a Yes to the confirmation; any other answer does nothing.
    if (m_parts.messageBox->showMessage(QStringLiteral("This activity may take a time. Continue?"),
                                        MsgStyle::YesNo + MsgStyle::Question, m_parts.state->AppTitle)
        != MsgResult::Yes)
        return;
    const EventGapProbe gaps("Show All");
    EnableDisableControls(false);
    // Resets the meter before showing it. The progress callback sets the real range on its first
    // call.
    m_progress->meter()->setRange(0, 1);
    m_progress->meter()->setValue(0);
    m_progress->setStatus(QString());
    m_progress->showCentred();
    RunPendingEvents(QEventLoop::ExcludeUserInputEvents);
    // The page behind the panel draws nothing meanwhile: drawing the growing page after every
    // batch would cost more than putting the cells in.
    ProgramPage *page = ProgramPageOf(m_view);
    page->setVisible(false);
    list(true);
    page->setVisible(true);
    m_progress->hide();
    EnableDisableControls(true);
}

void ctlFriendAlbum::refresh()
{
    // Refuses while busy or listing. BrowserBusy stays true until the reload's callback clears it.
    // The callback captures the BrowsingState pointer rather than this widget.
    if (!m_parts.browsing || m_parts.browsing->BrowserBusy || m_listingRuns)
        return;
    // The page as it stands, loaded anew from a file: its pictures are fetched again.
    m_parts.browsing->BrowserBusy = true;
    ReloadPageAsItStands(ProgramPageOf(m_view), m_parts.state->ResourcesFolder + QStringLiteral("refresh.html"),
                         [browsing = m_parts.browsing] { browsing->BrowserBusy = false; });
}

void ctlFriendAlbum::pageClicked(const QString &hidden1)
{
    ProgramPage *page = ProgramPageOf(m_view);
    // While busy or listing, the command is cleared and dropped, so it does not run later.
    if ((m_parts.browsing && m_parts.browsing->BrowserBusy) || m_listingRuns) {
        page->clearHidden1();
        return;
    }
    const Pages::GalleryCommand command = Pages::ParseGalleryCommand(hidden1);
    switch (command.kind) {
    case Pages::GalleryCommand::Kind::OpenAlbum:
        if (m_parts.browsing && !m_parts.browsing->AlbumViewerReady) {
            // Hidden1 keeps the command, so the next click anywhere tries again.
            ShowTimedPopup(
                window(), QStringLiteral("Albums can be opened only after all the thumbnails are loaded. Please wait."),
                m_parts.state->AppTitle, 3000);
            return;
        }
        // Every case except OpenAlbum with the viewer not ready clears hidden1 before acting.
        page->clearHidden1();
        openAlbum(command.albumId);
        return;
    case Pages::GalleryCommand::Kind::ShowNext:
        page->clearHidden1();
        showNext();
        return;
    case Pages::GalleryCommand::Kind::Actions:
        page->clearHidden1();
        openActionsMenu(command.albumLink, command.albumId, QCursor::pos());
        return;
    case Pages::GalleryCommand::Kind::None:
    case Pages::GalleryCommand::Kind::Invalid:
        page->clearHidden1();
        return;
    }
}

void ctlFriendAlbum::openAlbum(const QString &albumId)
{
    // Without a client nothing happens, and the busy indicator is not shown.
    if (!m_client)
        return;
    if (m_parts.busy)
        m_parts.busy->showBusy(QStringLiteral("Please wait..."));
    // The open viewer is closed, and the calling window, this gallery and the host's controls are
    // disabled. They are enabled again by the AlbumLoadComplete handler connected in setClient.
    if (m_parts.viewer)
        m_parts.viewer->closeViewer();
    CallerWindow *caller = m_host ? m_host->hostCaller() : nullptr;
    if (caller)
        caller->setCallerEnabled(false);
    if (m_parts.browsing)
        m_parts.browsing->AlbumViewerReady = false;
    EnableDisableControls(false);
    if (caller)
        m_client->objCallerForm(caller);
    m_client->LoadAlbum(albumId, QString(), QString());
}

void ctlFriendAlbum::openActionsMenu(const QString &albumLink, const QString &albumId, const QPoint &at)
{
    // Kept for runAction, which runs later from the menu's queued trigger.
    m_actionAlbumLink = albumLink;
    m_actionAlbumId = albumId;
    // Verify is offered only when a verify action is set and the album has saved photos.
    m_verifyAction->setVisible(m_parts.verifyAlbum && SavedPhotoCountOf(albumId) > 0);
    m_actionsMenu->popup(at);
}

void ctlFriendAlbum::runAction(const QString &itemText)
{
    // Captions that match no action do nothing.
    if (const std::optional<GalleryMenus::AlbumAction> item = GalleryMenus::albumActionOf(itemText))
        runAction(*item);
}

void ctlFriendAlbum::runAction(GalleryMenus::AlbumAction item)
{
    switch (item) {
    case GalleryMenus::AlbumAction::ShowOnFacebook:
        // An album link that gives no web address is only logged, cut to 80 characters.
        if (const QUrl address = GalleryMenus::albumAddress(m_actionAlbumLink); !address.isEmpty())
            openAddress(address);
        else
            qWarning("The album link %s is not a web address.", qUtf8Printable(m_actionAlbumLink.left(80)));
        return;
    case GalleryMenus::AlbumAction::Verify:
        if (m_parts.verifyAlbum) {
            // The controls are disabled before the action runs. The action receives this gallery
            // as its GalleryHost.
            EnableDisableControls(false);
            m_parts.verifyAlbum(m_actionAlbumId, *this);
        }
        return;
    case GalleryMenus::AlbumAction::Download:
    case GalleryMenus::AlbumAction::QuickPage:
        EnableDisableControls(false);
        (item == GalleryMenus::AlbumAction::Download ? m_parts.downloadAlbum : m_parts.exportHtmlAlbum)(m_actionAlbumId,
                                                                                                        *this);
        return;
    }
}

QStringList ctlFriendAlbum::optionsMenuItems() const
{
    // The captions depend on the current zoom, as in the caption bar's menu.
    QStringList items;
    for (const GalleryMenus::Option option : GalleryMenus::options(m_zoom))
        items << GalleryMenus::caption(option);
    return items;
}

void ctlFriendAlbum::runOption(const QString &itemText)
{
    if (const std::optional<GalleryMenus::Option> item = GalleryMenus::optionOf(itemText))
        runOption(*item);
}

void ctlFriendAlbum::runOption(GalleryMenus::Option option)
{
    // Every option except Find is a zoom step. For example, 125 gives a zoom factor of 1.25.
    if (option != GalleryMenus::Option::Find) {
        m_zoom = GalleryMenus::zoomAfter(option, m_zoom);
        m_view->setZoomFactor(m_zoom / 100.0);
        return;
    }
    bool ok = false;
    const QString text = QInputDialog::getText(window(), QStringLiteral("Find"), QStringLiteral("Find what:"),
                                               QLineEdit::Normal, QString(), &ok);
    // An empty search text or a cancelled dialog searches nothing.
    if (ok && !text.isEmpty()) {
        // Rows Show All left for the page to parse later are found too.
        ProgramPageOf(m_view)->completeDeferredRows([view = QPointer<QWebEngineView>(m_view), text](const QVariant &) {
            // The callback runs later, so the QPointer skips the search if the view is gone by
            // then.
            if (view)
                view->page()->findText(text);
        });
    }
}

void ctlFriendAlbum::openAddress(const QUrl &address)
{
    OpenAndTell(m_parts.opener, address, m_parts.messageBox, m_parts.state->AppTitle, this);
}

void ctlFriendAlbum::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The caption takes a fixed strip at the top and the view fills the rest. Its height is
    // clamped to 0 when the widget is shorter than the caption.
    const int captionHeight = TwipsToPixels(kCaptionTwips);
    m_caption->setGeometry(0, 0, width(), captionHeight);
    m_view->setGeometry(0, captionHeight, width(), qMax(0, height() - captionHeight));
    // The "nothing to show" frame lies exactly over the page.
    m_fraNone->setGeometry(m_view->geometry());
    layoutCaption();
    // A visible progress panel is centred again for the new size.
    if (m_progress->isVisible())
        m_progress->showCentred();
}

bool ctlFriendAlbum::eventFilter(QObject *watched, QEvent *event)
{
    // A left-button release on either link label queues showNext or showAll, which run after the
    // event has been delivered. The event still goes on to the base class.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_lblShowNext)
            QTimer::singleShot(0, this, &ctlFriendAlbum::showNext);
        else if (watched == m_lblShowAll)
            QTimer::singleShot(0, this, &ctlFriendAlbum::showAll);
    }
    return QFrame::eventFilter(watched, event);
}
