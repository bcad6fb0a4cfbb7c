#pragma once

#include "client/catalogue.h"

#include <QSqlQuery>
#include <QString>

// The writes of one catalogue update on AppDatabase, each statement prepared once per update
// rather than once per row. One album row per AlbumID (updated in place), one tblFacebook row per
// identifier (never changed once there).
class CatalogueWriter final
{
public:
    CatalogueWriter() = default;
    Q_DISABLE_COPY_MOVE(CatalogueWriter)

    // "delete from tblAlbums", or only the albums of `ownerId` when it is given.
    bool deleteAlbums(const QString *ownerId, QString *error);
    bool storeAlbum(const Catalogue::AlbumRow &row, QString *error);
    // A friend's or a page's row, as InsertFacebookProfile adds it for someone who is not the
    // signed-in user: name twice, no pictures, no profile text, no token; nothing when it exists.
    bool storeProfile(const QString &id, const QString &name, const QString &accountType, bool isFriend,
                      QString *error);
    // Releases the prepared statements (before the connection goes).
    void release();

private:
    QSqlQuery m_album;
    QSqlQuery m_profile;
    bool m_albumReady = false;
    bool m_profileReady = false;
};
