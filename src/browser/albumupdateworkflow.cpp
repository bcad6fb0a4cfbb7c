/*
 * Runs the album update around clsFacebook: UpdateAlbums asks and checks, shows the progress
 * panel, makes this object the client's caller window and starts the request. The client's
 * completion and cancellation signals lead to completed() and cancelled(), which both clear
 * m_running, drop the gap probe, hide the panel and emit ended(). While the client works, it moves
 * the panel's meter and status through the CallerWindow overrides. m_running guards both the start
 * and both endings, so a second ending for the same update is ignored.
 */
#include "albumupdateworkflow.h"

#include "base/connectivity.h"
#include "base/eventbudget.h"
#include "base/eventgapprobe.h"
#include "base/errorreport.h"
#include "base/messages.h"
#include "base/roles/internetprompt.h"
#include "base/roles/usermessagebox.h"
#include "browser/browsersession.h"
#include "browser/galleryhost.h"
#include "browser/updateprogresspanel.h"
#include "client/clsfacebook.h"
#include "shell/frmdonotshowmeagaingmsg.h"
#include "store/options.h"

#include <QProgressBar>
#include <QWidget>

namespace {
const QString kManualQuestion =
    QStringLiteral("Depending on the Internet Speed, and the number of Albums, this can be a time "
                   "consuming activity. Please do be patient. Continue?");
const QString kUpdating = QStringLiteral("Updating Albums. Please do be patient");
const QString kStoredTitle = QStringLiteral("Albums Updated");
const QString kStoredStatus = QStringLiteral("The albums, friends and pages are stored.");
const QString kFirstSuccess = QStringLiteral(
    "Updation of Albums was successful!\r\nPlease note that Friends and Pages having no Albums, or having Albums with "
    "no Photos, are not displayed in the Search box dropdown. This can be changed from Settings.");
const QString kNotCompleted = QStringLiteral(
    "The album update did not complete, so nothing was changed: the albums shown are those of the last update. "
    "Please try again later.");
} // namespace

// One panel is built on the gallery widget for every update this object runs; the gallery's update
// action is routed to UpdateAlbums.
AlbumUpdateWorkflow::AlbumUpdateWorkflow(const UpdateWorkflowParts &parts, QObject *parent)
    : QObject(parent), m_parts(parts), m_panel(new UpdateProgressPanel(parts.gallery->galleryWidget()))
{
    connect(m_panel, &UpdateProgressPanel::cancelClicked, this, &AlbumUpdateWorkflow::cancelPressed);
    m_parts.gallery->setUpdateAction([this] { UpdateAlbums(); });
}

AlbumUpdateWorkflow::~AlbumUpdateWorkflow() = default;

// Every connection from the old client to this object is removed before the new one is followed; a
// null client leaves UpdateAlbums doing nothing.
void AlbumUpdateWorkflow::setClient(clsFacebook *client)
{
    if (m_client == client)
        return;
    if (m_client)
        disconnect(m_client, nullptr, this, nullptr);
    m_client = client;
    if (!client)
        return;
    connect(client, &clsFacebook::AlbumUpdateCompleted, this, &AlbumUpdateWorkflow::completed);
    connect(client, &clsFacebook::AlbumUpdateCancelled, this, &AlbumUpdateWorkflow::cancelled);
}

void AlbumUpdateWorkflow::StartupCheck()
{
    const std::optional<ToolsOptions> options = clsToolsOptions(*m_parts.reporter).rsToolsOptionsDetails();
    // Without readable options neither the start-up question nor the empty-gallery fill happens.
    if (!options)
        return;
    if (options->StartupBool && askToUpdate(Prompt::Startup)) {
        m_parts.session->OwnerFilter = QStringLiteral("All");
        UpdateAlbums();
    }
    // The session's prompt setting is taken from the stored options after any start-up question.
    m_parts.session->AlbumsUpdatePrompt = options->blnAlbumsUpdatePrompt;
    // An empty catalogue is filled whatever the answer was (at most one update runs).
    if (m_parts.gallery->GalleryEmpty()) {
        m_parts.session->OwnerFilter = QStringLiteral("All");
        UpdateAlbums();
    }
}

// Returns at once while an update runs or without a client. A missing connection only shows the
// prompt; the update still goes ahead.
void AlbumUpdateWorkflow::UpdateAlbums()
{
    if (m_running || !m_client)
        return;
    if (!m_parts.connectivity->InternetAvailable && m_parts.internetPrompt)
        m_parts.internetPrompt->showModal();
    // The question is asked only when there are albums already and the prompt is switched on; an
    // empty gallery is filled without asking.
    if (!m_parts.gallery->GalleryEmpty() && m_parts.session->AlbumsUpdatePrompt && !askToUpdate(Prompt::Manual))
        return;

    // Pending events run before and after the panel is set up, so the gallery and the panel paint
    // before the request starts.
    RunPendingEvents();
    m_panel->meter()->reset();
    m_parts.gallery->EnableDisableControls(false);
    m_panel->setTitle(kUpdating);
    m_panel->setStatus(QStringLiteral("Please wait..."));
    m_panel->setCancelEnabled(true);
    m_panel->showCentred();
    RunPendingEvents();

    m_running = true;
    m_userCancelled = false;
    m_gapProbe = std::make_unique<EventGapProbe>("the update");
    // From here on the client's progress calls reach this object's CallerWindow overrides, and so
    // the panel.
    m_client->objCallerForm(this);
    if (m_parts.session->ownerChosen()) {
        // Only the per-owner request reports a failure to start; it is logged and handled as a
        // cancellation, and since m_userCancelled is false the not-completed message follows.
        if (const Result<void> started = m_client->GetAlbumsForOwnerID(m_parts.session->OwnerFilter); !started) {
            m_parts.reporter->LogError({QStringLiteral("ctlFriendAlbum"), QStringLiteral("ctlFriendAlbum"),
                                        QStringLiteral("UpdateAlbums"), 1, started.error(), QStringLiteral("Kivra")});
            cancelled();
        }
    } else {
        m_client->GetAlbums();
    }
}

