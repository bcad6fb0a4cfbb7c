/*
 * Carries out the album viewer's controls, its page's commands and the photo preview's navigation.
 * State lives in the model (ViewerModel), and putting rows on the page is the grid's job
 * (ViewerGrid). The injected parts supply the busy window, connectivity, prompts and the client.
 * Grid and page answers arrive later, so each callback checks m_closing or a QPointer before
 * touching the window. SetControlsEnabled(false) and SetControlsEnabled(true) bracket every long
 * step and set m_busy, which most entry points check first, so commands that arrive mid-run are
 * dropped. The setters must run before FormLoad, which reads the album and photos they filled.
 */
#include "viewer/frmwebslideshow.h"

#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/connectivity.h"
#include "base/errorreport.h"
#include "base/messages.h"
#include "base/roles/busyindicator.h"
#include "base/roles/imagepreviewhost.h"
#include "base/roles/internetprompt.h"
#include "base/roles/usermessagebox.h"
#include "base/texthelpers.h"
#include "base/timehelpers.h"
#include "client/clsfacebook.h"
#include "pages/escape.h"
#include "pages/savedbadge.h"
#include "pages/viewerpage.h"
#include "shell/desktopopener.h"
#include "shell/frmdonotshowmeagaingmsg.h"
#include "store/options.h"
#include "store/savedphotostable.h"
#include "viewer/viewergrid.h"
#include "viewer/viewerprogress.h"
#include "web/programpage.h"
#include "zqbutton.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>

// What the viewer's controls and its page's commands do: the model changes, the grid shows it.

namespace {
// Shown before an album update, but only when the tools options ask for the prompt.
const QString kUpdateQuestion =
    QStringLiteral("Depending on the Internet Speed, and the number of Albums, this can be a time consuming activity.");
} // namespace

void frmWebSlideShow::setPhotoXML(const QString &xml)
{
    // setPhotoXml returns one description per skipped record, so three broken records give three
    // log lines.
    for (const QString &skipped : m_model.setPhotoXml(xml, m_photoId))
        logProblem(QStringLiteral("PhotoXML"), QStringLiteral("A photo record was left out: ") + skipped);
}

void frmWebSlideShow::setFacebook(clsFacebook *client)
{
    // Held as a QPointer: once the client object is destroyed, m_client reads null and the client
    // calls in BuildAlbumTitle, goToAlbum and updateAlbum are skipped.
    m_client = client;
}

QString frmWebSlideShow::BuildAlbumTitle(bool forExport)
{
    const ViewerAlbumDetails &album = m_model.album();
    // Without found album details, the title label's current text is returned unchanged and
    // neither cached title is touched.
    if (!album.found)
        return m_lblTitle->text();
    QString name = m_ownerName;
    if (name.isEmpty() && m_client) {
        name = m_client->GetFBAccountName(album.ownerId, false);
        // An empty name means the owner is not stored yet, so the profile is fetched and saved and
        // the name is read again. It can still come back empty.
        if (name.isEmpty()) {
            m_client->GetFBProfileByUIDSaveToDB(album.ownerId, false, QString(), QString(), false);
            name = m_client->GetFBAccountName(album.ownerId, false);
        }
    }
    m_ownerDisplayName = name;
    // The export title leaves m_albumTitle alone, so the grid and the preview keep the on-screen
    // form.
    if (forExport)
        return Pages::ViewerExportTitle(name, album.name);
    m_albumTitle = Pages::ViewerAlbumTitle(name, album.name);
    return m_albumTitle;
}

void frmWebSlideShow::preloadBasePage()
{
    m_grid->preload();
}

