/*
 * Checks that OpenDatabase upgrades database files left by older installs, step by step, to
 * Schema::kVersion, and that a failed step leaves the file at the version before it. Each test
 * writes a file with plain SQL through oldfiles::write, opens and closes it through the local
 * open(), then reads it through oldfiles::column's own connection. Each test compares
 * user_version, the index lists, the column order and the rows kept. The app connection is removed
 * after each open, so the same file can be opened again.
 */
#include "old_files.h"

#include "store/connection.h"
#include "store/schema.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Name under which OpenDatabase registers the file; the failure test checks that no connection of
// this name is left behind.
const QString kConnection = QStringLiteral("migrated");

// Opens `path` as the program does, then closes it again so the file can be inspected.
Result<void> open(const QString &path)
{
    Result<void> opened = OpenDatabase(path, kConnection);
    // Only a successful open is torn down here; after a failure the tests expect OpenDatabase
    // itself to have left no connection of this name.
    if (opened) {
        // Passing false gets the handle without reopening it; the temporary handle is gone by the
        // end of the statement, so removeDatabase finds no copy still in use.
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
    }
    return opened;
}

QString version(const QString &path)
{
    return oldfiles::column(path, QStringLiteral("PRAGMA user_version")).value(0);
}

QStringList indexes(const QString &path, const QString &table)
{
    // One "name unique=0|1" string per index of `table`, sorted by name so the expected lists do
    // not depend on creation order; "unique" is quoted because it is an SQL keyword.
    return oldfiles::column(path, QStringLiteral("SELECT name || ' unique=' || \"unique\" FROM pragma_index_list('%1')"
                                                 " ORDER BY name")
                                      .arg(table));
}

// Duplicate rows as older installs could leave them, in rowid order.
const QStringList kDuplicates = {
    QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumOwner, AlbumName) VALUES ('a1', 'o1', 'first')"),
    QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumOwner, AlbumName) VALUES ('a2', 'o1', 'only')"),
    QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumOwner, AlbumName) VALUES ('a1', 'o1', 'second')"),
    QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumOwner, AlbumName) VALUES ('a1', 'o2', 'last')"),
    QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName, strAccessToken) VALUES"
                   " ('1', 'first', ''), ('1', 'second', ''),"
                   " ('2', 'plain', ''), ('2', 'signed in', 'kivra-token:file'),"
                   " ('2', 'signed in later', 'kivra-token:secret-service'),"
                   " ('3', 'alone', ''),"
                   " ('4', 'no token', NULL), ('4', 'empty token', '')"),
};

TEST(Migration, AnUnversionedFileKeepsOneRowPerIdentifierAndGainsTheIndexes)
{
    // Version 0 tables, the options row and the duplicate rows of kDuplicates, with no
    // user_version set.
    const QString path = oldfiles::write(oldfiles::kVersion0 + kDuplicates);
    // The ASSERTs in exec only leave that helper, so the test itself must stop here when writing
    // the file failed.
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    Result<void> opened = open(path);
    ASSERT_TRUE(opened) << opened.error().toStdString();

    // The unique indexes checked below could not be created while duplicates remained, so their
    // presence also shows the duplicates were removed first.
    EXPECT_EQ(version(path), QString::number(Schema::kVersion));
    EXPECT_EQ(indexes(path, QStringLiteral("tblFacebook")), QStringList{QStringLiteral("idxFacebookID unique=1")});
    EXPECT_EQ(indexes(path, QStringLiteral("tblAlbums")),
              (QStringList{QStringLiteral("idxAlbumID unique=1"), QStringLiteral("idxAlbumNewest unique=0"),
                           QStringLiteral("idxAlbumOwner unique=0")}));
    // Albums: the last row written of each. Identities: the signed-in row, else the first.
    EXPECT_EQ(oldfiles::column(path, QStringLiteral("SELECT AlbumID || ' ' || AlbumOwner || ' ' || AlbumName"
                                                    " FROM tblAlbums ORDER BY AlbumID")),
              (QStringList{QStringLiteral("a1 o2 last"), QStringLiteral("a2 o1 only")}));
    // Identifier 1 has only empty tokens, so "first" stays. Identifier 2 has two rows with a
    // non-empty token, and the first of them, "signed in", wins over "signed in later". Identifier
    // 4 has a NULL and an empty token, and both count as not signed in, so the first row stays.
    // Album a1 had three rows, and "last" stays even though its owner differs.
    EXPECT_EQ(oldfiles::column(path, QStringLiteral("SELECT strFaceBookID || ' ' || strFullName FROM tblFacebook"
                                                    " ORDER BY strFaceBookID")),
              (QStringList{QStringLiteral("1 first"), QStringLiteral("2 signed in"), QStringLiteral("3 alone"),
                           QStringLiteral("4 no token")}));
    // The other tables are left as they were.
    EXPECT_EQ(oldfiles::column(path, QStringLiteral("SELECT DefaultFolderChar FROM tblOption")),
              QStringList{QStringLiteral("/photos")});

    // Opening it again changes nothing.
    opened = open(path);
    ASSERT_TRUE(opened) << opened.error().toStdString();
    EXPECT_EQ(version(path), QString::number(Schema::kVersion));
    // Still four identity rows, so a second open neither adds nor removes rows.
    EXPECT_EQ(oldfiles::column(path, QStringLiteral("SELECT count(*) FROM tblFacebook")),
              QStringList{QStringLiteral("4")});
}

