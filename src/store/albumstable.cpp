#include "albumstable.h"

#include "store/sqlbind.h"

#include <QSqlError>

AlbumsTable::AlbumsTable(const QSqlDatabase &db) : m_db(db) {}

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
                            row.AlbumCreated, Sql::text(row.AlbumCover), row.Albummodified,
                            Sql::text(row.object_id), row.AlbumPhoto_Count, Sql::text(row.AlbumLink)});
    return m_upsert.exec() || SqlFailed(m_upsert.lastError(), error);
}

void AlbumsTable::release()
{
    m_upsert = QSqlQuery();
    m_upsertReady = false;
}
