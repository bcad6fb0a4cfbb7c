/*
 * Loads an album for viewing through two chained service requests. LoadAlbum shows the busy window
 * and posts the photo-list query. When its answer has photos, it is stored and a fresh viewer is
 * prepared, and the album-details query is posted; that answer fills the viewer and shows it. An
 * answer without photos releases the warmed viewer, shows the unavailable-album message, and
 * either hands control back to the main window or closes the viewer of a pending switch.
 */
#include "client/albumloader.h"

#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/eventbudget.h"
#include "base/messages.h"
#include "base/roles/albumviewerhost.h"
#include "base/roles/busyindicator.h"
#include "base/roles/callerwindow.h"
#include "base/roles/usermessagebox.h"
#include "client/account.h"
#include "client/callerslot.h"
#include "client/catalogue.h"
#include "client/serviceaccess.h"
#include "store/responsetable.h"

AlbumLoader::AlbumLoader(const ServiceAccess &access, const FacebookAccount &account, const CallerSlot &caller,
                         const AlbumLoaderWindows &windows, BrowsingState &browsing, clsFacebook *client)
    : QObject(nullptr), m_access(access), m_account(account), m_caller(caller), m_windows(windows),
      m_browsing(browsing), m_client(client)
{}

// The busy window is optional; without one nothing is closed.
void AlbumLoader::closeBusy()
{
    if (m_access.busy)
        m_access.busy->closeBusy();
}

void AlbumLoader::LoadAlbum(const QString &albumId, const QString &photoId, const QString &ownerName)
{
    Q_UNUSED(photoId)
    if (albumId.isEmpty())
        return;
    emit StatusChange(QStringLiteral("Please wait- Checking your Token with Facebook..."));
    if (m_access.busy)
        m_access.busy->showBusy(QStringLiteral("Busy"));
    // Lets the status text and the busy window paint before the request goes out.
    RunPendingEvents();

    auto *request = new clsFBCallback(m_access, this);
    request->setCurrentOperation(clsFBCallback::AlbumPhotos);
    connect(request, &clsFBCallback::Response, this, &AlbumLoader::onPhotoListResponse);
    XMLLoadAlbum.reset(request);
    const Result<void> sent = request->Post(
        Fql::QueryAddress(m_access.state.endpoints.fql, Catalogue::PhotoListQuery(albumId), m_account.accessToken()),
        QString(), QStringLiteral("GET"), QString(), Catalogue::LoadAlbumTag(albumId, ownerName));
    if (!sent) {
        // Only a broken host configuration gets here; nothing is on its way, so the busy window goes.
        qWarning("The photo list could not be asked for: %s", qUtf8Printable(sent.error()));
        closeBusy();
        return;
    }
    // Warmed only after the request went out, so a failed post leaves no viewer to release.
    if (m_windows.albumViewer)
        m_windows.albumViewer->warmUpViewer();
}

// Any failure releases the warmed viewer and shows its text, in a box when there is one, otherwise
// in the debug log.
void AlbumLoader::onPhotoListResponse(const QString &body, const QString &, qint32, const QString &tag)
{
    const Result<void> handled = handlePhotoList(body, tag);
    if (handled)
        return;
    if (m_windows.albumViewer)
        m_windows.albumViewer->releaseWarmViewer();
    if (m_windows.messageBox)
        m_windows.messageBox->showMessage(handled.error(), MsgStyle::OK, QString());
    else
        qWarning("%s", qUtf8Printable(handled.error()));
}

Result<void> AlbumLoader::handlePhotoList(const QString &body, const QString &tag)
{
    // Wraps a failure in the photo-list error text, keeping its number and source.
    auto fail = [](const Failure &failure) {
        return Failure{QStringLiteral("Error %1 (%2) in procedure LoadAlbumXML of Class Module clsFacebook")
                           .arg(failure.number)
                           .arg(failure.description),
                       failure.number, failure.source};
    };
    // The raw answer is stored before anything is read from it; a storage failure ends the
    // handling.
    if (const Result<void> stored = ResponseTable().replace(body); !stored)
        return fail(stored.failure());
    RunPendingEvents();

    // The tag carries the album id and owner name that LoadAlbum packed into it.
    const Catalogue::LoadAlbumTarget target = Catalogue::SplitLoadAlbumTag(tag);
    const qsizetype photos = Fql::ReadAnswer(body, u"photo").records.size();
    AlbumViewerHost *viewer = m_windows.albumViewer;

    if (photos > 0) {
        // A pending switch is settled here by closing the old viewer before the new one is
        // prepared.
        m_browsing.AlbumSwitchPending = false;
        if (viewer)
            viewer->closeViewer();
        RunPendingEvents();
        if (viewer)
            viewer->prepareViewer({target.albumId, QString(), target.ownerName, body});
        else
            qWarning("No album viewer is available to show album %s.", qUtf8Printable(target.albumId));
        auto *details = new clsFBCallback(m_access, this);
        details->setCurrentOperation(clsFBCallback::AlbumDetails);
        connect(details, &clsFBCallback::Response, this, &AlbumLoader::onAlbumDetailsResponse);
        XMLLoadAlbumDetails.reset(details);
        const Result<void> sent =
            details->Post(Fql::QueryAddress(m_access.state.endpoints.fql, Catalogue::AlbumDetailsQuery(target.albumId),
                                            m_account.accessToken()),
                          QString(), QStringLiteral("GET"), QString(), QString());
        // Number -1 marks a details request that was never sent.
        if (!sent)
            return fail(Failure{sent.error(), -1});
        return {};
    }

    if (viewer)
        viewer->releaseWarmViewer();
    closeBusy();
    if (m_windows.messages)
        m_windows.messages->funcMessageDisplay(Msg::AlbumUnavailable, MsgStyle::Information, m_access.state.AppTitle);
    // Marked ready even when the album has no photos, so the caller can act again.
    m_browsing.AlbumViewerReady = true;
    CallerWindow *caller = m_caller.get();
    // The main window gets its controls back only when no switch is pending; a pending switch
    // closes the viewer instead.
    if (caller && caller->callerName().toUpper() == u"FRMMAIN" && !m_browsing.AlbumSwitchPending) {
        caller->FRMMainEnableDisableControls(true);
        m_browsing.BrowserBusy = false;
        caller->setCallerEnabled(true);
    } else if (m_browsing.AlbumSwitchPending) {
        m_browsing.AlbumSwitchPending = false;
        if (viewer)
            viewer->closeViewer();
    }
    return {};
}

void AlbumLoader::onAlbumDetailsResponse(const QString &body, const QString &, qint32, const QString &)
{
    if (AlbumViewerHost *viewer = m_windows.albumViewer)
        viewer->setViewerDetails(body, m_client);
    emit AlbumLoadComplete();
    // No fixed pause before showing: the viewer waits for its own page, and the chain of answers
    // already orders the steps; a sleep here only froze the window for a second.
    if (AlbumViewerHost *viewer = m_windows.albumViewer)
        viewer->showViewer();
    m_browsing.AlbumViewerReady = true;
}
