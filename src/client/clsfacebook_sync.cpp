// clsFacebook: friends and pages, the full and the owner album update, owner names and pictures.
#include "client/clsfacebook.h"

#include "base/appstate.h"
#include "base/roles/callerwindow.h"
#include "client/catalogue.h"
#include "store/connection.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <climits>

namespace {

const QString kCheckingToken = QStringLiteral("Please wait- Checking your Token with Facebook...");
const QString kFormContentType = QStringLiteral("application/x-www-form-urlencoded");
// How long reading a long answer may hold the event loop up.
constexpr qint64 kEventIntervalMs = 5;

void processEvents()
{
    QCoreApplication::processEvents();
}

// The records of an answer; anything but an FQL answer (an error page that happens to be
// well-formed markup included) reads as unusable.
Fql::Answer readCatalogueAnswer(const QString &body, QStringView table)
{
    // A long answer takes a while to read; the caller window's Cancel and painting go on meanwhile.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    Fql::Answer answer = Fql::ReadAnswer(body, table, [&sinceEvents] {
        if (sinceEvents.elapsed() >= kEventIntervalMs) {
            processEvents();
            sinceEvents.start();
        }
    });
    if (answer.kind == Fql::Answer::Kind::Records && !Catalogue::IsFqlAnswer(body)) {
        answer.records.clear();
        answer.kind = Fql::Answer::Kind::NotXml;
        answer.problem = QStringLiteral("not an FQL answer");
    }
    return answer;
}

} // namespace

void clsFacebook::objCallerForm(CallerWindow *window)
{
    m_callerForm = window;
    m_callerObject = dynamic_cast<QObject *>(window);
    m_callerIsObject = m_callerObject != nullptr;
}

CallerWindow *clsFacebook::callerWindow() const
{
    if (m_callerIsObject && !m_callerObject)
        return nullptr; // the window has gone since it registered
    return m_callerForm;
}

void clsFacebook::blnPBCancel(bool cancel)
{
    m_cancelRequest = cancel;
    if (!cancel)
        return;
    if (m_state.TransactionDepth > 0) {
        QString error;
        if (!RollbackTransaction(m_state, &error))
            qWarning("Rolling the cancelled update back failed: %s", qUtf8Printable(error));
    }
    m_updateOpen = false;
    m_writer.release();
    emit AlbumUpdateCancelled();
}

bool clsFacebook::startAlbumUpdate(const QString *ownerId, QString *error)
{
    if (!BeginTransaction(m_state, error))
        return false;
    m_updateOpen = true;
    m_stop = false;
    // A cancel that no reader took up belongs to an update that has ended; it must not stop this one.
    m_cancelRequest = false;
    m_writer.release();
    if (!m_writer.deleteAlbums(ownerId, error)) {
        RollbackTransaction(m_state);
        m_updateOpen = false;
        return false;
    }
    m_progress.setCaption(QStringLiteral("Retrieving Albums from Facebook."));
    if (CallerWindow *caller = callerWindow())
        caller->CheckProgressCaption();
    m_progress.setRange(1, 20);
    m_progress.setValue(2);
    processEvents();
    return true;
}

void clsFacebook::startStep(const QString &caption)
{
    m_progress.setCaption(caption);
    m_progress.setRange(1, 20);
    m_progress.setValue(2);
    processEvents();
}

// The end of an update whose answer was unusable (empty, an error document, not XML) or that could
// not go on: nothing of it stays.
void clsFacebook::endUpdateCancelled()
{
    if (m_state.TransactionDepth > 0) {
        QString error;
        if (!RollbackTransaction(m_state, &error))
            qWarning("Rolling the update back failed: %s", qUtf8Printable(error));
    }
    m_updateOpen = false;
    m_writer.release();
    m_currentXml = {};
    m_stop = true;
    emit AlbumUpdateCancelled();
}

// False when the commit failed (and was rolled back): the update then reports itself cancelled.
bool clsFacebook::commitUpdate()
{
    m_writer.release();
    m_updateOpen = false;
    QString error;
    if (CommitTransaction(m_state, &error))
        return true;
    qWarning("The album update could not be committed: %s", qUtf8Printable(error));
    return false;
}

