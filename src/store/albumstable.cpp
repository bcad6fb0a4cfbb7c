/*
 * Reads and writes the tblAlbums catalogue through one connection held by value. Writes are a full
 * or per-owner delete, plus an upsert keyed on AlbumID. The upsert's statement is prepared lazily
 * on the first store and kept until release, so a catalogue update reuses it row after row. The
 * gallery's reads, listPage and countPage, share one filter builder that appends SQL fragments and
 * their bound values in matching order, so the placeholders line up. ownerAlbumIds sorts the same
 * way as the gallery.
 */
#include "albumstable.h"

#include "store/sqlbind.h"
#include "store/storeerror.h"

#include <QSqlError>

AlbumsTable::AlbumsTable(const QSqlDatabase &db) : m_db(db)
{}

Result<void> AlbumsTable::deleteAll()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("delete from tblAlbums")))
        return SqlFailure(query.lastError());
    return {};
}

Result<void> AlbumsTable::deleteOwner(const QString &ownerId)
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("delete from tblAlbums Where AlbumOwner = ?")))
        return SqlFailure(query.lastError());
    query.addBindValue(Sql::text(ownerId));
    if (!query.exec())
        return SqlFailure(query.lastError());
    return {};
}

Result<void> AlbumsTable::store(const AlbumRow &row)
{
    // Prepared once per object; after a failed prepare m_upsertReady stays false, so the next
    // store tries again.
    if (!m_upsertReady) {
        m_upsert = QSqlQuery(m_db);
        if (!m_upsert.prepare(QStringLiteral(
                "INSERT INTO tblAlbums (AlbumID, AlbumOwner, AlbumName, AlbumCreated, AlbumCover,"
                " Albummodified, object_id, AlbumPhoto_Count, AlbumLink) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
                " ON CONFLICT (AlbumID) DO UPDATE SET AlbumOwner = excluded.AlbumOwner,"
                " AlbumName = excluded.AlbumName, AlbumCreated = excluded.AlbumCreated,"
                " AlbumCover = excluded.AlbumCover, Albummodified = excluded.Albummodified,"
                " object_id = excluded.object_id, AlbumPhoto_Count = excluded.AlbumPhoto_Count,"
                " AlbumLink = excluded.AlbumLink")))
            return SqlFailure(m_upsert.lastError());
        m_upsertReady = true;
    }
    // Bound by position in the INSERT's column order: the three doubles go in as numbers, the text
    // through Sql::text.
    Sql::bindAll(m_upsert, {Sql::text(row.AlbumID), Sql::text(row.AlbumOwner), Sql::text(row.AlbumName),
                            row.AlbumCreated, Sql::text(row.AlbumCover), row.Albummodified, Sql::text(row.object_id),
                            row.AlbumPhoto_Count, Sql::text(row.AlbumLink)});
    if (!m_upsert.exec())
        return SqlFailure(m_upsert.lastError());
    return {};
}

namespace {
// The gallery's filter: albums with photos, of one owner or all, after the last one shown.
QString pageFilter(const AlbumPageQuery &page, QVariantList *values)
{
    QString sql = QStringLiteral(" FROM tblAlbums WHERE AlbumPhoto_Count > 0");
    if (!page.owner.isEmpty() && page.owner != QLatin1String("All")) {
        sql += QStringLiteral(" AND AlbumOwner = ?");
        *values << Sql::text(page.owner);
    }
    // Keyset paging on (Albummodified DESC, AlbumID ASC): an album follows the last one shown when
    // it is older, or equally old with a larger id. Example: after (100, "b"), both (100, "c") and
    // (90, "a") follow, but (100, "a") does not.
    if (page.continued) {
        sql += QStringLiteral(" AND (Albummodified < ? OR (Albummodified = ? AND AlbumID > ?))");
        *values << page.afterModified << page.afterModified << Sql::text(page.afterAlbumId);
    }
    return sql;
}
} // namespace

Result<int> AlbumsTable::countPage(const AlbumPageQuery &page) const
{
    QVariantList values;
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("SELECT count(*)") + pageFilter(page, &values)))
        return SqlFailure(query.lastError());
    Sql::bindAll(query, values);
    // count(*) always yields one row, so a missing row is treated as a failure, as a failed exec
    // is.
    if (!query.exec() || !query.next())
        return SqlFailure(query.lastError());
    return query.value(0).toInt();
}

Result<QStringList> AlbumsTable::ownerAlbumIds(const QString &ownerId) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(
            QStringLiteral("SELECT AlbumID FROM tblAlbums WHERE AlbumOwner = ? ORDER BY Albummodified DESC, AlbumID")))
        return SqlFailure(query.lastError());
    query.addBindValue(ownerId);
    if (!query.exec())
        return SqlFailure(query.lastError());
    QStringList ids;
    while (query.next())
        ids.append(query.value(0).toString());
    return ids;
}

Result<QList<AlbumRow>> AlbumsTable::listPage(const AlbumPageQuery &page) const
{
    QVariantList values;
    QString sql = QStringLiteral("SELECT AlbumID, AlbumOwner, AlbumName, AlbumCreated, AlbumCover, Albummodified,"
                                 " object_id, AlbumPhoto_Count, AlbumLink")
                  + pageFilter(page, &values) + QStringLiteral(" ORDER BY Albummodified DESC, AlbumID");
    // A negative limit adds no LIMIT clause. The limit is bound after the filter's values because
    // its placeholder comes last in the statement.
    if (page.limit >= 0) {
        sql += QStringLiteral(" LIMIT ?");
        values << page.limit;
    }
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return SqlFailure(query.lastError());
    Sql::bindAll(query, values);
    if (!query.exec())
        return SqlFailure(query.lastError());
    QList<AlbumRow> rows;
    while (query.next()) {
        AlbumRow row;
        row.AlbumID = query.value(0).toString();
        row.AlbumOwner = query.value(1).toString();
        row.AlbumName = query.value(2).toString();
        row.AlbumCreated = query.value(3).toDouble();
        row.AlbumCover = query.value(4).toString();
        row.Albummodified = query.value(5).toDouble();
        row.object_id = query.value(6).toString();
        row.AlbumPhoto_Count = query.value(7).toDouble();
        row.AlbumLink = query.value(8).toString();
        rows.append(row);
    }
    // next() also returns false when a step fails, so the error is checked to tell a failure from
    // the end of the rows.
    if (query.lastError().type() != QSqlError::NoError)
        return SqlFailure(query.lastError());
    return rows;
}

void AlbumsTable::release()
{
    // Assigning an empty query drops the prepared statement, and clearing the flag makes the next
    // store prepare it again.
    m_upsert = QSqlQuery();
    m_upsertReady = false;
}
