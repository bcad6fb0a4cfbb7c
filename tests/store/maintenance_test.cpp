/*
 * Tests compaction of the catalogue database. CompactDatabaseFile copies the file to a target
 * path, checks the copy and only then replaces the old file; CompactAppDatabase does the same
 * around the app's own connection, closing it first and reopening it afterwards. Each test builds
 * a Catalogue with half its album rows deleted so there is space to reclaim, and compares
 * contentOf dumps taken before and after. Failures are injected by hooks run between copy and
 * check, a second connection, a folder at the target path, a file-size limit, and damaged or
 * foreign files.
 */
#include "qt_print.h"
#include "store_fixture.h"

#include "store/connection.h"
#include "store/maintenance.h"
#include "store/provision.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace {

const QString kOther = QStringLiteral("Other");

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// ReadWrite does not truncate, so the bytes are overwritten starting at offset at and the rest of
// the file is kept.
void writeBytes(const QString &path, const QByteArray &bytes, qint64 at = 0)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(at);
    f.write(bytes);
}

// Everything the catalogue holds, as text, read on a connection of its own.
QString contentOf(const QString &path)
{
    // The inner block destroys the QSqlDatabase handle and the query before removeDatabase is
    // called, since the connection must no longer be in use when it is removed.
    QString dump;
    {
        if (const Result<void> opened = OpenDatabase(path, kOther); !opened)
            return QStringLiteral("cannot open: ") + opened.error();
        QSqlDatabase db = QSqlDatabase::database(kOther);
        QSqlQuery query(db);
        // Dumps the schema version and then every row of each table in a fixed order, with fields
        // joined by '|', so two dumps are equal only when the catalogues are.
        for (const char *sql :
             {"PRAGMA user_version", "SELECT * FROM tblFacebook ORDER BY strFaceBookID",
              "SELECT * FROM tblAlbums ORDER BY AlbumID", "SELECT * FROM tblOption", "SELECT * FROM tblResponse"}) {
            if (!query.exec(QString::fromLatin1(sql)))
                return query.lastError().text();
            while (query.next()) {
                for (int i = 0; i < query.record().count(); ++i)
                    dump += query.value(i).toString() + QLatin1Char('|');
                dump += QLatin1Char('\n');
            }
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(kOther);
    return dump;
}

// A catalogue with room to reclaim: rows written, then half of them deleted.
struct Catalogue : StoreFixture
{
    QString newPath;

    Catalogue()
    {
        QDir().mkpath(state.DataFolder + QStringLiteral("Data"));
        newPath = CompactionTargetPath(state);
        const Result<void> created = CreateDatabaseFile(state.DatabasePath);
        EXPECT_TRUE(created) << created.error().toStdString();
        const Result<void> opened = OpenDatabase(state.DatabasePath, kOther);
        EXPECT_TRUE(opened) << opened.error().toStdString();
        {
            QSqlDatabase db = QSqlDatabase::database(kOther);
            db.transaction();
            QSqlQuery query(db);
            // 'o''wner' stores a literal quote, so an escaped value must survive the copy.
            query.prepare(QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumOwner, AlbumName, Albummodified) "
                                         "VALUES (?, 'o''wner', ?, ?)"));
            // Writing 3000 rows with names over 200 characters and then deleting the odd ids
            // leaves about half the pages free, which the size check after compaction relies on.
            for (int i = 0; i < 3000; ++i) {
                query.addBindValue(QString::number(i));
                query.addBindValue(QStringLiteral("Album \u00e9t\u00e9 %1 ").arg(i) + QString(200, QLatin1Char('x')));
                query.addBindValue(1300000000 + i);
                EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
            }
            // AlbumID is bound as text, so it is cast to integer for the parity test; 1500 rows
            // remain.
            EXPECT_TRUE(query.exec(QStringLiteral("DELETE FROM tblAlbums WHERE CAST(AlbumID AS INTEGER) % 2 = 1")));
            EXPECT_TRUE(query.exec(QStringLiteral("INSERT INTO tblResponse VALUES ('<photos/>')")));
            query.finish();
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(kOther);
    }
    ~Catalogue()
    {
        // Only tests that opened the app connection leave it registered; for the others this is
        // skipped.
        if (QSqlDatabase::contains(kAppDatabase)) {
            QSqlDatabase::database(kAppDatabase, false).close();
            QSqlDatabase::removeDatabase(kAppDatabase);
        }
    }
};

TEST(Compaction, ReplacesTheFileByASmallerOneWithTheSameCatalogue)
{
    Catalogue c;
    const QString before = contentOf(c.state.DatabasePath);
    const qint64 sizeBefore = QFileInfo(c.state.DatabasePath).size();
    // A copy left behind by an earlier run that was cut short is no obstacle.
    writeBytes(c.newPath, "half a database from a run that was cut short");

    const Result<void> compacted = CompactDatabaseFile(c.state.DatabasePath, c.newPath);
    ASSERT_TRUE(compacted) << compacted.error().toStdString();

    // Success leaves neither the copy nor a write-ahead log next to the database.
    EXPECT_FALSE(QFileInfo::exists(c.newPath));
    EXPECT_FALSE(QFileInfo::exists(c.state.DatabasePath + QStringLiteral("-wal")));
    // Half of the rows were deleted, so the new file must be smaller than three quarters of the
    // old size.
    EXPECT_LT(QFileInfo(c.state.DatabasePath).size(), sizeBefore * 3 / 4);
    EXPECT_EQ(contentOf(c.state.DatabasePath), before);
    // 2998 is even, so its row survived the deletion; this also shows that the non-ASCII name
    // reaches the dump.
    EXPECT_TRUE(before.contains(QStringLiteral("Album \u00e9t\u00e9 2998")));
}

// The old file keeps its catalogue whatever goes wrong on the way.
TEST(Compaction, AFailureOnTheWayLeavesTheOldFileAsItWas)
{
    struct Case
    {
        const char *name;
        std::function<void(Catalogue &)> before; // sets the fault up
        CompactionHook afterCopy;                // or strikes between copy and check
        int expected;                            // 0: any number but the two mapped ones
    };
    QString holder = QStringLiteral("Holder");
    // The hooks damage, truncate or remove the copy after it has been written, so the check must
    // catch the problem before the old file is replaced.
    const Case cases[] = {
        {"copy damaged before its check",
         {},
         [](const QString &path) { writeBytes(path, QByteArray(8192, '\x5a'), 4096); },
         0},
        {"copy cut short, as by a full disk or a crash",
         {},
         [](const QString &path) { QFile::resize(path, QFileInfo(path).size() / 2); },
         0},
        {"copy removed before its check", {}, [](const QString &path) { QFile::remove(path); }, 0},
        {"second connection holds the file",
         [&holder](Catalogue &c) { ASSERT_TRUE(OpenDatabase(c.state.DatabasePath, holder)); },
         {},
         kCompactDatabaseInUse},
        {"folder in the way of the copy", [](Catalogue &c) { QDir().mkpath(c.newPath); }, {}, 0},
    };
    // A fresh Catalogue for each case, so nothing one case leaves behind can affect the next.
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        Catalogue c;
        const QString before = contentOf(c.state.DatabasePath);
        if (test.before)
            test.before(c);
        const Result<void> compacted = CompactDatabaseFile(c.state.DatabasePath, c.newPath, test.afterCopy);
        ASSERT_FALSE(compacted);
        const Failure &error = compacted.failure();
        // When no number is given, the failure must still be non-zero and must not be either of
        // the two named codes.
        if (test.expected)
            EXPECT_EQ(error.number, test.expected) << error.description.toStdString();
        else
            EXPECT_TRUE(error.number != 0 && error.number != kCompactDatabaseInUse
                        && error.number != kCompactNotADatabase)
                << error.number << " " << error.description.toStdString();
        EXPECT_FALSE(error.description.isEmpty());
        // The holder connection is closed inside the loop, so the dump below and the next case's
        // Catalogue can reach the file.
        if (QSqlDatabase::contains(holder)) {
            QSqlDatabase::database(holder, false).close();
            QSqlDatabase::removeDatabase(holder);
        }
        // Whatever failed, no copy is left at the target path and the catalogue reads the same as
        // before.
        EXPECT_EQ(QFileInfo(c.newPath).isFile(), false);
        EXPECT_EQ(contentOf(c.state.DatabasePath), before);
    }
}

