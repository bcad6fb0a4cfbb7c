#include "responsetable.h"

#include "store/sqlbind.h"

#include <QSqlError>
#include <QSqlQuery>

ResponseTable::ResponseTable(const QSqlDatabase &db) : m_db(db)
{}

bool ResponseTable::replace(const QString &text, StoreError *error)
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SAVEPOINT replaceResponse")))
        return SqlFailed(query.lastError(), error);
    auto undo = [this, &query, error]() {
        SqlFailed(query.lastError(), error);
        QSqlQuery rollback(m_db);
        rollback.exec(QStringLiteral("ROLLBACK TO replaceResponse"));
        rollback.exec(QStringLiteral("RELEASE replaceResponse"));
        return false;
    };
    if (!query.exec(QStringLiteral("Delete from tblResponse")))
        return undo();
    if (!query.prepare(QStringLiteral("INSERT INTO tblResponse (strResponseText) VALUES (?)")))
        return undo();
    query.addBindValue(Sql::text(text));
    if (!query.exec())
        return undo();
    return query.exec(QStringLiteral("RELEASE replaceResponse")) || undo();
}