// The caller window's Cancel, as the readers take it up: stop after the record being stored.
bool clsFacebook::cancelNoticed()
{
    if (!callerWindow() || !m_cancelRequest)
        return false;
    m_stop = true;
    m_cancelRequest = false;
    return true;
}

bool clsFacebook::postCatalogueQuery(FBCallbackSlot &slot, qint32 operation, const QString &query, QString *error)
{
    auto *request = new clsFBCallback(m_state, this);
    request->setCurrentOperation(operation);
    if (&slot == &XMLGetAlbumByOwnerID)
        connect(request, &clsFBCallback::Response, this, &clsFacebook::onOwnerAlbumsResponse);
    else
        connect(request, &clsFBCallback::Response, this, &clsFacebook::onGetAlbumResponse);
    slot.reset(request);
    return request->Post(Fql::QueryAddress(m_state.endpoints.fql, query, m_accessToken), QString(),
                         QStringLiteral("GET"), kFormContentType, QString(), true, error);
}

void clsFacebook::GetAlbums()
{
    emit StatusChange(kCheckingToken);
    // Without a window to report to the update does not start (it would have nobody to tell).
    if (!callerWindow()) {
        qWarning("An album update needs a caller window; none is set.");
        return;
    }
    QString error;
    if (!startAlbumUpdate(nullptr, &error)) {
        qWarning("The album update could not start: %s", qUtf8Printable(error));
        return;
    }
    if (!m_state.InternetAvailable) {
        XMLGetAlbum.reset(nullptr);
        endUpdateCancelled();
        return;
    }
    if (!postCatalogueQuery(XMLGetAlbum, clsFBCallback::AllAlbums, Catalogue::AllAlbumsQuery(m_userId), &error)) {
        qWarning("The album query could not be sent: %s", qUtf8Printable(error));
        endUpdateCancelled();
    }
}

bool clsFacebook::GetAlbumsForOwnerID(const QString &ownerId, QString *error)
{
    emit StatusChange(kCheckingToken);
    if (!startAlbumUpdate(&ownerId, error))
        return false;
    // Without a connection the request object shows the no-internet prompt first and sends anyway.
    if (!postCatalogueQuery(XMLGetAlbumByOwnerID, clsFBCallback::OwnerAlbums, Catalogue::OwnerAlbumsQuery(ownerId),
                            error)) {
        XMLGetAlbumByOwnerID.reset(nullptr);
        if (m_state.TransactionDepth > 0)
            RollbackTransaction(m_state);
        m_updateOpen = false;
        m_writer.release();
        return false;
    }
    return true;
}

void clsFacebook::onGetAlbumResponse(const QString &body, const QString &, qint32 operation, const QString &)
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

void clsFacebook::onOwnerAlbumsResponse(const QString &body, const QString &, qint32 operation, const QString &)
{
    if (operation == clsFBCallback::OwnerAlbums)
        readAlbums(body, true);
}

void clsFacebook::requestProfiles(bool pages)
{
    emit StatusChange(kCheckingToken);
    const QString query = pages ? Catalogue::PagesQuery(m_userId) : Catalogue::FriendsQuery(m_userId);
    const qint32 operation = pages ? clsFBCallback::LikedPages : clsFBCallback::Friends;
    if (!m_state.InternetAvailable) {
        XMLGetAlbum.reset(nullptr);
        endUpdateCancelled();
        return;
    }
    QString error;
    if (!postCatalogueQuery(XMLGetAlbum, operation, query, &error)) {
        qWarning("The %s query could not be sent: %s", pages ? "page" : "friend", qUtf8Printable(error));
        endUpdateCancelled();
    }
}