TEST(Compaction, ADiskTooFullForTheCopyLeavesTheOldFile)
{
    Catalogue c;
    const QString before = contentOf(c.state.DatabasePath);
    // The file size limit stands in for a full disk: writes past it fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // The compacted copy of 1500 rows, each with a name of over 200 characters, does not fit in 64
    // KiB.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Result<void> compacted = CompactDatabaseFile(c.state.DatabasePath, c.newPath);
    // Restored before any assertion on the result, so a failed ASSERT returning early cannot leave
    // the limit in force for later tests.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

    ASSERT_FALSE(compacted);
    const Failure &error = compacted.failure();
    EXPECT_NE(error.number, 0);
    EXPECT_NE(error.number, kCompactNotADatabase);
    EXPECT_FALSE(QFileInfo::exists(c.newPath));
    EXPECT_EQ(contentOf(c.state.DatabasePath), before);
}

TEST(Compaction, AFileThatIsNoDatabaseIsLeftUntouched)
{
    Catalogue c;
    // 26 bytes repeated 400 times makes 10,400 bytes with no database header.
    const QByteArray garbage = QByteArray("this was never a database ").repeated(400);
    QFile::remove(c.state.DatabasePath);
    writeBytes(c.state.DatabasePath, garbage);

    const Result<void> compacted = CompactDatabaseFile(c.state.DatabasePath, c.newPath);
    ASSERT_FALSE(compacted);
    EXPECT_EQ(compacted.failure().number, kCompactNotADatabase) << compacted.error().toStdString();
    // The foreign file must stay exactly as it was written, byte for byte.
    EXPECT_EQ(fileBytes(c.state.DatabasePath), garbage);
    EXPECT_FALSE(QFileInfo::exists(c.newPath));

    // CheckDatabaseOpens reports the same number for this file.
    const Result<void> opens = CheckDatabaseOpens(c.state.DatabasePath);
    ASSERT_FALSE(opens);
    EXPECT_EQ(opens.failure().number, kCompactNotADatabase);
}

