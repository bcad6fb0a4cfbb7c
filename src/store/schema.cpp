#include "schema.h"

#include "store/options.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

const char *const kCreateStatements[] = {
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
    "CREATE UNIQUE INDEX idxFacebookID ON tblFacebook (strFaceBookID)",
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
    "CREATE UNIQUE INDEX idxAlbumID ON tblAlbums (AlbumID)",
    // The gallery and the friend list filter and sort by these.
    "CREATE INDEX idxAlbumOwner ON tblAlbums (AlbumOwner)",
    "CREATE INDEX idxAlbumModified ON tblAlbums (Albummodified)",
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

bool fail(QSqlDatabase &db, const QSqlError &sqlError, QString *error)
{
    if (error)
        *error = sqlError.text();
    db.rollback();
    return false;
}

} // namespace

QStringList Schema::requiredTables()
{
    return {tblFacebook, tblAlbums, tblOption, tblResponse};
}

bool Schema::create(QSqlDatabase &db, QString *error)
{
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    for (const char *statement : kCreateStatements) {
        if (!query.exec(QString::fromLatin1(statement)))
            return fail(db, query.lastError(), error);
    }
    const ToolsOptions initial = ToolsOptions::initialValues();
    query.prepare(QStringLiteral("INSERT INTO tblOption (StartupBool, blnAlbumsUpdatePrompt, blnShowSaveDialog,"
                                 " DefaultFolderChar, blnIncludeProfileExport, blnIncludeCaptionExport,"
                                 " blnSupressZero) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(int(initial.StartupBool));
    query.addBindValue(int(initial.blnAlbumsUpdatePrompt));
    query.addBindValue(int(initial.blnShowSaveDialog));
    query.addBindValue(initial.DefaultFolderChar);
    query.addBindValue(int(initial.blnIncludeProfileExport));
    query.addBindValue(int(initial.blnIncludeCaptionExport));
    query.addBindValue(int(initial.blnSupressZero));
    if (!query.exec())
        return fail(db, query.lastError(), error);
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kVersion)))
        return fail(db, query.lastError(), error);
    if (!db.commit())
        return fail(db, db.lastError(), error);
    return true;
}
