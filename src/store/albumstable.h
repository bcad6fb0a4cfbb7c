#pragma once

#include "base/result.h"
#include "store/albumrow.h"
#include "store/connection.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// One page of the gallery's listing: albums with photos, newest first, ties broken by AlbumID, so
// paging after the last album shown neither skips nor repeats albums that share its time.
struct AlbumPageQuery
{
    QString owner;            // an AlbumOwner; empty or "All": every owner
    bool continued = false;   // false: from the newest album
    double afterModified = 0; // with `continued`: the last album shown
    QString afterAlbumId;
    int limit = 50; // < 0: every remaining album
};

// tblAlbums: the album catalogue, one row per AlbumID. Keep one object for a run of writes: its
// upsert is prepared once, on first use.
class AlbumsTable final
{
public:
    explicit AlbumsTable(const QSqlDatabase &db = AppDatabase());
    Q_DISABLE_COPY_MOVE(AlbumsTable)

    Result<void> deleteAll();
    Result<void> deleteOwner(const QString &ownerId);
    // Inserts the row, or overwrites every column of the row with its AlbumID in place.
    Result<void> store(const AlbumRow &row);

    // The albums of one page, in gallery order.
    Result<QList<AlbumRow>> listPage(const AlbumPageQuery &page) const;
    // How many albums the page would hold without its limit.
    Result<int> countPage(const AlbumPageQuery &page) const;

    // The album ids of one owner, most recently modified first (ties by AlbumID, as the gallery).
    Result<QStringList> ownerAlbumIds(const QString &ownerId) const;

    // Releases the prepared statement (before the connection is closed).
    void release();

private:
    QSqlDatabase m_db;
    QSqlQuery m_upsert;
    bool m_upsertReady = false;
};
