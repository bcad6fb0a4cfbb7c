#include "client/catalogueupdate.h"

#include "base/appstate.h"
#include "base/connectivity.h"
#include "base/eventbudget.h"
#include "base/eventwait.h"
#include "base/roles/callerwindow.h"
#include "client/account.h"
#include "client/callerslot.h"
#include "client/catalogue.h"
#include "client/serviceaccess.h"
#include "store/transaction.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <climits>

namespace {

const QString kCheckingToken = QStringLiteral("Please wait- Checking your Token with Facebook...");
const QString kFormContentType = QStringLiteral("application/x-www-form-urlencoded");

// The records of an answer; anything but an FQL answer (an error page that happens to be
// well-formed markup included) reads as unusable.
Fql::Answer readCatalogueAnswer(const QString &body, QStringView table)
{
    // Read by a worker: a long answer takes a while to read (100,000 albums: tenths of a second),
    // and the caller window paints and its Cancel answers meanwhile.
    QFuture<Fql::Answer> reading = QtConcurrent::run([body, table = table.toString()] {
        Fql::Answer answer = Fql::ReadAnswer(body, table);
        if (answer.kind == Fql::Answer::Kind::Records && !Catalogue::IsFqlAnswer(body)) {
            answer.records.clear();
            answer.kind = Fql::Answer::Kind::NotXml;
            answer.problem = QStringLiteral("not an FQL answer");
        }
        return answer;
    });
    WaitForFuture(reading, QEventLoop::AllEvents);
    return reading.takeResult();
}

} // namespace

CatalogueUpdate::CatalogueUpdate(const ServiceAccess &access, const FacebookAccount &account, const CallerSlot &caller,
                                 QObject *parent)
    : QObject(parent), m_access(access), m_account(account), m_caller(caller)
{}

CallerWindow *CatalogueUpdate::callerWindow() const
{
    return m_caller.get();
}

void CatalogueUpdate::abandonUpdate(const char *what)
{
    if (TransactionDepth() > 0) {
        if (const Result<void> rolledBack = RollbackTransaction(); !rolledBack)
            qWarning("Rolling the %s back failed: %s", what, qUtf8Printable(rolledBack.error()));
    }
    m_updateOpen = false;
    releaseStatements();
}

void CatalogueUpdate::releaseStatements()
{
    m_albums.reset();
    m_profiles.reset();
}

void CatalogueUpdate::blnPBCancel(bool cancel)
{
    m_cancelRequest = cancel;
    if (!cancel)
        return;
    abandonUpdate("cancelled update");
    emit AlbumUpdateCancelled();
}

Result<void> CatalogueUpdate::startAlbumUpdate(const QString *ownerId)
{
    if (const Result<void> begun = BeginTransaction(); !begun)
        return begun.failure();
    m_updateOpen = true;
    m_stop = false;
    // A cancel that no reader took up belongs to an update that has ended; it must not stop this one.
    m_cancelRequest = false;
    releaseStatements();
    m_albums.emplace();
    m_profiles.emplace();
    if (const Result<void> deleted = ownerId ? m_albums->deleteOwner(*ownerId) : m_albums->deleteAll(); !deleted) {
        abandonUpdate("update");
        return deleted.failure();
    }
    m_progress.setCaption(QStringLiteral("Retrieving Albums from Facebook."));
    if (CallerWindow *caller = callerWindow())
        caller->startProgressActivity(ProgressActivity::RetrievingAlbums);
    m_progress.setRange(1, 20);
    m_progress.setValue(2);
    RunPendingEvents();
    return {};
}

void CatalogueUpdate::startStep(const QString &caption)
{
    m_progress.setCaption(caption);
    m_progress.setRange(1, 20);
    m_progress.setValue(2);
    RunPendingEvents();
}

// The end of an update whose answer was unusable (empty, an error document, not XML) or that could
// not go on: nothing of it stays.
void CatalogueUpdate::endUpdateCancelled()
{
    abandonUpdate("update");
    m_currentXml = {};
    m_stop = true;
    emit AlbumUpdateCancelled();
}

// False when the commit failed (and was rolled back): the update then reports itself cancelled.
bool CatalogueUpdate::commitUpdate()
{
    releaseStatements();
    m_updateOpen = false;
    const Result<void> committed = CommitTransaction();
    if (committed)
        return true;
    qWarning("The album update could not be committed: %s", qUtf8Printable(committed.error()));
    return false;
}

