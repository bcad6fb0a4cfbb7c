#pragma once

#include "base/result.h"
#include "store/connection.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// One photo a download saved: where it is, what it held when it was written and which version of
// the service's photo it is.
struct SavedPhoto
{
    QString folder; // absolute, clean, without a trailing "/"
    QString albumId;
    QString objectId;
    QString fileName;
    QString source;      // the address it was fetched from: a replaced photo gets a new one
    qint64 size = 0;     // bytes
    QString sha256;      // lower-case hex of the file's bytes
    qint64 uploaded = 0; // the service's upload time, seconds since 1970
    qint64 savedAt = 0;  // seconds since 1970
};

// tblSavedPhotos: the ledger of downloaded photos.
class SavedPhotosTable final
{
public:
    explicit SavedPhotosTable(const QSqlDatabase &db = AppDatabase());

    // Adds the row, or replaces the one of the same folder, album and photo.
    Result<void> record(const SavedPhoto &photo);
    // The rows of one album in one folder.
    Result<QList<SavedPhoto>> inFolder(const QString &folder, const QString &albumId);
    // The rows of one album in every folder.
    Result<QList<SavedPhoto>> ofAlbum(const QString &albumId);
    // How many of the album's photos have a row in some folder.
    Result<int> savedPhotoCount(const QString &albumId);
    Result<void> forget(const QString &folder, const QString &albumId, const QString &objectId);
    // Every album's count of photos saved in some folder.
    Result<QHash<QString, int>> savedPhotoCounts();

    // Goes up with every change this process makes to the table.
    static quint64 revision();

private:
    QSqlDatabase m_db;
};

// How many of the album's photos are saved (for the badges), from counts of the whole table read
// again only after this process changed it. 0 when the ledger cannot be read.
int SavedPhotoCountOf(const QString &albumId, const QSqlDatabase &db = AppDatabase());