void frmWebSlideShow::FormLoad(std::function<void()> then)
{
    // Called for its side effects: it sets m_ownerDisplayName for the tooltips below and
    // m_albumTitle for buildGrid.
    BuildAlbumTitle(false);
    const QString count = Pages::ViewerGridTitle(m_model.photoCount());
    m_lblTitle->setText(count);
    setWindowTitle(count);
    // The buttons' balloons draw their text as text: the owner's name needs no escape there.
    m_btnPrevAlbum->setToolTip(QStringLiteral("Show Previous Album by ") + m_ownerDisplayName);
    m_btnNextAlbum->setToolTip(QStringLiteral("Show Next Album by ") + m_ownerDisplayName);
    // Each album starts maximised, whatever the previous viewer was left as.
    m_maximised = true;
    applyGeometry();
    workOutNeighbours();
    // The window is not shown until its first rows are on the page; the main window stays as the
    // gallery left it.
    m_owesCloseBusy = true;
    // The bool is ignored: the window shows and loaded() fires whether or not the rows reached the
    // page.
    buildGrid([this, then = std::move(then)](bool) {
        // std::exchange clears the debt as it pays it, so no later step closes the busy window a
        // second time for this load.
        if (std::exchange(m_owesCloseBusy, false) && m_parts.busy)
            m_parts.busy->closeBusy();
        if (then)
            then();
        emit loaded();
    });
}

// The base page, then the first set of rows; `done` is not called once the window closed.
void frmWebSlideShow::buildGrid(std::function<void(bool put)> done)
{
    // Stays false until the grid answers, and stays false if the rows fail to arrive.
    m_gridReady = false;
    m_model.setGridView(true);
    // Centres the loading frame in the current size. For example, a window 1000 wide with a frame
    // 200 wide puts the frame at x = 400.
    m_fraLoading->move((width() - m_fraLoading->width()) / 2, (height() - m_fraLoading->height()) / 2);
    m_fraLoading->show();
    m_fraLoading->raise();
    const QString created = m_model.album().created;
    bool ok = false;
    const qint64 seconds = created.toLongLong(&ok);
    // An empty creation time gives no date. Text that is not a number gives FormatUnixTime(0)
    // rather than nothing.
    const QString createdText = created.isEmpty() ? QString() : FormatUnixTime(ok ? seconds : 0);
    m_grid->build(m_albumTitle, createdText, [this, done = std::move(done)](bool put) {
        // Once closing, `done` is dropped, so FormLoad's `then` and loaded() never run.
        if (m_closing)
            return;
        setPhotoCountLabel();
        setPagingLabels(m_model.rowsRemain());
        m_fraLoading->hide();
        // A failed build leaves gridReady false, which makes showAll skip loading sets.
        m_gridReady = put;
        m_btnNext->setEnabled(false);
        m_btnPrev->setEnabled(false);
        done(put);
    });
}

void frmWebSlideShow::setPhotoCountLabel()
{
    // An album downloaded before says how much of it is saved.
    const QString saved = Pages::SavedBadgeText(SavedPhotoCountOf(AlbumID()), m_model.photoCount());
    // The count text, followed by the saved badge after three spaces when SavedBadgeText returns
    // any text.
    m_lblPhotoCount->setText(Pages::ViewerPhotoCountText(int(m_model.shown().size()), m_model.photoCount())
                             + (saved.isEmpty() ? QString() : QStringLiteral("   ") + saved));
}

void frmWebSlideShow::setPagingLabels(bool enabled)
{
    m_lblShowNext->setEnabled(enabled);
    m_lblShowAll->setEnabled(enabled);
}

bool frmWebSlideShow::offlinePrompt()
{
    // Prompts only when connectivity is known and says offline and a prompt exists. It returns
    // whether the prompt was shown, and most callers go on regardless.
    if (m_parts.connectivity && !m_parts.connectivity->InternetAvailable && m_parts.internetPrompt) {
        m_parts.internetPrompt->showModal();
        return true;
    }
    return false;
}