// The caller window's Cancel, as the readers take it up: stop after the record being stored.
bool CatalogueUpdate::cancelNoticed()
{
    if (!callerWindow() || !m_cancelRequest)
        return false;
    m_stop = true;
    m_cancelRequest = false;
    return true;
}

Result<void> CatalogueUpdate::postQuery(FBCallbackSlot &slot, qint32 operation, const QString &query,
                                        ResponseHandler handler)
{
    auto *request = new clsFBCallback(m_access, this);
    request->setCurrentOperation(operation);
    connect(request, &clsFBCallback::Response, this, handler);
    slot.reset(request);
    return request->Post(Fql::QueryAddress(m_access.state.endpoints.fql, query, m_account.accessToken()), QString(),
                         QStringLiteral("GET"), kFormContentType, QString());
}

void CatalogueUpdate::GetAlbums()
{
    emit StatusChange(kCheckingToken);
    // Without a window to report to the update does not start (it would have nobody to tell).
    if (!callerWindow()) {
        qWarning("An album update needs a caller window; none is set.");
        return;
    }
    if (const Result<void> started = startAlbumUpdate(nullptr); !started) {
        qWarning("The album update could not start: %s", qUtf8Printable(started.error()));
        return;
    }
    if (!m_access.connectivity.InternetAvailable) {
        XMLGetAlbum.reset(nullptr);
        endUpdateCancelled();
        return;
    }
    if (const Result<void> sent =
            postQuery(XMLGetAlbum, clsFBCallback::AllAlbums, Catalogue::AllAlbumsQuery(m_account.userId()),
                      &CatalogueUpdate::onFullUpdateResponse);
        !sent) {
        qWarning("The album query could not be sent: %s", qUtf8Printable(sent.error()));
        endUpdateCancelled();
    }
}

Result<void> CatalogueUpdate::GetAlbumsForOwnerID(const QString &ownerId)
{
    emit StatusChange(kCheckingToken);
    if (const Result<void> started = startAlbumUpdate(&ownerId); !started)
        return started.failure();
    // Without a connection the request object shows the no-internet prompt first and sends anyway.
    Result<void> sent = postQuery(XMLGetAlbumByOwnerID, clsFBCallback::OwnerAlbums,
                                  Catalogue::OwnerAlbumsQuery(ownerId), &CatalogueUpdate::onOwnerAlbumsResponse);
    if (!sent) {
        XMLGetAlbumByOwnerID.reset(nullptr);
        abandonUpdate("owner update");
    }
    return sent;
}

void CatalogueUpdate::onFullUpdateResponse(const QString &body, const QString &, qint32 operation, const QString &)
{
    switch (operation) {
    case clsFBCallback::AllAlbums:
        readAlbums(body, false);
        if (!m_stop) {
            startStep(QStringLiteral("Retrieving Friends from Facebook..."));
            requestProfiles(false);
        }
        break;
    case clsFBCallback::Friends:
        readProfiles(body, false);
        if (!m_stop) {
            startStep(QStringLiteral("Retrieving Pages from Facebook..."));
            requestProfiles(true);
        }
        break;
    case clsFBCallback::LikedPages:
        // An unusable page answer has ended the update as cancelled; no completion follows it.
        if (!readProfiles(body, true))
            break;
        if (!m_stop && m_updateOpen && !commitUpdate()) {
            emit AlbumUpdateCancelled();
            break;
        }
        emit AlbumUpdateCompleted();
        break;
    default:
        break;
    }
}

void CatalogueUpdate::onOwnerAlbumsResponse(const QString &body, const QString &, qint32 operation, const QString &)
{
    if (operation == clsFBCallback::OwnerAlbums)
        readAlbums(body, true);
}

void CatalogueUpdate::requestProfiles(bool pages)
{
    emit StatusChange(kCheckingToken);
    const QString query =
        pages ? Catalogue::PagesQuery(m_account.userId()) : Catalogue::FriendsQuery(m_account.userId());
    const qint32 operation = pages ? clsFBCallback::LikedPages : clsFBCallback::Friends;
    if (!m_access.connectivity.InternetAvailable) {
        XMLGetAlbum.reset(nullptr);
        endUpdateCancelled();
        return;
    }
    if (const Result<void> sent = postQuery(XMLGetAlbum, operation, query, &CatalogueUpdate::onFullUpdateResponse);
        !sent) {
        qWarning("The %s query could not be sent: %s", pages ? "page" : "friend", qUtf8Printable(sent.error()));
        endUpdateCancelled();
    }
}

