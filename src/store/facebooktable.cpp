/*
 * Reads and writes tblFacebook over one connection held by value. Every signed-in query appends
 * the same filter on a non-empty strAccessToken. Inserts share one statement head and differ only
 * in the conflict clause appended to it: a profile either keeps an existing row or updates only
 * its token. Listed profiles use a batch statement that is prepared once and kept until release.
 */
#include "facebooktable.h"

#include "store/sqlbind.h"

#include <QSqlError>
#include <QVariant>

namespace {

// The one definition of "signed in".
const QString kSignedIn = QStringLiteral(" where strAccessToken <> ''");

// Ends with ON CONFLICT so that each caller appends its action; the trailing space separates the
// two fragments.
const QString kInsert = QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName, strUserName, ImgURLOnline,"
                                       " ProfileHTML, bIGImgURL, AccountType, IsFriend, strAccessToken)"
                                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (strFaceBookID) ");

// The outcome of a statement that gives no value.
Result<void> executed(QSqlQuery &query, bool ok)
{
    if (ok)
        return {};
    return SqlFailure(query.lastError());
}

} // namespace

FacebookTable::FacebookTable(const QSqlDatabase &db) : m_db(db)
{}

Result<std::optional<QSqlRecord>> FacebookTable::readSignedInUser()
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Only the first matching row is returned; if several rows held a token, the others are
    // ignored.
    if (!query.exec(QStringLiteral("Select * from tblFacebook") + kSignedIn))
        return SqlFailure(query.lastError());
    std::optional<QSqlRecord> row;
    if (query.next())
        row = query.record();
    return row;
}

Result<bool> FacebookTable::signedInUserExists()
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("Select 1 from tblFacebook") + kSignedIn + QStringLiteral(" LIMIT 1")))
        return SqlFailure(query.lastError());
    // next() is true exactly when a signed-in row exists; the LIMIT stops the scan at the first
    // one.
    return query.next();
}

Result<QString> FacebookTable::signedInFullName()
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("Select strFullName from tblFacebook") + kSignedIn))
        return SqlFailure(query.lastError());
    return query.next() ? query.value(0).toString() : QString();
}

Result<void> FacebookTable::removeSignedInUsers()
{
    QSqlQuery query(m_db);
    return executed(query, query.exec(QStringLiteral("Delete from tblFacebook") + kSignedIn));
}

Result<void> FacebookTable::insertProfile(const FacebookProfile &p, OnExisting onExisting)
{
    QSqlQuery query(m_db);
    // With TakeToken, an existing row keeps its names and pictures and only its token changes.
    // With KeepRow, the insert is dropped and the call still succeeds.
    const QString onConflict = onExisting == OnExisting::TakeToken
                                   ? QStringLiteral("DO UPDATE SET strAccessToken = excluded.strAccessToken")
                                   : QStringLiteral("DO NOTHING");
    if (!query.prepare(kInsert + onConflict))
        return SqlFailure(query.lastError());
    Sql::bindAll(query, {Sql::text(p.strFaceBookID), Sql::text(p.strFullName), Sql::text(p.strUserName),
                         Sql::text(p.ImgURLOnline), Sql::text(p.ProfileHTML), Sql::text(p.bIGImgURL),
                         Sql::text(p.AccountType), Sql::flag(p.IsFriend), Sql::text(p.strAccessToken)});
    return executed(query, query.exec());
}

Result<void> FacebookTable::insertListedProfile(const QString &id, const QString &name, const QString &accountType,
                                                bool isFriend)
{
    // Prepared once per object; a failed prepare leaves the flag false, so the next call prepares
    // again.
    if (!m_listedReady) {
        m_listed = QSqlQuery(m_db);
        if (!m_listed.prepare(kInsert + QStringLiteral("DO NOTHING")))
            return SqlFailure(m_listed.lastError());
        m_listedReady = true;
    }
    // Empty strings rather than null fill the pictures, the profile text and the token, so these
    // rows hold no NULL text and stay out of the signed-in filter.
    Sql::bindAll(m_listed, {Sql::text(id), Sql::text(name), Sql::text(name), QStringLiteral(""), QStringLiteral(""),
                            QStringLiteral(""), Sql::text(accountType), Sql::flag(isFriend), QStringLiteral("")});
    return executed(m_listed, m_listed.exec());
}

Result<QString> FacebookTable::userName(const QString &id)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("Select strUserName from tblFacebook where strFaceBookID = ?")))
        return SqlFailure(query.lastError());
    query.addBindValue(id);
    if (!query.exec())
        return SqlFailure(query.lastError());
    return query.next() ? query.value(0).toString() : QString();
}

Result<void> FacebookTable::renameId(const QString &from, const QString &to)
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("Update tblFacebook set strFaceBookID = ? where strFaceBookID = ?")))
        return SqlFailure(query.lastError());
    // The new id goes through Sql::text and the old one is bound as given, in the order of the SET
    // and WHERE placeholders.
    Sql::bindAll(query, {Sql::text(to), from});
    return executed(query, query.exec());
}

Result<void> FacebookTable::deleteId(const QString &id)
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("Delete from tblFacebook where strFaceBookID = ?")))
        return SqlFailure(query.lastError());
    query.addBindValue(id);
    return executed(query, query.exec());
}

void FacebookTable::release()
{
    // Dropping the statement and its flag makes the next insertListedProfile prepare again.
    m_listed = QSqlQuery();
    m_listedReady = false;
}

Result<void> FacebookTable::deleteAll()
{
    QSqlQuery query(m_db);
    return executed(query, query.exec(QStringLiteral("Delete from tblFacebook")));
}