// The sets after the last shown row, one set (every remaining row in show-all mode, behind the
// progress frame, whose stop is seen between sets); `done` is not called once the window closed.
void frmWebSlideShow::loadSets(std::function<void()> done)
{
    // Offline, the busy window is closed before the modal prompt, and loading still goes on
    // afterwards.
    if (m_parts.connectivity && !m_parts.connectivity->InternetAvailable) {
        if (m_parts.busy)
            m_parts.busy->closeBusy();
        offlinePrompt();
    }
    // With nothing shown yet (a negative row) or nothing left, `done` runs at once, so the
    // caller's re-enabling still happens.
    if (m_model.lastShownRow() < 0 || !m_model.rowsRemain()) {
        done();
        return;
    }
    QProgressBar *meter = m_progress->meter();
    if (m_model.showAll()) {
        m_progress->setTitle(QStringLiteral("Loading..."));
        // The range is counted in photos. For example, last grid row 20 and last shown row 9 give
        // 11 rows times ViewerColumns, which is 77 if ViewerColumns is 7.
        meter->setRange(1, (m_model.lastGridRow() - m_model.lastShownRow()) * Pages::ViewerColumns);
        meter->setValue(0);
        m_progress->showCentred();
    }
    m_grid->addSets(
        [this, meter](int added) {
            // `added` is the number of photos a step put on the page. It is clamped so the bar
            // stops at its maximum: 70 + 14 against a maximum of 77 shows 77.
            if (m_model.showAll() && !m_closing)
                meter->setValue(qMin(meter->maximum(), meter->value() + added));
        },
        [this] { return m_closing || takeStopRequest(); },
        [this, done = std::move(done)] {
            if (m_closing)
                return;
            setPhotoCountLabel();
            // The paging links stay enabled only while rows remain and fewer photos are shown than
            // the album holds.
            setPagingLabels(m_model.rowsRemain() && m_model.shown().size() < m_model.photoCount());
            m_progress->hide();
            done();
        });
}

void frmWebSlideShow::showNext()
{
    // Ignored while busy or when every row is already shown.
    if (m_busy || !m_model.rowsRemain())
        return;
    if (m_parts.busy) {
        m_parts.busy->showBusy(QStringLiteral("Please wait..."));
        // Marks that the end of this load owes a closeBusy; the flag is set only when a busy
        // window exists.
        m_owesCloseBusy = true;
    }
    // The save-all tick is cleared before more rows arrive.
    m_chkSaveAll->setChecked(false);
    SetControlsEnabled(false);
    loadSets([this] {
        SetControlsEnabled(true);
        if (std::exchange(m_owesCloseBusy, false) && m_parts.busy)
            m_parts.busy->closeBusy();
    });
}

void frmWebSlideShow::showAll()
{
    if (m_busy || !m_model.rowsRemain())
        return;
    // Show-all mode makes loadSets fetch every remaining row behind the progress frame, after the
    // grid is rebuilt from its base page.
    m_model.setShowAll(true);
    SetControlsEnabled(false);
    buildGrid([this](bool) {
        // Runs on both paths, so show-all mode and the controls are restored even when the grid
        // build failed.
        const auto finish = [this] {
            SetControlsEnabled(true);
            m_model.setShowAll(false);
        };
        if (m_gridReady)
            loadSets(finish);
        else
            finish();
    });
}

void frmWebSlideShow::pageCommand(const QString &value)
{
    // Dropped while busy or closing, and Hidden1 is then left as it is.
    if (m_busy || m_closing)
        return;
    if (ProgramPage *target = page())
        target->clearHidden1();
    const Pages::ViewerCommand command = Pages::ParseViewerCommand(value);
    switch (command.kind) {
    case Pages::ViewerCommand::Kind::Next:
        // Next counts only when it carries the current last shown row. A stale or repeated Next
        // for rows already loaded does nothing: with row 9 last shown it loads, but once rows 10
        // to 19 are in, a second Next for 9 is ignored.
        if (command.argument == m_model.lastShownRow())
            showNext();
        break;
    case Pages::ViewerCommand::Kind::Check:
        if (command.argument < m_model.shown().size())
            checkPhoto(command.argument);
        break;
    case Pages::ViewerCommand::Kind::Photo:
        if (command.argument < m_model.photoCount()) {
            // The offline prompt is only a warning: the preview still opens.
            offlinePrompt();
            m_model.setCurrentPhoto(command.argument);
            openPreview(m_model.currentPhoto(), true);
        }
        break;
    case Pages::ViewerCommand::Kind::None:
    case Pages::ViewerCommand::Kind::Invalid:
        break;
    }
}