TEST(Migration, AVersion1FileGetsTheNewestFirstOrderWithoutASort)
{
    // A version 1 file: the version 0 tables plus the old indexes, including idxAlbumModified on
    // Albummodified alone, and four albums where a1 and a2 tie at 200.
    const QString path =
        oldfiles::write(oldfiles::kVersion0 + oldfiles::kVersion1Indexes
                        + QStringList{QStringLiteral("INSERT INTO tblAlbums (AlbumID, Albummodified) VALUES"
                                                     " ('a3', 100), ('a2', 200), ('a0', 50), ('a1', 200)")});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    Result<void> opened = open(path);
    ASSERT_TRUE(opened) << opened.error().toStdString();

    EXPECT_EQ(version(path), QString::number(Schema::kVersion));
    // After the upgrade idxAlbumModified is gone and idxAlbumNewest has taken its place.
    EXPECT_EQ(indexes(path, QStringLiteral("tblAlbums")),
              (QStringList{QStringLiteral("idxAlbumID unique=1"), QStringLiteral("idxAlbumNewest unique=0"),
                           QStringLiteral("idxAlbumOwner unique=0")}));
    // WHERE key keeps only the declared key columns and leaves out the rowid that index_xinfo also
    // lists. The index must sort Albummodified descending and break ties on AlbumID ascending, the
    // same order as the page query below.
    EXPECT_EQ(oldfiles::column(path, QStringLiteral("SELECT name || ' desc=' || desc FROM"
                                                    " pragma_index_xinfo('idxAlbumNewest') WHERE key ORDER BY seqno")),
              (QStringList{QStringLiteral("Albummodified desc=1"), QStringLiteral("AlbumID desc=0")}));

    // Worked order: a1 and a2 (200, tie broken by ID), then a3 (100); a0 (50) falls beyond LIMIT
    // 3.
    const QString page = QStringLiteral("SELECT AlbumID FROM tblAlbums ORDER BY Albummodified DESC, AlbumID LIMIT 3");
    // Field 3 of each EXPLAIN QUERY PLAN row is its detail text.
    const QStringList plan = oldfiles::column(path, QStringLiteral("EXPLAIN QUERY PLAN ") + page, 3);
    ASSERT_EQ(plan.size(), 1) << plan.join(u'\n').toStdString(); // no "USE TEMP B-TREE FOR ORDER BY"
    // The single plan step must scan idxAlbumNewest itself, so the rows come out already in page
    // order.
    EXPECT_TRUE(plan[0].endsWith(QLatin1String(" INDEX idxAlbumNewest"))) << plan[0].toStdString();
    EXPECT_EQ(oldfiles::column(path, page),
              (QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")}));
}

// A version 2 file keeps its options row and gains the download options at their defaults: the
// details written into photos on, no folder per album.
TEST(Migration, AVersion2FileGainsTheDownloadOptions)
{
    // Version 2 built by hand: version 1 with idxAlbumNewest created and idxAlbumModified dropped,
    // but without the options columns added later.
    const QString path = oldfiles::write(
        oldfiles::kVersion0 + oldfiles::kVersion1Indexes
        + QStringList{QStringLiteral("CREATE INDEX idxAlbumNewest ON tblAlbums (Albummodified DESC, AlbumID)"),
                      QStringLiteral("DROP INDEX idxAlbumModified"), QStringLiteral("PRAGMA user_version = 2")});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    Result<void> opened = open(path);
    ASSERT_TRUE(opened) << opened.error().toStdString();
    EXPECT_EQ(version(path), QString::number(Schema::kVersion));
    // The first three values come from the version 0 options row (0, 0, /photos) and must survive
    // the column additions; the last two are the new columns' defaults.
    EXPECT_EQ(oldfiles::column(path, QStringLiteral("SELECT StartupBool || ' ' || blnShowSaveDialog || ' ' ||"
                                                    " DefaultFolderChar || ' ' || blnWritePhotoDetails || ' ' ||"
                                                    " blnAlbumFolder FROM tblOption")),
              QStringList{QStringLiteral("0 0 /photos 1 0")});
}

// A version 2 file keeps its catalogue and gains the empty ledger of saved photos, one row per
// photo and folder.
TEST(Migration, AVersion2FileGainsTheLedgerOfSavedPhotos)
{
    // The same version 2 layout plus one album, which must survive the steps that add the ledger.
    const QString path = oldfiles::write(
        oldfiles::kVersion0 + oldfiles::kVersion1Indexes
        + QStringList{QStringLiteral("CREATE INDEX idxAlbumNewest ON tblAlbums (Albummodified DESC, AlbumID)"),
                      QStringLiteral("DROP INDEX idxAlbumModified"),
                      QStringLiteral("INSERT INTO tblAlbums (AlbumID) VALUES ('a1')"),
                      QStringLiteral("PRAGMA user_version = 2")});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    Result<void> opened = open(path);
    ASSERT_TRUE(opened) << opened.error().toStdString();

    EXPECT_EQ(version(path), QString::number(Schema::kVersion));
    EXPECT_EQ(oldfiles::column(path, QStringLiteral("SELECT AlbumID FROM tblAlbums")),
              QStringList{QStringLiteral("a1")});
    // Sorted by name, idxSavedAlbum comes first; only idxSavedPhoto is unique.
    EXPECT_EQ(indexes(path, QStringLiteral("tblSavedPhotos")),
              (QStringList{QStringLiteral("idxSavedAlbum unique=0"), QStringLiteral("idxSavedPhoto unique=1")}));
    EXPECT_EQ(
        oldfiles::column(path, QStringLiteral("SELECT name FROM pragma_table_info('tblSavedPhotos') ORDER BY cid")),
        (QStringList{QStringLiteral("Folder"), QStringLiteral("AlbumID"), QStringLiteral("ObjectID"),
                     QStringLiteral("FileName"), QStringLiteral("Source"), QStringLiteral("Size"),
                     QStringLiteral("Sha256"), QStringLiteral("Uploaded"), QStringLiteral("SavedAt")}));
}

// A version 4 file keeps its ledger of saved photos and gains the empty table of download runs,
// which the start-up reads newest unfinished first.
TEST(Migration, AVersion4FileGainsTheTableOfDownloadRuns)
{
    // Version 4 built by hand: the version 2 layout plus both options columns, and the
    // saved-photos table with its two indexes and one row.
    const QString path = oldfiles::write(
        oldfiles::kVersion0 + oldfiles::kVersion1Indexes
        + QStringList{QStringLiteral("CREATE INDEX idxAlbumNewest ON tblAlbums (Albummodified DESC, AlbumID)"),
                      QStringLiteral("DROP INDEX idxAlbumModified"),
                      QStringLiteral("ALTER TABLE tblOption ADD COLUMN blnWritePhotoDetails INTEGER DEFAULT 1"),
                      QStringLiteral("ALTER TABLE tblOption ADD COLUMN blnAlbumFolder INTEGER DEFAULT 0"),
                      QStringLiteral("CREATE TABLE tblSavedPhotos (Folder TEXT NOT NULL, AlbumID TEXT NOT NULL,"
                                     " ObjectID TEXT NOT NULL, FileName TEXT NOT NULL, Source TEXT DEFAULT '',"
                                     " Size INTEGER DEFAULT 0, Sha256 TEXT DEFAULT '', Uploaded INTEGER DEFAULT 0,"
                                     " SavedAt INTEGER DEFAULT 0)"),
                      QStringLiteral("CREATE UNIQUE INDEX idxSavedPhoto ON tblSavedPhotos (Folder, AlbumID, ObjectID)"),
                      QStringLiteral("CREATE INDEX idxSavedAlbum ON tblSavedPhotos (AlbumID)"),
                      QStringLiteral("INSERT INTO tblSavedPhotos (Folder, AlbumID, ObjectID, FileName)"
                                     " VALUES ('/f', 'a1', '7', '7.jpg')"),
                      QStringLiteral("PRAGMA user_version = 4")});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const Result<void> opened = open(path);
    ASSERT_TRUE(opened) << opened.error().toStdString();

    EXPECT_EQ(version(path), QString::number(Schema::kVersion));
    EXPECT_EQ(oldfiles::column(path, QStringLiteral("SELECT FileName FROM tblSavedPhotos")),
              QStringList{QStringLiteral("7.jpg")});
    EXPECT_EQ(indexes(path, QStringLiteral("tblDownloadRuns")),
              QStringList{QStringLiteral("idxDownloadRunsFinished unique=0")});
    EXPECT_EQ(
        oldfiles::column(path, QStringLiteral("SELECT name FROM pragma_table_info('tblDownloadRuns') ORDER BY cid")),
        (QStringList{QStringLiteral("RunID"), QStringLiteral("AlbumID"), QStringLiteral("Folder"),
                     QStringLiteral("ObjectIDs"), QStringLiteral("StartedAt"), QStringLiteral("Finished")}));
    EXPECT_EQ(oldfiles::column(path, QStringLiteral("SELECT count(*) FROM tblDownloadRuns")),
              QStringList{QStringLiteral("0")});
}

// A step that fails is rolled back whole and the open fails with its reason; steps before it stay.
TEST(Migration, AFailedStepLeavesTheFileAtTheVersionBeforeIt)
{
    // kVersion0 with its first statement replaced: tblFacebook has only strFaceBookID, so step 1
    // cannot read the missing token column.
    const QStringList tablesWithoutToken =
        QStringList{QStringLiteral("CREATE TABLE tblFacebook (strFaceBookID TEXT)")} + oldfiles::kVersion0.mid(1);
    // A version 1 file whose tblAlbums lacks Albummodified. kVersion0 entries 0, 2, 3 and 4 are
    // kept as they are, and there is no idxAlbumModified because its column is missing.
    const QStringList version1WithoutModified = {
        oldfiles::kVersion0[0],
        QStringLiteral("CREATE TABLE tblAlbums (AlbumID TEXT NOT NULL, AlbumOwner TEXT)"),
        oldfiles::kVersion0[2],
        oldfiles::kVersion0[3],
        oldfiles::kVersion0[4],
        QStringLiteral("CREATE UNIQUE INDEX idxFacebookID ON tblFacebook (strFaceBookID)"),
        QStringLiteral("CREATE UNIQUE INDEX idxAlbumID ON tblAlbums (AlbumID)"),
        QStringLiteral("CREATE INDEX idxAlbumOwner ON tblAlbums (AlbumOwner)"),
        QStringLiteral("PRAGMA user_version = 1"),
    };
    const QString albumCount = QStringLiteral("SELECT count(*) FROM tblAlbums");
    // Each case gives the file to write and says whether to make it read-only. It also gives the
    // text the failure description must contain, the user_version expected afterwards, and a query
    // whose result shows what the failed open left.
    const struct
    {
        const char *name;
        QStringList statements;
        bool readOnly;
        const char *mention;
        QString versionAfter;
        QString check;
        QStringList checked;
    } cases[] = {
        {"step 1 needs strAccessToken",
         tablesWithoutToken + kDuplicates.mid(0, 4),
         false,
         "from schema 0 to 1 failed",
         QStringLiteral("0"),
         albumCount,
         {QStringLiteral("4")}},
        {"step 2 fails after step 1",
         oldfiles::kVersion0 + kDuplicates
             + QStringList{QStringLiteral("CREATE INDEX idxAlbumNewest ON tblResponse (strResponseText)")},
         false,
         "from schema 1 to 2 failed",
         QStringLiteral("1"),
         albumCount,
         {QStringLiteral("2")}},
        {"step 2 needs Albummodified",
         version1WithoutModified,
         false,
         "no such column: Albummodified",
         QStringLiteral("1"),
         QStringLiteral("SELECT name FROM pragma_index_list('tblAlbums') ORDER BY name"),
         {QStringLiteral("idxAlbumID"), QStringLiteral("idxAlbumOwner")}},
        {"read-only",
         oldfiles::kVersion0 + kDuplicates,
         true,
         "read-only",
         QStringLiteral("0"),
         albumCount,
         {QStringLiteral("4")}},
        {"newer than the program",
         oldfiles::kVersion0 + QStringList{QStringLiteral("PRAGMA user_version = %1").arg(Schema::kVersion + 1)},
         false,
         "newer version",
         QString::number(Schema::kVersion + 1),
         QStringLiteral("PRAGMA journal_mode"),
         {QStringLiteral("delete")}},
    };
    // Traces: when step 1 fails, all four albums remain, since its album deduplication is rolled
    // back too. An idxAlbumNewest already taken by tblResponse fails step 2 after step 1 has left
    // two albums. A missing Albummodified leaves only the two version 1 indexes. A read-only file
    // stays at 0 with four albums. A newer file keeps its version and the delete journal mode.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = oldfiles::write(c.statements);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        if (c.readOnly) {
            // Only the owner's read bit is left, so the open cannot write the file while
            // oldfiles::column can still read it.
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
        }
        const Result<void> opened = open(path);
        ASSERT_FALSE(opened);
        const Failure &error = opened.failure();
        // In every case the description must name both the reason and the file, and the number
        // must be set.
        EXPECT_TRUE(error.description.contains(QLatin1String(c.mention))) << error.description.toStdString();
        EXPECT_TRUE(error.description.contains(path)) << error.description.toStdString();
        EXPECT_NE(error.number, 0);
        // No connection may stay registered after a failed open, the read-only case included.
        EXPECT_FALSE(QSqlDatabase::contains(kConnection));
        EXPECT_EQ(version(path), c.versionAfter);
        EXPECT_EQ(oldfiles::column(path, c.check), c.checked);
    }
}

} // namespace
