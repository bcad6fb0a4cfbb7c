/*
 * Records download runs in tblDownloadRuns so that an interrupted one can be found on the next
 * start. begin inserts an unfinished row and returns its id, which the caller later passes to
 * finish. lastUnfinished reads back the newest open row, and finishAll closes every open one. The
 * photo ids are stored as one space-joined string and split again on read.
 */
#include "store/downloadrunstable.h"

#include "store/sqlbind.h"
#include "store/storeerror.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

Failure failureOf(const QSqlQuery &query)
{
    return SqlFailure(query.lastError());
}

} // namespace

DownloadRunsTable::DownloadRunsTable(const QSqlDatabase &db) : m_db(db)
{}

Result<qint64> DownloadRunsTable::begin(const DownloadRunRow &run)
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("INSERT INTO tblDownloadRuns (AlbumID, Folder, ObjectIDs, StartedAt, Finished)"
                                      " VALUES (?, ?, ?, ?, 0)")))
        return failureOf(query);
    Sql::bindAll(query,
                 {Sql::text(run.albumId), Sql::text(run.folder), Sql::text(run.objectIds.join(u' ')), run.startedAt});
    if (!query.exec())
        return failureOf(query);
    // The id of the row just inserted, in the form finish takes it.
    return query.lastInsertId().toLongLong();
}

Result<void> DownloadRunsTable::finish(qint64 id)
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("UPDATE tblDownloadRuns SET Finished = 1 WHERE RunID = ?")))
        return failureOf(query);
    Sql::bindAll(query, {id});
    if (!query.exec())
        return failureOf(query);
    return {};
}

Result<std::optional<DownloadRunRow>> DownloadRunsTable::lastUnfinished()
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT RunID, AlbumID, Folder, ObjectIDs, StartedAt FROM tblDownloadRuns"
                                   " WHERE Finished = 0 ORDER BY RunID DESC LIMIT 1")))
        return failureOf(query);
    if (!query.next())
        return std::optional<DownloadRunRow>();
    // SkipEmptyParts turns the empty string that begin wrote for an empty id list (a whole-album
    // run) back into an empty list.
    return std::optional<DownloadRunRow>(
        DownloadRunRow{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString().split(u' ', Qt::SkipEmptyParts), query.value(4).toLongLong()});
}

Result<void> DownloadRunsTable::finishAll()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("UPDATE tblDownloadRuns SET Finished = 1 WHERE Finished = 0")))
        return failureOf(query);
    return {};
}
