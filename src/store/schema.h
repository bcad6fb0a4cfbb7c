#pragma once

#include "base/result.h"

#include <QString>

class QSqlDatabase;

// The database at DatabasePath (DataFolder + "Data/KivraPhoto.db"), SQLite, its schema version in
// PRAGMA user_version. Identifiers are case-insensitive in SQLite, so statements may spell
// strFaceBookID / strFacebookId or tblOption / tbloption as they like.
//
// tblFacebook     one row per identity: the signed-in user, each friend, each liked page
//   strFaceBookID   TEXT NOT NULL, unique index (upsert with ON CONFLICT(strFaceBookID))
//   strFullName, strUserName, AccountType ("user" | "page")      TEXT
//   ImgURLOnline, ProfileHTML, bIGImgURL, strAccessToken         TEXT (long text)
//   IsFriend        INTEGER 1/0
// tblAlbums       the album catalogue
//   AlbumID         TEXT NOT NULL, unique index (upsert with ON CONFLICT(AlbumID))
//   AlbumOwner, AlbumName, object_id                             TEXT
//   AlbumCover, AlbumLink                                        TEXT (long text)
//   AlbumCreated, Albummodified (seconds since 1970), AlbumPhoto_Count   INTEGER
//   indexes on AlbumOwner, and on (Albummodified DESC, AlbumID) for newest first
// tblOption       exactly one row (see store/options.h for the initial values)
//   StartupBool, blnAlbumsUpdatePrompt, blnShowSaveDialog,
//   blnIncludeProfileExport, blnIncludeCaptionExport, blnSupressZero    INTEGER 1/0
//   DefaultFolderChar                                            TEXT
//   blnWritePhotoDetails (default 1), blnAlbumFolder (default 0) INTEGER 1/0
// tblResponse     at most one row
//   strResponseText TEXT
// tblSavedPhotos  one row per photo a download saved into a folder (see store/savedphotostable.h)
//   Folder, AlbumID, ObjectID (unique together), FileName, Source                  TEXT
//   Size, Uploaded, SavedAt (seconds since 1970)                                   INTEGER
//   Sha256          TEXT, lower-case hex
// tblDownloadRuns one row per download run (see store/downloadrunstable.h)
//   RunID           INTEGER PRIMARY KEY
//   AlbumID, Folder TEXT NOT NULL; ObjectIDs TEXT (space-separated, empty: the whole album)
//   StartedAt (seconds since 1970), Finished (1/0)   INTEGER; index on (Finished, RunID)
//
// Text columns have no length limit. Booleans are written as 1 and 0.
//
// Versions: 0 is a file of an older install (the four tables, no unique indexes, duplicates
// possible); 1 adds the unique and lookup indexes after removing duplicates; 2 orders the
// catalogue newest first by (Albummodified DESC, AlbumID); 3 adds the two download options; 4 adds
// tblSavedPhotos; 5 adds tblDownloadRuns.
namespace Schema {

inline constexpr int kVersion = 5;

inline const QString tblFacebook = QStringLiteral("tblFacebook");
inline const QString tblAlbums = QStringLiteral("tblAlbums");
inline const QString tblOption = QStringLiteral("tblOption");
inline const QString tblResponse = QStringLiteral("tblResponse");
inline const QString tblSavedPhotos = QStringLiteral("tblSavedPhotos");
inline const QString tblDownloadRuns = QStringLiteral("tblDownloadRuns");

// Creates the four tables, their indexes and the one options row in an empty database and sets
// user_version to kVersion, all in one transaction.
Result<void> create(QSqlDatabase &db);

// Brings a database holding the four tables from its user_version up to kVersion, one step at a
// time, each in its own transaction that sets user_version at its end: a failed step is rolled
// back and leaves the file at the version before it. A file newer than kVersion is refused
// untouched.
Result<void> migrate(QSqlDatabase &db);

// The names of the four tables that a usable database must hold.
QStringList requiredTables();

} // namespace Schema
