#pragma once

#include "qt_print.h"
#include "testenv.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

// Database files as older installs left them, written with plain SQL (not through the store, so a
// change to the store's schema cannot change what an old file looks like).
namespace oldfiles {

// Version 0: the four tables and the options row, no indexes, no user_version.
inline const QStringList kVersion0 = {
    QStringLiteral("CREATE TABLE tblFacebook (strFaceBookID TEXT NOT NULL, strFullName TEXT DEFAULT '',"
                   " strUserName TEXT DEFAULT '', ImgURLOnline TEXT DEFAULT '', ProfileHTML TEXT DEFAULT '',"
                   " bIGImgURL TEXT DEFAULT '', AccountType TEXT DEFAULT '', IsFriend INTEGER DEFAULT 0,"
                   " strAccessToken TEXT DEFAULT '')"),
    QStringLiteral("CREATE TABLE tblAlbums (AlbumID TEXT NOT NULL, AlbumOwner TEXT DEFAULT '',"
                   " AlbumName TEXT DEFAULT '', AlbumCreated INTEGER DEFAULT 0, AlbumCover TEXT DEFAULT '',"
                   " Albummodified INTEGER DEFAULT 0, object_id TEXT DEFAULT '', AlbumPhoto_Count INTEGER DEFAULT 0,"
                   " AlbumLink TEXT DEFAULT '')"),
    QStringLiteral("CREATE TABLE tblOption (StartupBool INTEGER, blnAlbumsUpdatePrompt INTEGER,"
                   " blnShowSaveDialog INTEGER, DefaultFolderChar TEXT, blnIncludeProfileExport INTEGER,"
                   " blnIncludeCaptionExport INTEGER, blnSupressZero INTEGER)"),
    QStringLiteral("CREATE TABLE tblResponse (strResponseText TEXT)"),
    QStringLiteral("INSERT INTO tblOption VALUES (0, 1, 0, '/photos', 1, 0, 1)"),
};

// What version 1 added to version 0.
inline const QStringList kVersion1Indexes = {
    QStringLiteral("CREATE UNIQUE INDEX idxFacebookID ON tblFacebook (strFaceBookID)"),
    QStringLiteral("CREATE UNIQUE INDEX idxAlbumID ON tblAlbums (AlbumID)"),
    QStringLiteral("CREATE INDEX idxAlbumOwner ON tblAlbums (AlbumOwner)"),
    QStringLiteral("CREATE INDEX idxAlbumModified ON tblAlbums (Albummodified)"),
    QStringLiteral("PRAGMA user_version = 1"),
};

// Runs `statements` on `path` through a connection of its own, closed again afterwards.
inline void exec(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("oldfile");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString &statement : statements)
            ASSERT_TRUE(query.exec(statement))
                << statement.toStdString() << ": " << query.lastError().text().toStdString();
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A new file in a fresh temporary folder holding `statements`.
inline QString write(const QStringList &statements)
{
    const QString path = testenv::makeDir(QStringLiteral("old")) + QStringLiteral("/KivraPhoto.db");
    exec(path, statements);
    return path;
}

// One column (the first by default) of every row of `sql` on `path`, read through a connection
// of its own (a failed statement gives one "error: ..." value).
inline QStringList column(const QString &path, const QString &sql, int field = 0)
{
    const QString name = QStringLiteral("oldfile-read");
    QStringList values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql)) {
                while (query.next())
                    values << query.value(field).toString();
            } else {
                values << QStringLiteral("error: ") + query.lastError().text();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return values;
}

} // namespace oldfiles
