/*
 * Carries out the database writes of a catalogue update on AppDatabase: clearing albums, upserting
 * album rows by AlbumID, and inserting profile rows that are left alone once present. The album
 * statement and the profile statement are each prepared on first use and kept in members, so later
 * rows only rebind and execute. release drops both statements, and the next store call prepares
 * again on whatever connection AppDatabase then gives. Each method answers false with the driver's
 * error text on failure.
 */
#include "client/cataloguewriter.h"

#include "store/connection.h"

#include <QSqlError>

namespace {

// Always returns false, so callers can write `exec() || failed(...)`; the error text is copied
// only when a destination was given.
bool failed(const QSqlQuery &query, QString *error)
{
    if (error)
        *error = query.lastError().text();
    return false;
}

// Never NULL: filters such as "<> ''" must see what was written.
QString notNull(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace

bool CatalogueWriter::deleteAlbums(const QString *ownerId, QString *error)
{
    QSqlQuery query(AppDatabase());
    // A null ownerId removes every album row, whoever owns it.
    if (!ownerId)
        return query.exec(QStringLiteral("delete from tblAlbums")) || failed(query, error);
    query.prepare(QStringLiteral("delete from tblAlbums Where AlbumOwner = ?"));
    query.addBindValue(notNull(*ownerId));
    return query.exec() || failed(query, error);
}

bool CatalogueWriter::storeAlbum(const Catalogue::AlbumRow &row, QString *error)
{
    // A failed prepare leaves m_albumReady false, so the next call tries to prepare again.
    if (!m_albumReady) {
        m_album = QSqlQuery(AppDatabase());
        if (!m_album.prepare(QStringLiteral(
                "INSERT INTO tblAlbums (AlbumID, AlbumOwner, AlbumName, AlbumCreated, AlbumCover,"
                " Albummodified, object_id, AlbumPhoto_Count, AlbumLink) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
                " ON CONFLICT (AlbumID) DO UPDATE SET AlbumOwner = excluded.AlbumOwner,"
                " AlbumName = excluded.AlbumName, AlbumCreated = excluded.AlbumCreated,"
                " AlbumCover = excluded.AlbumCover, Albummodified = excluded.Albummodified,"
                " object_id = excluded.object_id, AlbumPhoto_Count = excluded.AlbumPhoto_Count,"
                " AlbumLink = excluded.AlbumLink")))
            return failed(m_album, error);
        m_albumReady = true;
    }
    m_album.bindValue(0, notNull(row.AlbumID));
    m_album.bindValue(1, notNull(row.AlbumOwner));
    m_album.bindValue(2, notNull(row.AlbumName));
    // Dates and the photo count are bound as they are, without the null-to-empty mapping used for
    // text.
    m_album.bindValue(3, row.AlbumCreated);
    m_album.bindValue(4, notNull(row.AlbumCover));
    m_album.bindValue(5, row.Albummodified);
    m_album.bindValue(6, notNull(row.object_id));
    m_album.bindValue(7, row.AlbumPhoto_Count);
    m_album.bindValue(8, notNull(row.AlbumLink));
    return m_album.exec() || failed(m_album, error);
}

bool CatalogueWriter::storeProfile(const QString &id, const QString &name, const QString &accountType,
                                   bool isFriend, QString *error)
{
    if (!m_profileReady) {
        m_profile = QSqlQuery(AppDatabase());
        if (!m_profile.prepare(QStringLiteral(
                "INSERT INTO tblFacebook (strFaceBookID, strFullName, strUserName, ImgURLOnline,"
                " ProfileHTML, bIGImgURL, AccountType, IsFriend, strAccessToken)"
                " VALUES (?, ?, ?, '', '', '', ?, ?, '') ON CONFLICT (strFaceBookID) DO NOTHING")))
            return failed(m_profile, error);
        m_profileReady = true;
    }
    m_profile.bindValue(0, notNull(id));
    m_profile.bindValue(1, notNull(name));
    // The same name fills both strFullName and strUserName.
    m_profile.bindValue(2, notNull(name));
    m_profile.bindValue(3, notNull(accountType));
    // Stored as the integer 1 or 0.
    m_profile.bindValue(4, isFriend ? 1 : 0);
    return m_profile.exec() || failed(m_profile, error);
}

void CatalogueWriter::release()
{
    // Assigning empty queries frees the prepared statements; clearing the flags forces a fresh
    // prepare on the next store.
    m_album = QSqlQuery();
    m_profile = QSqlQuery();
    m_albumReady = m_profileReady = false;
}
