// clsFacebook: opening an album in the album viewer.
#include "client/clsfacebook.h"

#include "base/appstate.h"
#include "base/roles/busyindicator.h"
#include "base/roles/usermessagebox.h"
#include "base/messages.h"

#include "base/roles/albumviewerhost.h"
#include "base/roles/callerwindow.h"
#include "client/catalogue.h"
#include "store/connection.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

namespace {

// Length in milliseconds of each pause: one after the photo-list request is sent, and one after
// the details reach the viewer.
constexpr int kPauseMs = 1000;

// The pauses of album loading: painting and answers go on, user input waits until the end.
void pauseWithoutInput(int ms)
{
    // A local loop blocks for ms while still dispatching non-input events; the timer is parented
    // to the loop, so it cannot fire after the loop has gone.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

struct SqlFailure
{
    int number = 0;
    QString description;
};

SqlFailure failureOf(const QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    // toInt gives 0 for an empty or non-numeric native code.
    SqlFailure failure{error.nativeErrorCode().toInt(), error.text()};
    // No failure reports number 0: an error without a numeric code reads as -1.
    if (failure.number == 0)
        failure.number = -1;
    return failure;
}

} // namespace

void clsFacebook::LoadAlbum(const QString &albumId, const QString &photoId, const QString &ownerName)
{
    // An empty album id returns before any status message, busy window or request.
    Q_UNUSED(photoId)
    if (albumId.isEmpty())
        return;
    emit StatusChange(QStringLiteral("Please wait- Checking your Token with Facebook..."));
    if (m_state.busyIndicator)
        m_state.busyIndicator->showBusy(QStringLiteral("Busy"));
    // Lets the status text and the busy window paint before the request is built.
    QCoreApplication::processEvents();

    auto *request = new clsFBCallback(m_state, this);
    request->setCurrentOperation(clsFBCallback::AlbumPhotos);
    connect(request, &clsFBCallback::Response, this, &clsFacebook::onLoadAlbumResponse);
    // The request is kept in XMLLoadAlbum; a later load resets it to that load's own request.
    XMLLoadAlbum.reset(request);
    QString error;
    if (!request->Post(Fql::QueryAddress(m_state.endpoints.fql, Catalogue::PhotoListQuery(albumId), m_accessToken),
                       QString(), QStringLiteral("GET"), QString(), Catalogue::LoadAlbumTag(albumId, ownerName), true,
                       &error)) {
        // Only a broken host configuration gets here; nothing is on its way, so the busy window goes.
        qWarning("The photo list could not be asked for: %s", qUtf8Printable(error));
        if (m_state.busyIndicator)
            m_state.busyIndicator->closeBusy();
        return;
    }
    // Post returns without waiting for the answer; onLoadAlbumResponse runs when the answer
    // arrives, which may be during this pause.
    pauseWithoutInput(kPauseMs);
}

void clsFacebook::onLoadAlbumResponse(const QString &body, const QString &, qint32, const QString &tag)
{
    QString error;
    // A handled answer shows nothing; otherwise the error text goes to the message box or, when
    // there is none, to the log.
    if (handlePhotoList(body, tag, &error))
        return;
    if (m_state.messageBox)
        m_state.messageBox->showMessage(error, 0, QString());
    else
        qWarning("%s", qUtf8Printable(error));
}

// False with the text of the photo-list error box when the answer could not be handled.
bool clsFacebook::handlePhotoList(const QString &body, const QString &tag, QString *error)
{
    // Every failure becomes the same error-box text; for example, number 19 with description
    // "constraint failed" gives "Error 19 (constraint failed) in procedure LoadAlbumXML of Class
    // Module clsFacebook".
    auto fail = [error](const SqlFailure &failure) {
        *error = QStringLiteral("Error %1 (%2) in procedure LoadAlbumXML of Class Module clsFacebook")
                     .arg(failure.number)
                     .arg(failure.description);
        return false;
    };
    QSqlQuery query(AppDatabase());
    // tblResponse is emptied first so it holds only this answer's body; a failed delete stops
    // before anything is inserted.
    if (!query.exec(QStringLiteral("Delete from tblResponse")))
        return fail(failureOf(query));
    QCoreApplication::processEvents();
    query.prepare(QStringLiteral("INSERT INTO tblResponse (strResponseText) VALUES (?)"));
    // A null body is stored as an empty string.
    query.addBindValue(body.isNull() ? QStringLiteral("") : body);
    if (!query.exec())
        return fail(failureOf(query));

    const Catalogue::LoadAlbumTarget target = Catalogue::SplitLoadAlbumTag(tag);
    // Only the number of photo records is used here: any photo opens the viewer, and none leads to
    // message 602.
    const qsizetype photos = Fql::ReadAnswer(body, u"photo").records.size();
    AlbumViewerHost *viewer = m_state.albumViewer;

    if (photos > 0) {
        // Any pending switch is consumed; the old viewer is closed and prepared with this album's
        // body before the details are requested.
        m_state.AlbumSwitchPending = false;
        if (viewer)
            viewer->closeViewer();
        QCoreApplication::processEvents();
        if (viewer)
            viewer->prepareViewer({target.albumId, QString(), target.ownerName, body});
        else
            qWarning("No album viewer is available to show album %s.", qUtf8Printable(target.albumId));
        // The details answer goes to onLoadAlbumDetailsResponse, which shows the viewer. A failed
        // send reports -1 with the send error, while the viewer stays prepared.
        auto *details = new clsFBCallback(m_state, this);
        details->setCurrentOperation(clsFBCallback::AlbumDetails);
        connect(details, &clsFBCallback::Response, this, &clsFacebook::onLoadAlbumDetailsResponse);
        XMLLoadAlbumDetails.reset(details);
        QString postError;
        if (!details->Post(Fql::QueryAddress(m_state.endpoints.fql, Catalogue::AlbumDetailsQuery(target.albumId),
                                             m_accessToken),
                           QString(), QStringLiteral("GET"), QString(), QString(), true, &postError))
            return fail({-1, postError});
        return true;
    }

    // With no photos, the busy window closes and the main caller window gets its controls back;
    // when a switch was pending, the viewer is closed instead.
    if (m_state.busyIndicator)
        m_state.busyIndicator->closeBusy();
    funcMessageDisplay(m_state, 602, MsgStyle::Information, m_state.AppTitle);
    m_state.AlbumViewerReady = true;
    CallerWindow *caller = callerWindow();
    // The caller name is compared case-insensitively through toUpper.
    if (caller && caller->callerName().toUpper() == u"FRMMAIN" && !m_state.AlbumSwitchPending) {
        caller->FRMMainEnableDisableControls(true);
        m_state.BrowserBusy = false;
        caller->setCallerEnabled(true);
    } else if (m_state.AlbumSwitchPending) {
        m_state.AlbumSwitchPending = false;
        if (viewer)
            viewer->closeViewer();
    }
    return true;
}

void clsFacebook::onLoadAlbumDetailsResponse(const QString &body, const QString &, qint32, const QString &)
{
    AlbumViewerHost *viewer = m_state.albumViewer;
    // The details reach the viewer and AlbumLoadComplete is emitted before the pause; the viewer
    // is shown only after it.
    if (viewer)
        viewer->setViewerDetails(body, this);
    emit AlbumLoadComplete();
    pauseWithoutInput(kPauseMs);
    // The host may have been taken away during the pause.
    if (AlbumViewerHost *host = m_state.albumViewer)
        host->showViewer();
    // AlbumViewerReady is set whether or not a host was present to show the viewer.
    m_state.AlbumViewerReady = true;
}
