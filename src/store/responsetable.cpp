/*
 * Replaces all of tblResponse with one text row on the given connection, doing the delete and the
 * insert under one savepoint.
 */
#include "responsetable.h"

#include "store/sqlbind.h"
#include "store/storeerror.h"

#include <QSqlError>
#include <QSqlQuery>

ResponseTable::ResponseTable(const QSqlDatabase &db) : m_db(db)
{}

Result<void> ResponseTable::replace(const QString &text)
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SAVEPOINT replaceResponse")))
        return SqlFailure(query.lastError());
    // The failing query's error is taken before the rollback runs. ROLLBACK TO undoes both steps
    // and RELEASE drops the savepoint, leaving any outer transaction open.
    auto undo = [this, &query]() -> Result<void> {
        const Failure failed = SqlFailure(query.lastError());
        QSqlQuery rollback(m_db);
        rollback.exec(QStringLiteral("ROLLBACK TO replaceResponse"));
        rollback.exec(QStringLiteral("RELEASE replaceResponse"));
        return failed;
    };
    if (!query.exec(QStringLiteral("Delete from tblResponse")))
        return undo();
    if (!query.prepare(QStringLiteral("INSERT INTO tblResponse (strResponseText) VALUES (?)")))
        return undo();
    query.addBindValue(Sql::text(text));
    if (!query.exec())
        return undo();
    if (!query.exec(QStringLiteral("RELEASE replaceResponse")))
        return undo();
    return {};
}
