#include "facebooktable.h"

#include "store/sqlbind.h"

#include <QSqlError>
#include <QVariant>

namespace {

// The one definition of "signed in".
const QString kSignedIn = QStringLiteral(" where strAccessToken <> ''");

const QString kInsert = QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName, strUserName, ImgURLOnline,"
                                       " ProfileHTML, bIGImgURL, AccountType, IsFriend, strAccessToken)"
                                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (strFaceBookID) ");

} // namespace

FacebookTable::FacebookTable(const QSqlDatabase &db) : m_db(db)
{}

bool FacebookTable::readSignedInUser(std::optional<QSqlRecord> *row, StoreError *error)
{
    row->reset();
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("Select * from tblFacebook") + kSignedIn))
        return SqlFailed(query.lastError(), error);
    if (query.next())
        *row = query.record();
    return true;
}

bool FacebookTable::signedInUserExists(bool *exists, StoreError *error)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("Select 1 from tblFacebook") + kSignedIn + QStringLiteral(" LIMIT 1")))
        return SqlFailed(query.lastError(), error);
    *exists = query.next();
    return true;
}

bool FacebookTable::signedInFullName(QString *name, StoreError *error)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("Select strFullName from tblFacebook") + kSignedIn))
        return SqlFailed(query.lastError(), error);
    *name = query.next() ? query.value(0).toString() : QString();
    return true;
}

bool FacebookTable::removeSignedInUsers(StoreError *error)
{
    QSqlQuery query(m_db);
    return query.exec(QStringLiteral("Delete from tblFacebook") + kSignedIn) || SqlFailed(query.lastError(), error);
}

bool FacebookTable::insertProfile(const FacebookProfile &p, OnExisting onExisting, StoreError *error)
{
    QSqlQuery query(m_db);
    const QString onConflict = onExisting == OnExisting::TakeToken
                                   ? QStringLiteral("DO UPDATE SET strAccessToken = excluded.strAccessToken")
                                   : QStringLiteral("DO NOTHING");
    if (!query.prepare(kInsert + onConflict))
        return SqlFailed(query.lastError(), error);
    Sql::bindAll(query, {Sql::text(p.strFaceBookID), Sql::text(p.strFullName), Sql::text(p.strUserName),
                         Sql::text(p.ImgURLOnline), Sql::text(p.ProfileHTML), Sql::text(p.bIGImgURL),
                         Sql::text(p.AccountType), Sql::flag(p.IsFriend), Sql::text(p.strAccessToken)});
    return query.exec() || SqlFailed(query.lastError(), error);
}

bool FacebookTable::insertListedProfile(const QString &id, const QString &name, const QString &accountType,
                                        bool isFriend, StoreError *error)
{
    if (!m_listedReady) {
        m_listed = QSqlQuery(m_db);
        if (!m_listed.prepare(kInsert + QStringLiteral("DO NOTHING")))
            return SqlFailed(m_listed.lastError(), error);
        m_listedReady = true;
    }
    Sql::bindAll(m_listed, {Sql::text(id), Sql::text(name), Sql::text(name), QStringLiteral(""), QStringLiteral(""),
                            QStringLiteral(""), Sql::text(accountType), Sql::flag(isFriend), QStringLiteral("")});
    return m_listed.exec() || SqlFailed(m_listed.lastError(), error);
}

bool FacebookTable::userName(const QString &id, QString *name, StoreError *error)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("Select strUserName from tblFacebook where strFaceBookID = ?")))
        return SqlFailed(query.lastError(), error);
    query.addBindValue(id);
    if (!query.exec())
        return SqlFailed(query.lastError(), error);
    *name = query.next() ? query.value(0).toString() : QString();
    return true;
}

bool FacebookTable::renameId(const QString &from, const QString &to, StoreError *error)
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("Update tblFacebook set strFaceBookID = ? where strFaceBookID = ?")))
        return SqlFailed(query.lastError(), error);
    Sql::bindAll(query, {Sql::text(to), from});
    return query.exec() || SqlFailed(query.lastError(), error);
}

bool FacebookTable::deleteId(const QString &id, StoreError *error)
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("Delete from tblFacebook where strFaceBookID = ?")))
        return SqlFailed(query.lastError(), error);
    query.addBindValue(id);
    return query.exec() || SqlFailed(query.lastError(), error);
}

void FacebookTable::release()
{
    m_listed = QSqlQuery();
    m_listedReady = false;
}

bool FacebookTable::deleteAll(StoreError *error)
{
    QSqlQuery query(m_db);
    return query.exec(QStringLiteral("Delete from tblFacebook")) || SqlFailed(query.lastError(), error);
}
