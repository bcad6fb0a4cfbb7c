/*
 * Looks up an album's name and its owner's full name in one joined query, and turns such a pair
 * into a download folder name. The LEFT JOIN with coalesce gives an empty owner, not a missing
 * row, when the owner has no tblFacebook row, and AlbumFolderName treats that empty owner as
 * unknown.
 */
#include "store/albumnames.h"

#include "base/safefilename.h"
#include "store/sqlbind.h"
#include "store/storeerror.h"

#include <QSqlError>
#include <QSqlQuery>

Result<AlbumNames> AlbumNamesOf(const QString &albumId, const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("SELECT a.AlbumName, coalesce(f.strFullName, '') FROM tblAlbums a"
                                      " LEFT JOIN tblFacebook f ON f.strFaceBookID = a.AlbumOwner"
                                      " WHERE a.AlbumID = ? LIMIT 1"))) {
        return SqlFailure(query.lastError());
    }
    query.addBindValue(Sql::text(albumId));
    if (!query.exec()) {
        return SqlFailure(query.lastError());
    }
    // A successful query with no row means the id is absent, so this failure carries a message of
    // its own rather than a SQL error.
    if (!query.next())
        return Failure{QStringLiteral("The album %1 is not in the catalogue.").arg(albumId)};
    return AlbumNames{query.value(0).toString(), query.value(1).toString()};
}

QString AlbumFolderName(const AlbumNames &names, const QString &albumId)
{
    const QString album = names.album.trimmed();
    const QString owner = names.owner.trimmed();
    QString name = album;
    if (!owner.isEmpty())
        name = album.isEmpty() ? owner : owner + QStringLiteral(" - ") + album;
    // Example: owner " Ann ", album "Trip" gives "Ann - Trip"; owner "Ann", album "" gives "Ann".
    // The second argument, the id made safe with "Album" as its own fallback, is the fallback the
    // header describes.
    return SafeFileName(name, SafeFileName(albumId, QStringLiteral("Album")));
}
