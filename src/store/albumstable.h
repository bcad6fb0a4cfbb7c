#pragma once

#include "store/albumrow.h"
#include "store/connection.h"
#include "store/storeerror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// tblAlbums: the album catalogue, one row per AlbumID. Keep one object for a run of writes: its
// upsert is prepared once, on first use.
class AlbumsTable final
{
public:
    explicit AlbumsTable(const QSqlDatabase &db = AppDatabase());
    Q_DISABLE_COPY_MOVE(AlbumsTable)

    bool deleteAll(StoreError *error);
    bool deleteOwner(const QString &ownerId, StoreError *error);
    // Inserts the row, or overwrites every column of the row with its AlbumID in place.
    bool store(const AlbumRow &row, StoreError *error);

    // Releases the prepared statement (before the connection is closed).
    void release();

private:
    QSqlDatabase m_db;
    QSqlQuery m_upsert;
    bool m_upsertReady = false;
};