void frmWebSlideShow::checkPhoto(int index)
{
    // Asks the page for every ticked checkbox_ id and for the total number of boxes, then sets
    // this photo's tick from whether "checkbox_<index>" is among them.
    ProgramPage *target = page();
    if (!target)
        return;
    QPointer<frmWebSlideShow> self(this);
    // The page answers later; the ticks change only if the window is still there.
    target->checkedByPrefix(QStringLiteral("checkbox_"), [self, index](const QVariant &answer) {
        if (!self || self->m_closing)
            return;
        const QVariantMap map = answer.toMap();
        const QStringList ticked = map.value(QStringLiteral("ticked")).toStringList();
        const int count = map.value(QStringLiteral("count")).toInt();
        // The model may have changed while the page was answering, so the index is checked again.
        if (index >= self->m_model.photoCount())
            return;
        const bool on = ticked.contains(QStringLiteral("checkbox_%1").arg(index));
        self->m_model.setTicked(index, on);
        if (!on)
            self->m_chkSaveAll->setChecked(false);
        // Save-all is ticked when every box is ticked, for example 14 of 14. count > 0 keeps an
        // empty page (0 of 0) from ticking it.
        if (count > 0 && ticked.size() == count)
            self->m_chkSaveAll->setChecked(true);
    });
}

void frmWebSlideShow::selectAll(bool ticked)
{
    ProgramPage *target = page();
    if (!target || m_busy)
        return;
    QPointer<frmWebSlideShow> self(this);
    // The page ticks or unticks every checkbox_ box and answers with the ids it changed, which the
    // model then records.
    target->setCheckedByPrefix(QStringLiteral("checkbox_"), ticked, [self, ticked](const QVariant &answer) {
        if (self)
            self->m_model.setTickedBoxes(answer.toStringList(), ticked);
    });
}

void frmWebSlideShow::openPreview(int index, bool fromGrid)
{
    // An index outside the photo list, or having no preview window, does nothing.
    if (index < 0 || index >= m_model.photoCount())
        return;
    ImagePreviewHost *host = preview();
    if (!host)
        return;
    host->SetParent(this);
    // From the grid, the count is set and the cached m_albumTitle is used. Preview navigation
    // rebuilds the title, which may call the client.
    if (fromGrid)
        host->setPhotoCount(m_model.photoCount());
    host->setCurrentPhoto(index);
    const PhotoTableRow &row = m_model.photos().at(index);
    host->LoadImagePreview(fromGrid ? m_albumTitle : BuildAlbumTitle(false), row.src_big, row.caption);
    // Shown only when hidden, so stepping through photos reuses the open preview.
    if (!host->previewVisible())
        host->showPreview();
}

void frmWebSlideShow::ShowNextInImagePreview()
{
    if (m_model.photos().isEmpty())
        return;
    // nextPhoto moves the current index and returns it; the empty check keeps it from running on
    // no photos.
    openPreview(m_model.nextPhoto(), false);
}

void frmWebSlideShow::ShowPrevInImagePreview()
{
    // previousPhoto says whether it moved; at the first photo nothing opens.
    if (m_model.previousPhoto())
        openPreview(m_model.currentPhoto(), false);
}

void frmWebSlideShow::ShowInFacebook()
{
    const int current = m_model.currentPhoto();
    if (current < 0 || current >= m_model.photoCount())
        return;
    // Only a web address leaves the program; the link is service text.
    const QUrl address(HtmlDecode(m_model.photos().at(current).link));
    if (!address.isValid()
        || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))) {
        qWarning("The photo link %s is not a web address.", qUtf8Printable(address.toDisplayString().left(80)));
        return;
    }
    openAddress(address);
}