TEST(Compaction, ADamagedDatabaseCountsAsNoDatabaseAndIsLeftUntouched)
{
    Catalogue c;
    // The file's first page (header and table list) stays readable; the catalogue's pages do not.
    writeBytes(c.state.DatabasePath, QByteArray(256 * 1024, '\x5a'), 8192);
    const QByteArray damaged = fileBytes(c.state.DatabasePath);

    const Result<void> compacted = CompactDatabaseFile(c.state.DatabasePath, c.newPath);
    ASSERT_FALSE(compacted);
    EXPECT_EQ(compacted.failure().number, kCompactNotADatabase) << compacted.error().toStdString();
    // Compared from offset 8192, where the damage starts, so the damaged pages must be left
    // exactly as they are.
    EXPECT_EQ(fileBytes(c.state.DatabasePath).mid(8192), damaged.mid(8192));
    EXPECT_FALSE(QFileInfo::exists(c.newPath));
}

TEST(Compaction, AppDatabaseIsClosedForTheRunAndReopenedOnTheNewFile)
{
    Catalogue c;
    ASSERT_TRUE(setConnection(c.state, c.reporter));
    const QString before = contentOf(c.state.DatabasePath);

    // setConnection opened the app connection; compaction must close it to replace the file and
    // reopen it afterwards.
    const Result<void> compacted = CompactAppDatabase(c.state, c.reporter);
    ASSERT_TRUE(compacted) << compacted.error().toStdString();
    QSqlQuery query(AppDatabase());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT count(*) FROM tblAlbums")) && query.next());
    // 3000 rows minus the 1500 with odd ids.
    EXPECT_EQ(query.value(0).toInt(), 1500);
    // Written through the reopened connection, so it reached the new file.
    EXPECT_TRUE(query.exec(QStringLiteral("UPDATE tblOption SET StartupBool = 0")));
    query.finish();
    const Result<void> opens = CheckDatabaseOpens(c.state.DatabasePath);
    EXPECT_TRUE(opens) << opens.error().toStdString();
    EXPECT_TRUE(c.errors.reports.isEmpty());
    // The dumps differ only because of the UPDATE, which shows that the reopened connection writes
    // to the file at DatabasePath.
    EXPECT_NE(contentOf(c.state.DatabasePath), before);
}

TEST(Compaction, AppDatabaseIsOpenAgainAfterTheFileWasInUse)
{
    Catalogue c;
    ASSERT_TRUE(setConnection(c.state, c.reporter));
    // A second connection on the file makes compaction report kCompactDatabaseInUse; AppDatabase
    // must still answer queries afterwards.
    ASSERT_TRUE(OpenDatabase(c.state.DatabasePath, QStringLiteral("Holder")));

    const Result<void> compacted = CompactAppDatabase(c.state, c.reporter);
    ASSERT_FALSE(compacted);
    EXPECT_EQ(compacted.failure().number, kCompactDatabaseInUse);
    QSqlQuery query(AppDatabase());
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT count(*) FROM tblAlbums")) && query.next());
    query.finish();
    QSqlDatabase::database(QStringLiteral("Holder"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("Holder"));
    EXPECT_TRUE(c.errors.reports.isEmpty());
}

TEST(DatabaseCheck, OpensTheFileBesideAppDatabaseAndFailsOnAMissingOne)
{
    Catalogue c;
    ASSERT_TRUE(setConnection(c.state, c.reporter));
    // The check opens the file on its own and leaves AppDatabase open.
    const Result<void> opens = CheckDatabaseOpens(c.state.DatabasePath);
    EXPECT_TRUE(opens) << opens.error().toStdString();
    EXPECT_TRUE(AppDatabase().isOpen());
    EXPECT_FALSE(CheckDatabaseOpens(c.state.DataFolder + QStringLiteral("Data/Missing.db")));
    // A missing file makes the check fail, and the check does not create it.
    EXPECT_FALSE(QFileInfo::exists(c.state.DataFolder + QStringLiteral("Data/Missing.db")));
}

} // namespace