// Both forms of the album reader. The full form calls DisableTimer whenever events run; the owner form
// commits and always ends with AlbumUpdateCompleted, after a cancel as well.
void CatalogueUpdate::readAlbums(const QString &body, bool ownerForm)
{
    m_currentXml = readCatalogueAnswer(body, u"album");
    if (m_currentXml.kind != Fql::Answer::Kind::Records) {
        // Empty, an error document or not XML: the catalogue stays as it was.
        qWarning("The album answer is unusable (%s); the update is cancelled.", qUtf8Printable(m_currentXml.problem));
        endUpdateCancelled();
        return;
    }
    const qsizetype count = m_currentXml.records.size();
    m_progress.setRange(1, int(std::clamp<qsizetype>(count, 1, INT_MAX)));
    m_progress.setValue(1);

    int value = 1;
    qsizetype skipped = 0;
    QString why;
    EventBudget events;
    for (const Fql::Record &record : std::as_const(m_currentXml.records)) {
        // A cancel pressed while the answer was on its way: nothing more is written.
        if (cancelNoticed())
            break;
        const std::optional<Catalogue::AlbumRow> row =
            Catalogue::AlbumFromRecord(record, m_access.state.endpoints.graph, &why);
        if (!row || !m_updateOpen) {
            ++skipped;
        } else if (const Result<void> stored = m_albums->store(*row); !stored) {
            ++skipped;
            qWarning("Album %s was not stored: %s", qUtf8Printable(row->AlbumID), qUtf8Printable(stored.error()));
        } else if (callerWindow()) {
            m_progress.rowCaption(row->AlbumName);
        }
        m_progress.rowValue(++value);
        // The caption, the meter and the window's events once a frame: per record they would cost
        // far more than storing the record.
        if (events.due()) {
            const bool shown = m_progress.tick();
            if (CallerWindow *caller = callerWindow(); caller && !ownerForm)
                caller->DisableTimer();
            events.run();
            if (shown)
                m_progress.repainted(events.lastRunMs());
            if (cancelNoticed())
                break;
        }
    }
    m_progress.flush();
    if (skipped > 0)
        qWarning("%lld album records were skipped (last reason: %s).", qlonglong(skipped), qUtf8Printable(why));
    m_currentXml = {};

    if (!ownerForm) {
        if (m_stop)
            emit AlbumUpdateCancelled();
        return;
    }
    if (!m_stop && TransactionDepth() > 0 && m_updateOpen && !commitUpdate()) {
        emit AlbumUpdateCancelled();
        return;
    }
    releaseStatements();
    emit AlbumUpdateCompleted();
}

bool CatalogueUpdate::readProfiles(const QString &body, bool pages)
{
    m_currentXml = readCatalogueAnswer(body, pages ? u"page" : u"user");
    if (m_currentXml.kind != Fql::Answer::Kind::Records) {
        qWarning("The %s answer is unusable (%s); the update is cancelled.", pages ? "page" : "friend",
                 qUtf8Printable(m_currentXml.problem));
        endUpdateCancelled();
        return false;
    }
    const qsizetype count = m_currentXml.records.size();
    if (count == 0) {
        m_currentXml = {};
        return true;
    }
    if (callerWindow()) {
        m_progress.setRange(1, int(std::min<qsizetype>(count, INT_MAX)));
        m_progress.setValue(1);
    }
    const QStringView idField = pages ? u"page_id" : u"uid";
    const QString accountType = pages ? QStringLiteral("page") : QStringLiteral("user");
    int value = 1;
    EventBudget events;
    for (const Fql::Record &record : std::as_const(m_currentXml.records)) {
        if (cancelNoticed())
            break;
        const std::optional<QString> id = record.field(idField);
        const std::optional<QString> name = record.field(u"name");
        // A record without its identifier or name, or with an empty identifier, stores nothing.
        if (id && name && !id->isEmpty() && m_updateOpen) {
            if (const Result<void> stored = m_profiles->insertListedProfile(*id, *name, accountType, !pages); !stored)
                qWarning("Profile %s was not stored: %s", qUtf8Printable(*id), qUtf8Printable(stored.error()));
        }
        if (callerWindow())
            m_progress.rowValue(++value);
        if (events.due()) {
            if (m_progress.tick()) {
                events.run();
                m_progress.repainted(events.lastRunMs());
            } else {
                events.run();
            }
            if (cancelNoticed())
                break;
        }
    }
    m_progress.flush();
    m_currentXml = {};
    if (m_stop)
        emit AlbumUpdateCancelled();
    return true;
}
