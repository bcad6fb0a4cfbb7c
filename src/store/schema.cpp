#include "schema.h"

#include "store/options.h"
#include "store/storeerror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <iterator>
#include <span>

namespace {

constexpr int kSqliteNotADatabase = 26;

// The tables as a file of version 0 has them; every later change is a step below.
const char *const kTables[] = {
    "CREATE TABLE tblFacebook ("
    " strFaceBookID TEXT NOT NULL,"
    " strFullName TEXT DEFAULT '',"
    " strUserName TEXT DEFAULT '',"
    " ImgURLOnline TEXT DEFAULT '',"
    " ProfileHTML TEXT DEFAULT '',"
    " bIGImgURL TEXT DEFAULT '',"
    " AccountType TEXT DEFAULT '',"
    " IsFriend INTEGER DEFAULT 0,"
    " strAccessToken TEXT DEFAULT '')",
    "CREATE TABLE tblAlbums ("
    " AlbumID TEXT NOT NULL,"
    " AlbumOwner TEXT DEFAULT '',"
    " AlbumName TEXT DEFAULT '',"
    " AlbumCreated INTEGER DEFAULT 0,"
    " AlbumCover TEXT DEFAULT '',"
    " Albummodified INTEGER DEFAULT 0,"
    " object_id TEXT DEFAULT '',"
    " AlbumPhoto_Count INTEGER DEFAULT 0,"
    " AlbumLink TEXT DEFAULT '')",
    "CREATE TABLE tblOption ("
    " StartupBool INTEGER,"
    " blnAlbumsUpdatePrompt INTEGER,"
    " blnShowSaveDialog INTEGER,"
    " DefaultFolderChar TEXT,"
    " blnIncludeProfileExport INTEGER,"
    " blnIncludeCaptionExport INTEGER,"
    " blnSupressZero INTEGER)",
    "CREATE TABLE tblResponse (strResponseText TEXT)",
};

// 0 -> 1: older installs looked a row up before writing it and could leave duplicates behind.
const char *const kStep1[] = {
    // The catalogue update writes an album's newest state last.
    "DELETE FROM tblAlbums WHERE rowid NOT IN (SELECT max(rowid) FROM tblAlbums GROUP BY AlbumID)",
    // The signed-in user's row must survive: it holds the token's marker.
    ("DELETE FROM tblFacebook WHERE rowid NOT IN (SELECT coalesce(min(CASE WHEN strAccessToken <> '' THEN rowid END),"
     " min(rowid)) FROM tblFacebook GROUP BY strFaceBookID)"),
    "CREATE UNIQUE INDEX idxFacebookID ON tblFacebook (strFaceBookID)",
    "CREATE UNIQUE INDEX idxAlbumID ON tblAlbums (AlbumID)",
    // The gallery and the friend list filter and sort by these.
    "CREATE INDEX idxAlbumOwner ON tblAlbums (AlbumOwner)",
    "CREATE INDEX idxAlbumModified ON tblAlbums (Albummodified)",
};

// 1 -> 2: the gallery pages newest first, ties broken by AlbumID. In this order the index gives
// the rows without a sort; it starts with Albummodified, so the single-column index goes.
const char *const kStep2[] = {
    "CREATE INDEX idxAlbumNewest ON tblAlbums (Albummodified DESC, AlbumID)",
    "DROP INDEX idxAlbumModified",
};

// 2 -> 3: what a download writes besides the photos: the story inside each saved photo (on by
// default), and a folder per album for album downloads (off by default).
const char *const kStep3[] = {
    "ALTER TABLE tblOption ADD COLUMN blnWritePhotoDetails INTEGER DEFAULT 1",
    "ALTER TABLE tblOption ADD COLUMN blnAlbumFolder INTEGER DEFAULT 0",
};

// 3 -> 4: the photos saved by downloads, one row per photo and folder, so that a second download of
// an album into that folder fetches only what is missing or changed.
const char *const kStep4[] = {
    ("CREATE TABLE tblSavedPhotos ("
     " Folder TEXT NOT NULL,"
     " AlbumID TEXT NOT NULL,"
     " ObjectID TEXT NOT NULL,"
     " FileName TEXT NOT NULL,"
     " Source TEXT DEFAULT '',"
     " Size INTEGER DEFAULT 0,"
     " Sha256 TEXT DEFAULT '',"
     " Uploaded INTEGER DEFAULT 0,"
     " SavedAt INTEGER DEFAULT 0)"),
    "CREATE UNIQUE INDEX idxSavedPhoto ON tblSavedPhotos (Folder, AlbumID, ObjectID)",
    // The badge counts an album's photos over every folder.
    "CREATE INDEX idxSavedAlbum ON tblSavedPhotos (AlbumID)",
};

// 4 -> 5: download runs as they start and whether they finished, so that a run the program was
// killed in is offered again on the next start. Start-up asks for the newest unfinished one.
const char *const kStep5[] = {
    ("CREATE TABLE tblDownloadRuns ("
     " RunID INTEGER PRIMARY KEY,"
     " AlbumID TEXT NOT NULL,"
     " Folder TEXT NOT NULL,"
     " ObjectIDs TEXT DEFAULT '',"
     " StartedAt INTEGER DEFAULT 0,"
     " Finished INTEGER DEFAULT 0)"),
    "CREATE INDEX idxDownloadRunsFinished ON tblDownloadRuns (Finished, RunID)",
};

// kSteps[v] takes a file from version v to v + 1.
const std::span<const char *const> kSteps[] = {kStep1, kStep2, kStep3, kStep4, kStep5};
static_assert(std::size(kSteps) == Schema::kVersion, "one step per version");

bool runAll(QSqlQuery &query, std::span<const char *const> statements)
{
    for (const char *statement : statements) {
        if (!query.exec(QString::fromLatin1(statement)))
            return false;
    }
    return true;
}

bool setVersion(QSqlQuery &query, int version)
{
    return query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

bool readVersion(QSqlQuery &query, int *version)
{
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return false;
    *version = query.value(0).toInt();
    query.finish();
    return true;
}

// The statement's failure, after rolling the transaction back.
Failure fail(QSqlDatabase &db, const QSqlError &sqlError)
{
    Failure failure = SqlFailure(sqlError);
    db.rollback();
    return failure;
}

// The step's failure as the open reports it, after rolling the step back.
Failure stepFailed(QSqlDatabase &db, int from, const QSqlError &sqlError)
{
    Failure failure = SqlFailure(sqlError);
    failure.description =
        QStringLiteral("The upgrade from schema %1 to %2 failed: %3").arg(from).arg(from + 1).arg(failure.description);
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return failure;
}

} // namespace

QStringList Schema::requiredTables()
{
    return {tblFacebook, tblAlbums, tblOption, tblResponse};
}

Result<void> Schema::create(QSqlDatabase &db)
{
    if (!db.transaction())
        return SqlFailure(db.lastError());
    QSqlQuery query(db);
    if (!runAll(query, kTables))
        return fail(db, query.lastError());
    for (const auto &step : kSteps) {
        if (!runAll(query, step))
            return fail(db, query.lastError());
    }
    if (Result<void> options = InsertInitialOptionsRow(db); !options) {
        db.rollback();
        return options;
    }
    if (!setVersion(query, kVersion))
        return fail(db, query.lastError());
    if (!db.commit())
        return fail(db, db.lastError());
    return {};
}

Result<void> Schema::migrate(QSqlDatabase &db)
{
    QSqlQuery query(db);
    int version = 0;
    if (!readVersion(query, &version))
        return SqlFailure(query.lastError());
    while (version < kVersion) {
        // Taken for writing before the version is read again: one step runs once.
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return SqlFailure(query.lastError());
        if (!readVersion(query, &version))
            return stepFailed(db, version, query.lastError());
        if (version >= kVersion) {
            query.exec(QStringLiteral("ROLLBACK"));
            break;
        }
        if (!runAll(query, kSteps[version]) || !setVersion(query, version + 1) || !query.exec(QStringLiteral("COMMIT")))
            return stepFailed(db, version, query.lastError());
        ++version;
    }
    if (version > kVersion)
        return Failure{QStringLiteral("The database was made by a newer version of Kivra (schema %1).").arg(version),
                       kSqliteNotADatabase, QStringLiteral("SQLite")};
    return {};
}
