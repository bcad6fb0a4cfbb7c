#pragma once

#include "base/result.h"
#include "store/connection.h"

#include <QSqlDatabase>
#include <QString>

// An album's name and its owner's name as the catalogue holds them.
struct AlbumNames
{
    QString album;
    QString owner; // empty when the owner is not in tblFacebook
};

// The names of the catalogue's album `albumId`; a failure when it is not in the catalogue.
Result<AlbumNames> AlbumNamesOf(const QString &albumId, const QSqlDatabase &db = AppDatabase());

// The folder an album download goes into when each album gets its own: "Owner - Album" (or the
// album's name alone when its owner is unknown), made safe as a photo's name is; `albumId` when
// nothing usable is left.
QString AlbumFolderName(const AlbumNames &names, const QString &albumId);