void frmWebSlideShow::openAddress(const QUrl &address)
{
    // The app title comes from the state part, or is empty when there is none.
    OpenAndTell(m_parts.opener, address, m_parts.messageBox, m_parts.state ? m_parts.state->AppTitle : QString(), this);
}

void frmWebSlideShow::workOutNeighbours()
{
    const Result<void> read = m_model.workOutNeighbours();
    // On a failed read, the neighbour buttons keep their current state. After
    // SetControlsEnabled(true) that means disabled.
    if (!read) {
        logProblem(QStringLiteral("GetPrevNextAlbum"), read.error());
        return;
    }
    m_btnPrevAlbum->setEnabled(!m_model.previousAlbum().isEmpty());
    m_btnNextAlbum->setEnabled(!m_model.nextAlbum().isEmpty());
}

void frmWebSlideShow::goToAlbum(bool next)
{
    const QString target = next ? m_model.nextAlbum() : m_model.previousAlbum();
    if (target.isEmpty() || m_busy || !m_client)
        return;
    // Controls and the whole window are disabled and not re-enabled here. The browsing flags tell
    // album loading that a switch is under way and that no viewer is ready yet.
    SetControlsEnabled(false);
    setEnabled(false);
    if (m_parts.browsing) {
        m_parts.browsing->AlbumSwitchPending = true;
        m_parts.browsing->AlbumViewerReady = false;
    }
    if (m_parts.busy)
        m_parts.busy->showBusy(QStringLiteral("Please wait..."));
    m_client->LoadAlbum(target, QString(), QString());
}

void frmWebSlideShow::updateAlbum()
{
    if (m_busy || !m_client)
        return;
    // Offline, the prompt is shown but the update is still attempted.
    offlinePrompt();
    if (m_parts.reporter) {
        const std::optional<ToolsOptions> options = clsToolsOptions(*m_parts.reporter).rsToolsOptionsDetails();
        if (options && options->blnAlbumsUpdatePrompt) {
            frmDoNotShowMeAgaingMsg prompt(*m_parts.reporter, this);
            prompt.setMessage(kUpdateQuestion);
            prompt.exec();
            // Declining the options prompt ends the update before any loading.
            if (prompt.UpdatePromptDeclined())
                return;
        }
    }
    m_progress->setTitle(QStringLiteral("Updating Album..."));
    m_progress->showCentred();
    // The caller window of the load is the main window's, as the client knows it; the viewer shows
    // its own frame meanwhile.
    QPointer<frmWebSlideShow> self(this);
    m_client->LoadAlbum(m_model.albumId(), QString(), QString());
    // If the window was destroyed during the load, self reads null and the frame is not touched.
    if (self)
        m_progress->hide();
}

// The page is being reloaded: its commands and the viewer's controls wait for it.
void frmWebSlideShow::setPageWork(bool working)
{
    // Keeps the page's busy flag in step with m_busy, so page commands and controls wait together.
    m_busy = working;
    if (ProgramPage *target = page())
        target->setBusy(working);
}

void frmWebSlideShow::refreshPage()
{
    if (!m_parts.state || m_busy)
        return;
    setPageWork(true);
    // refresh returns false when it did not start; busy is then cleared at once, otherwise in its
    // callback.
    if (!m_grid->refresh([this] {
            if (!m_closing)
                setPageWork(false);
        }))
        setPageWork(false);
}

void frmWebSlideShow::viewAsThumbnails()
{
    if (m_busy)
        return;
    // In grid view with a saved copy, the copy is reloaded rather than rebuilding the grid.
    if (m_model.gridView() && m_grid->hasCopy()) {
        setPageWork(true);
        m_grid->reloadCopy([this] {
            if (!m_closing)
                setPageWork(false);
        });
        return;
    }
    m_btnNext->setEnabled(false);
    m_btnPrev->setEnabled(false);
    buildGrid([](bool) {});
}