// Both forms of the album reader. The full form calls DisableTimer per album; the owner form
// commits and always ends with AlbumUpdateCompleted, after a cancel as well.
void clsFacebook::readAlbums(const QString &body, bool ownerForm)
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
    for (const Fql::Record &record : std::as_const(m_currentXml.records)) {
        // A cancel pressed while the answer was on its way: nothing more is written.
        if (cancelNoticed())
            break;
        const std::optional<Catalogue::AlbumRow> row = Catalogue::AlbumFromRecord(record, m_state.endpoints.graph, &why);
        QString error;
        if (!row) {
            ++skipped;
        } else if (!m_updateOpen) {
            ++skipped;
        } else if (!m_writer.storeAlbum(*row, &error)) {
            ++skipped;
            qWarning("Album %s was not stored: %s", qUtf8Printable(row->AlbumID), qUtf8Printable(error));
        } else if (callerWindow()) {
            m_progress.rowCaption(row->AlbumName);
        }
        m_progress.rowValue(++value);
        m_progress.tick();
        if (CallerWindow *caller = callerWindow(); caller && !ownerForm)
            caller->DisableTimer();
        processEvents();
        if (cancelNoticed())
            break;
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
    if (!m_stop && m_state.TransactionDepth > 0 && m_updateOpen && !commitUpdate()) {
        emit AlbumUpdateCancelled();
        return;
    }
    m_writer.release();
    emit AlbumUpdateCompleted();
}

bool clsFacebook::readProfiles(const QString &body, bool pages)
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
    for (const Fql::Record &record : std::as_const(m_currentXml.records)) {
        if (cancelNoticed())
            break;
        const std::optional<QString> id = record.field(idField);
        const std::optional<QString> name = record.field(u"name");
        // A record without its identifier or name, or with an empty identifier, stores nothing.
        if (id && name && !id->isEmpty() && m_updateOpen) {
            QString error;
            if (!m_writer.storeProfile(*id, *name, accountType, !pages, &error))
                qWarning("Profile %s was not stored: %s", qUtf8Printable(*id), qUtf8Printable(error));
        }
        if (callerWindow()) {
            m_progress.rowValue(++value);
            m_progress.tick();
        }
        processEvents();
        if (cancelNoticed())
            break;
    }
    m_progress.flush();
    m_currentXml = {};
    if (m_stop)
        emit AlbumUpdateCancelled();
    return true;
}

bool clsFacebook::GetFBProfileByUIDSaveToDB(const QString &, bool, const QString &, const QString &, bool)
{
    return false;
}

QString clsFacebook::GetFBAccountName(const QString &ownerId, bool force)
{
    auto lookUp = [&ownerId]() {
        QSqlQuery query(AppDatabase());
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("Select strUserName from tblFacebook where strFaceBookID = ?"));
        query.addBindValue(ownerId);
        if (!query.exec()) {
            qWarning("The name of %s could not be read: %s", qUtf8Printable(ownerId),
                     qUtf8Printable(query.lastError().text()));
            return QString();
        }
        return query.next() ? query.value(0).toString() : QString();
    };
    QString name = lookUp();
    if (name.isEmpty() && force) {
        GetFBProfileByUIDSaveToDB(ownerId, false, QString(), QString(), false);
        name = lookUp();
    }
    return name;
}

QString clsFacebook::GetFBAccountPhotoURL(const QString &ownerId)
{
    return Catalogue::GraphPictureAddress(m_state.endpoints.graph, ownerId);
}

QString clsFacebook::GetAuthFBOnlineImgURL()
{
    return Catalogue::GraphPictureAddress(m_state.endpoints.graph, m_userId);
}

bool clsFacebook::UpdateFBActor(const QString &id)
{
    auto renameRow = [](const QString &from, const QString &to) {
        QSqlQuery query(AppDatabase());
        query.prepare(QStringLiteral("Update tblFacebook set strFaceBookID = ? where strFaceBookID = ?"));
        query.addBindValue(to);
        query.addBindValue(from);
        if (query.exec())
            return true;
        qWarning("Renaming the row of %s failed: %s", qUtf8Printable(from), qUtf8Printable(query.lastError().text()));
        return false;
    };
    const QString marked = QStringLiteral("X") + id;
    if (!renameRow(id, marked))
        return false;
    if (GetFBProfileByUIDSaveToDB(id, false, QString(), QString(), false)) {
        QSqlQuery query(AppDatabase());
        query.prepare(QStringLiteral("Delete from tblFacebook where strFaceBookID = ?"));
        query.addBindValue(marked);
        return query.exec();
    }
    renameRow(marked, id);
    return false;
}
