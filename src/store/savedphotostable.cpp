/*
 * Reads and writes the ledger of saved photos through statements prepared on the held connection,
 * and turns each failed prepare or exec into a Failure through SqlFailure. The writers, record and
 * forget, raise one counter shared by the whole process after their statement succeeds.
 * SavedPhotoCountOf compares that counter and the connection's identity with those of its last
 * read to decide whether its cached per-album counts must be read again. The readers share one
 * column list and one row reader, so every SavedPhoto is built from the columns in the same order.
 */
#include "store/savedphotostable.h"

#include "store/sqlbind.h"
#include "store/storeerror.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Only record and forget raise this counter, so changes made to the table by any other means do
// not move it.
quint64 g_revision = 0;

Failure failureOf(const QSqlQuery &query)
{
    return SqlFailure(query.lastError());
}

// The order matches SavedPhoto's fields, the column indices in rows() and the nine placeholders
// bound in record.
const QString kColumns = QStringLiteral("Folder, AlbumID, ObjectID, FileName, Source, Size, Sha256, Uploaded, SavedAt");

// The bound query is run here and each row is mapped by column position. A failed exec gives a
// Failure, and no matching rows give an empty list.
Result<QList<SavedPhoto>> rows(QSqlQuery &query)
{
    if (!query.exec())
        return failureOf(query);
    QList<SavedPhoto> photos;
    while (query.next()) {
        photos.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString(), query.value(4).toString(), query.value(5).toLongLong(),
                       query.value(6).toString(), query.value(7).toLongLong(), query.value(8).toLongLong()});
    }
    return photos;
}

} // namespace

SavedPhotosTable::SavedPhotosTable(const QSqlDatabase &db) : m_db(db)
{}

// The upsert is keyed on the unique (Folder, AlbumID, ObjectID) index. Recording the same triple
// again overwrites the other six columns of the existing row, which keeps its rowid and so its
// place in inFolder's order.
Result<void> SavedPhotosTable::record(const SavedPhoto &photo)
{
    QSqlQuery query(m_db);
    if (!query.prepare(
            QStringLiteral("INSERT INTO tblSavedPhotos (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
                           " ON CONFLICT(Folder, AlbumID, ObjectID) DO UPDATE SET FileName = excluded.FileName,"
                           " Source = excluded.Source, Size = excluded.Size, Sha256 = excluded.Sha256,"
                           " Uploaded = excluded.Uploaded, SavedAt = excluded.SavedAt")
                .arg(kColumns)))
        return failureOf(query);
    // Sql::text binds a null string as '', which satisfies the NOT NULL columns.
    Sql::bindAll(query, {Sql::text(photo.folder), Sql::text(photo.albumId), Sql::text(photo.objectId),
                         Sql::text(photo.fileName), Sql::text(photo.source), photo.size, Sql::text(photo.sha256),
                         photo.uploaded, photo.savedAt});
    if (!query.exec())
        return failureOf(query);
    // The counter is raised only after the statement succeeded.
    ++g_revision;
    return {};
}

Result<QList<SavedPhoto>> SavedPhotosTable::inFolder(const QString &folder, const QString &albumId)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Ordering by rowid returns the rows in the order they were first recorded.
    if (!query.prepare(QStringLiteral("SELECT %1 FROM tblSavedPhotos WHERE Folder = ? AND AlbumID = ? ORDER BY rowid")
                           .arg(kColumns)))
        return failureOf(query);
    Sql::bindAll(query, {Sql::text(folder), Sql::text(albumId)});
    return rows(query);
}

Result<QList<SavedPhoto>> SavedPhotosTable::ofAlbum(const QString &albumId)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(
            QStringLiteral("SELECT %1 FROM tblSavedPhotos WHERE AlbumID = ? ORDER BY Folder, rowid").arg(kColumns)))
        return failureOf(query);
    Sql::bindAll(query, {Sql::text(albumId)});
    return rows(query);
}

Result<int> SavedPhotosTable::savedPhotoCount(const QString &albumId)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // DISTINCT counts a photo saved in two folders once. For example, rows (/x, 1), (/y, 1) and
    // (/x, 2) of one album give 2.
    if (!query.prepare(QStringLiteral("SELECT count(DISTINCT ObjectID) FROM tblSavedPhotos WHERE AlbumID = ?")))
        return failureOf(query);
    Sql::bindAll(query, {Sql::text(albumId)});
    // A failed exec and a missing result row are both reported as a failure.
    if (!query.exec() || !query.next())
        return failureOf(query);
    return query.value(0).toInt();
}

Result<void> SavedPhotosTable::forget(const QString &folder, const QString &albumId, const QString &objectId)
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("DELETE FROM tblSavedPhotos WHERE Folder = ? AND AlbumID = ? AND ObjectID = ?")))
        return failureOf(query);
    Sql::bindAll(query, {Sql::text(folder), Sql::text(albumId), Sql::text(objectId)});
    if (!query.exec())
        return failureOf(query);
    // The counter is raised even when no row matched the three values.
    ++g_revision;
    return {};
}

Result<QHash<QString, int>> SavedPhotosTable::savedPhotoCounts()
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Albums without rows are absent from the hash, and QHash::value gives 0 for them in
    // SavedPhotoCountOf.
    if (!query.exec(QStringLiteral("SELECT AlbumID, count(DISTINCT ObjectID) FROM tblSavedPhotos GROUP BY AlbumID")))
        return failureOf(query);
    QHash<QString, int> counts;
    while (query.next())
        counts.insert(query.value(0).toString(), query.value(1).toInt());
    return counts;
}

quint64 SavedPhotosTable::revision()
{
    return g_revision;
}

int SavedPhotoCountOf(const QString &albumId, const QSqlDatabase &db)
{
    // One user-interface thread reads the badges.
    static QHash<QString, int> counts;
    // Starting at the maximum makes the first call read, because g_revision starts at 0.
    static quint64 readAt = ~quint64(0);
    static QString readFrom;
    // Keying on the connection name and the file name makes a call with a different database read
    // again.
    const QString from = db.connectionName() + u'|' + db.databaseName();
    if (readAt != g_revision || readFrom != from) {
        const Result<QHash<QString, int>> read = SavedPhotosTable(db).savedPhotoCounts();
        if (!read)
            qWarning("The saved photos could not be counted: %s", qUtf8Printable(read.error()));
        // After a failed read every album counts 0. readAt is still updated, so the read is not
        // retried until the revision or the database changes.
        counts = read.valueOr({});
        readAt = g_revision;
        readFrom = from;
    }
    return counts.value(albumId);
}
