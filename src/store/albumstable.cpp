#include "albumstable.h"

#include "store/sqlbind.h"

#include <QSqlError>

AlbumsTable::AlbumsTable(const QSqlDatabase &db) : m_db(db)
{}

bool AlbumsTable::deleteAll(StoreError *error)
{
    QSqlQuery query(m_db);
    return query.exec(QStringLiteral("delete from tblAlbums")) || SqlFailed(query.lastError(), error);
}

bool AlbumsTable::deleteOwner(const QString &ownerId, StoreError *error)
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("delete from tblAlbums Where AlbumOwner = ?")))
        return SqlFailed(query.lastError(), error);
    query.addBindValue(Sql::text(ownerId));
    return query.exec() || SqlFailed(query.lastError(), error);
}

bool AlbumsTable::store(const AlbumRow &row, StoreError *error)
{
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
            return SqlFailed(m_upsert.lastError(), error);
        m_upsertReady = true;
    }
    Sql::bindAll(m_upsert, {Sql::text(row.AlbumID), Sql::text(row.AlbumOwner), Sql::text(row.AlbumName),
                            row.AlbumCreated, Sql::text(row.AlbumCover), row.Albummodified, Sql::text(row.object_id),
                            row.AlbumPhoto_Count, Sql::text(row.AlbumLink)});
    return m_upsert.exec() || SqlFailed(m_upsert.lastError(), error);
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
    if (page.continued) {
        sql += QStringLiteral(" AND (Albummodified < ? OR (Albummodified = ? AND AlbumID > ?))");
        *values << page.afterModified << page.afterModified << Sql::text(page.afterAlbumId);
    }
    return sql;
}
} // namespace

bool AlbumsTable::countPage(const AlbumPageQuery &page, int *count, StoreError *error) const
{
    QVariantList values;
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("SELECT count(*)") + pageFilter(page, &values)))
        return SqlFailed(query.lastError(), error);
    Sql::bindAll(query, values);
    if (!query.exec() || !query.next())
        return SqlFailed(query.lastError(), error);
    *count = query.value(0).toInt();
    return true;
}

bool AlbumsTable::ownerAlbumIds(const QString &ownerId, QStringList *ids, StoreError *error) const
{
    ids->clear();
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(
            QStringLiteral("SELECT AlbumID FROM tblAlbums WHERE AlbumOwner = ? ORDER BY Albummodified DESC, AlbumID")))
        return SqlFailed(query.lastError(), error);
    query.addBindValue(ownerId);
    if (!query.exec())
        return SqlFailed(query.lastError(), error);
    while (query.next())
        ids->append(query.value(0).toString());
    return true;
}

bool AlbumsTable::listPage(const AlbumPageQuery &page, QList<AlbumRow> *rows, StoreError *error) const
{
    rows->clear();
    QVariantList values;
    QString sql = QStringLiteral("SELECT AlbumID, AlbumOwner, AlbumName, AlbumCreated, AlbumCover, Albummodified,"
                                 " object_id, AlbumPhoto_Count, AlbumLink")
                  + pageFilter(page, &values) + QStringLiteral(" ORDER BY Albummodified DESC, AlbumID");
    if (page.limit >= 0) {
        sql += QStringLiteral(" LIMIT ?");
        values << page.limit;
    }
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return SqlFailed(query.lastError(), error);
    Sql::bindAll(query, values);
    if (!query.exec())
        return SqlFailed(query.lastError(), error);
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
        rows->append(row);
    }
    return query.lastError().type() == QSqlError::NoError || SqlFailed(query.lastError(), error);
}

void AlbumsTable::release()
{
    m_upsert = QSqlQuery();
    m_upsertReady = false;
}