void frmWebSlideShow::SetControlsEnabled(bool enabled)
{
    // Sets the twelve listed controls and the main window together with m_busy and the page's busy
    // flag. Enabling then narrows some of them again below.
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_chkSaveAll, m_btnUpdate, m_btnDownload, m_btnShare, m_btnClose, m_btnMaximize, m_btnMinimize,
             m_btnRefresh, m_lblShowAll, m_lblShowNext, m_btnNextAlbum, m_btnPrevAlbum})
        control->setEnabled(enabled);
    if (m_parts.mainWindow)
        m_parts.mainWindow->setEnabled(enabled);
    m_busy = !enabled;
    if (ProgramPage *target = page())
        target->setBusy(!enabled);
    if (!enabled)
        return;
    setPhotoCountLabel(); // a download that just ended may have saved photos
    // The neighbour buttons stay disabled unless workOutNeighbours finds the album in that
    // direction; a failed read leaves both off.
    m_btnPrevAlbum->setEnabled(false);
    m_btnNextAlbum->setEnabled(false);
    workOutNeighbours();
    // Show Next only while the page's link holds something.
    const bool remain = m_model.rowsRemain();
    m_lblShowNext->setEnabled(remain);
    m_lblShowAll->setEnabled(remain);
    if (ProgramPage *target = page()) {
        QPointer<frmWebSlideShow> self(this);
        // The page's ShowNext element decides in the end: null or empty inner HTML disables the
        // link. The answer is skipped if the window went busy again meanwhile.
        target->innerHtml(QStringLiteral("ShowNext"), [self](const QVariant &html) {
            if (self && !self->m_busy)
                self->m_lblShowNext->setEnabled(!html.isNull() && !html.toString().isEmpty());
        });
    }
}

QMenu *frmWebSlideShow::openActionMenu(ViewerMenu which)
{
    // Collage uses the second menu; Download and Share share the first. It is refilled on every
    // open, and each action carries its ViewerMenuAction as an int in its data.
    QMenu *menu = which == ViewerMenu::Collage ? m_ctDropMenu2 : m_ctDropMenu1;
    menu->clear();
    for (const ViewerMenuEntry &entry : m_model.menuEntries(which)) {
        QAction *action = menu->addAction(entry.text);
        action->setData(int(entry.action));
        action->setEnabled(entry.enabled);
    }
    m_openMenu = which;
    // The menu pops up just below its button: Download, Share, or else Gallery.
    QWidget *button = which == ViewerMenu::Download ? static_cast<QWidget *>(m_btnDownload)
                      : which == ViewerMenu::Share  ? static_cast<QWidget *>(m_btnShare)
                                                    : static_cast<QWidget *>(m_btnGallery);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    return menu;
}

void frmWebSlideShow::runMenuItem(ViewerMenu menu, ViewerMenuAction action)
{
    offlinePrompt();
    // Collage runs shareCollage, Download runs downloadPhotos, and any other menu runs
    // createHtmlPage.
    const ViewerParts::Action &run = menu == ViewerMenu::Collage    ? m_parts.shareCollage
                                     : menu == ViewerMenu::Download ? m_parts.downloadPhotos
                                                                    : m_parts.createHtmlPage;
    if (run) {
        run(*this, action);
        return;
    }
    const QString what = menu == ViewerMenu::Collage    ? QStringLiteral("Sharing as a collage")
                         : menu == ViewerMenu::Download ? QStringLiteral("Downloading photos")
                                                        : QStringLiteral("Creating an HTML page");
    // Without the chosen part, an information message says the feature is not available.
    if (m_parts.messageBox)
        m_parts.messageBox->showMessage(what + QStringLiteral(" is not available yet."), MsgStyle::Information,
                                        m_parts.state ? m_parts.state->AppTitle : QString());
}