// The start-up variant keeps the dialog's own text. The session's prompt setting changes only when
// the dialog gives a value.
bool AlbumUpdateWorkflow::askToUpdate(Prompt variant)
{
    frmDoNotShowMeAgaingMsg prompt(*m_parts.reporter, m_parts.gallery->galleryWidget()->window());
    if (variant == Prompt::Manual)
        prompt.setMessage(kManualQuestion);
    prompt.exec();
    m_parts.session->UpdatePromptDeclined = prompt.UpdatePromptDeclined();
    if (const std::optional<bool> value = prompt.AlbumsUpdatePrompt())
        m_parts.session->AlbumsUpdatePrompt = *value;
    return !prompt.UpdatePromptDeclined();
}

// Cancel only asks the client to stop and hides the panel; m_running stays set until the client's
// cancellation signal reaches cancelled().
void AlbumUpdateWorkflow::cancelPressed()
{
    if (m_parts.messageBox->showMessage(QStringLiteral("Are you sure?"), MsgStyle::YesNo + MsgStyle::Question,
                                        m_parts.appTitle)
        != MsgResult::Yes)
        return;
    m_userCancelled = true;
    m_panel->hide();
    if (m_client)
        m_client->blnPBCancel(true);
}

void AlbumUpdateWorkflow::completed()
{
    if (!m_running)
        return;
    m_running = false;
    m_gapProbe.reset();
    m_panel->DisableTimer();
    // The panel reads as finished before the first-success message can appear over it.
    showStored();
    BrowserSession &session = *m_parts.session;
    if (m_refill)
        m_refill(session.OwnerFilter);
    if (!session.ownerChosen() && m_noFilterLook)
        m_noFilterLook();
    // The first-success message shows only once: the gallery's empty mark is cleared with it.
    if (m_parts.gallery->GalleryEmpty()) {
        m_parts.gallery->setGalleryEmpty(false);
        m_parts.messageBox->showMessage(kFirstSuccess, MsgStyle::Information, m_parts.appTitle);
    }
    for (int i = 0; i < 3; ++i)
        RunPendingEvents();
    // The gallery is listed for the session's owner filter only after the suggestions and the
    // message.
    m_parts.gallery->CallCboAlbumOwnerChange(session.OwnerFilter);
    RunPendingEvents();
    m_parts.gallery->EnableDisableControls(true);
    m_panel->hide();
    emit ended();
}

void AlbumUpdateWorkflow::cancelled()
{
    if (!m_running)
        return;
    m_running = false;
    m_gapProbe.reset();
    m_panel->DisableTimer();
    m_parts.gallery->EnableDisableControls(true);
    m_panel->hide();
    // The user's own Cancel needs no word; anything else ended the update early.
    if (!m_userCancelled)
        m_parts.messageBox->showMessage(kNotCompleted, MsgStyle::Exclamation, m_parts.appTitle);
    emit ended();
}

void AlbumUpdateWorkflow::showStored()
{
    // The one-time message comes before the gallery is listed; until then the panel must not read
    // as if the last request were still running.
    m_panel->setTitle(kStoredTitle);
    m_panel->setStatus(kStoredStatus);
    QProgressBar *meter = m_panel->meter();
    meter->setValue(meter->maximum());
    m_panel->setCancelEnabled(false);
}

void AlbumUpdateWorkflow::setProgressStatusCaption(const QString &caption)
{
    m_panel->setStatus(caption);
}

void AlbumUpdateWorkflow::startProgressActivity(ProgressActivity activity)
{
    m_panel->startActivity(activity);
}

void AlbumUpdateWorkflow::setProgressBarMinValue(int value)
{
    m_panel->meter()->setMinimum(value);
}

void AlbumUpdateWorkflow::setProgressBarMaxValue(int value)
{
    m_panel->meter()->setMaximum(value);
}

// Values outside the meter's range are clamped: with 0..50, a value of 57 shows 50.
void AlbumUpdateWorkflow::setProgressBarValue(int value)
{
    QProgressBar *meter = m_panel->meter();
    meter->setValue(qBound(meter->minimum(), value, meter->maximum()));
}

void AlbumUpdateWorkflow::DisableTimer()
{
    m_panel->DisableTimer();
}

void AlbumUpdateWorkflow::FRMMainEnableDisableControls(bool enable)
{
    m_parts.gallery->EnableDisableControls(enable);
}

// Turns the whole top-level window on or off, not only the gallery's controls.
void AlbumUpdateWorkflow::setCallerEnabled(bool enabled)
{
    m_parts.gallery->galleryWidget()->window()->setEnabled(enabled);
}
