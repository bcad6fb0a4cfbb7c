/*
 * Compacts the app's SQLite file, and checks that a database file opens, each through short-lived
 * Connection objects of their own. CompactDatabaseFile clears leftovers at the target and switches
 * the source out of WAL. It then holds a write lock on a second connection, writes a VACUUM INTO
 * copy, vets it with checkCopy, syncs it, renames it over the original and syncs the folder.
 * Engine errors pass through sqlFail and mapCode, so callers see kCompactNotADatabase or
 * kCompactDatabaseInUse; file errors carry the "File system" source. CompactAppDatabase runs this
 * between closing and reopening AppDatabase.
 */
#include "maintenance.h"

#include "base/appstate.h"
#include "store/connection.h"
#include "store/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {

// SQLite's primary result codes; mapCode compares them with the low byte of a native code.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;
// Another holder of the file is reported after this long rather than waited for.
constexpr int kBusyTimeoutMs = 1000;
// CheckDatabaseOpens makes at most this many attempts, each on a fresh connection with its own
// busy timeout, so an in-use file gets about kCheckAttempts × kBusyTimeoutMs of waiting before the
// failure stands.
constexpr int kCheckAttempts = 3;

const QString kSqlite = QStringLiteral("SQLite");
const QString kFileSystem = QStringLiteral("File system");

int mapCode(int sqliteCode)
{
    // Extended codes keep the primary code in their low byte: 261 & 0xFF is 5, so 261 maps to
    // kCompactDatabaseInUse. Codes other than the four listed pass through whole, unmasked.
    switch (sqliteCode & 0xFF) {
    case kSqliteCorrupt:
    case kSqliteNotADatabase:
        return kCompactNotADatabase;
    case kSqliteBusy:
    case kSqliteLocked:
        return kCompactDatabaseInUse;
    default:
        return sqliteCode;
    }
}

Failure fail(int number, const QString &description, const QString &source = kSqlite)
{
    return Failure{description, number, source};
}

Failure sqlFail(const QSqlError &sqlError, const QString &what)
{
    // A native code that is not a number, such as an empty one, gives -1 rather than 0.
    bool ok = false;
    const int code = sqlError.nativeErrorCode().toInt(&ok);
    return fail(ok ? mapCode(code) : -1, what + QStringLiteral(": ") + sqlError.text());
}

// One named connection of its own to one file, gone with the object.
class Connection final
{
public:
    // The static counter gives each object a connection name that no other live Connection has, so
    // several can be open on one file at once, as CompactDatabaseFile and checkCopy need.
    Connection(const QString &path, const QString &options)
        : m_name(QStringLiteral("KivraMaintenance%1").arg(++s_count))
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(options);
    }
    // removeDatabase comes last because Qt expects no QSqlDatabase handle of that name to remain,
    // so the handle is closed and reset first.
    ~Connection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    Q_DISABLE_COPY_MOVE(Connection)

    Result<void> open(const QString &what)
    {
        // A failed open is mapped like any query failure, so a busy or damaged file can already
        // show as kCompactDatabaseInUse or kCompactNotADatabase here.
        if (!m_db.open())
            return sqlFail(m_db.lastError(), what);
        return {};
    }
    // Runs `sql` (with `bound` values) and gives every value of the first column.
    Result<QStringList> exec(const QString &sql, const QString &what, const QVariantList &bound = {})
    {
        QSqlQuery query(m_db);
        if (!query.prepare(sql))
            return sqlFail(query.lastError(), what);
        for (const QVariant &value : bound)
            query.addBindValue(value);
        if (!query.exec())
            return sqlFail(query.lastError(), what);
        QStringList values;
        while (query.next())
            values << query.value(0).toString();
        return values;
    }

private:
    static inline int s_count = 0;
    QString m_name;
    QSqlDatabase m_db;
};

QString busyOption()
{
    // Passed as connection options, so SQLite waits up to kBusyTimeoutMs for a lock before it
    // answers busy.
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
}

// Removes a leftover file; a folder in the way is a failure.
Result<void> removeLeftover(const QString &path)
{
    // A dangling symbolic link reports exists() as false, so isSymLink keeps it from being
    // skipped; a link to a folder is removed as a link rather than refused.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (info.isDir() && !info.isSymLink())
        return fail(kSqliteCantOpen, QStringLiteral("A folder is in the way of %1.").arg(path), kFileSystem);
    QFile file(path);
    if (!file.remove())
        return fail(kSqliteCantOpen, QStringLiteral("%1 cannot be removed: %2").arg(path, file.errorString()),
                    kFileSystem);
    return {};
}

Result<void> syncToDisk(const QString &path)
{
    // Opened read-only because fsync needs only a descriptor; the same call works on a folder,
    // which the last step of CompactDatabaseFile relies on. A failed open and a failed sync give
    // the same error.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        return fail(kSqliteCantOpen, QStringLiteral("%1 cannot be written to disk.").arg(path), kFileSystem);
    return {};
}

// The new file must be sound and hold what the old one held.
Result<void> checkCopy(const QString &newPath, const QString &version)
{
    // Read-only, so the check cannot change the copy it judges.
    Connection copy(newPath, QStringLiteral("QSQLITE_OPEN_READONLY"));
    const QString what = QStringLiteral("The compacted copy %1 failed its check").arg(newPath);
    // Its own number: the old file is fine, so this must not read as "not a database".
    auto broken = [&](const QString &why) { return fail(kSqliteCorrupt, what + QStringLiteral(": ") + why); };
    if (Result<void> opened = copy.open(what); !opened)
        return broken(opened.error());
    // All three queries run before any answer is judged, so an engine error is reported ahead of a
    // content mismatch.
    const Result<QStringList> integrity = copy.exec(QStringLiteral("PRAGMA integrity_check"), what);
    if (!integrity)
        return broken(integrity.error());
    const Result<QStringList> tables =
        copy.exec(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'"), what);
    if (!tables)
        return broken(tables.error());
    const Result<QStringList> copyVersion = copy.exec(QStringLiteral("PRAGMA user_version"), what);
    if (!copyVersion)
        return broken(copyVersion.error());
    // A sound file answers with the single row "ok"; otherwise every reported problem row is
    // joined into the message.
    if (*integrity != QStringList{QStringLiteral("ok")})
        return broken(integrity->join(QLatin1Char(' ')));
    // Names are lower-cased on both sides, so "tblAlbums" from the schema matches "tblalbums" from
    // sqlite_master.
    for (const QString &table : Schema::requiredTables()) {
        if (!tables->contains(table.toLower()))
            return broken(QStringLiteral("the table %1 is missing").arg(table));
    }
    // Both versions are compared as one-row text lists; the expected value is the one read from
    // the source before the copy was made.
    if (*copyVersion != QStringList{version})
        return broken(QStringLiteral("schema version %1 instead of %2").arg(copyVersion->value(0), version));
    return {};
}

} // namespace

QString CompactionTargetPath(const AppState &state)
{
    return state.DataFolder + QStringLiteral("Data/NewKivraPhoto.db");
}

Result<void> CheckDatabaseOpens(const QString &path)
{
    // Checked first so a missing path fails plainly, rather than SQLite creating an empty file
    // when it opens.
    if (!QFileInfo(path).isFile())
        return fail(kSqliteCantOpen, QStringLiteral("The database file %1 does not exist.").arg(path));
    Result<void> last;
    for (int attempt = 0; attempt < kCheckAttempts; ++attempt) {
        Connection check(path, busyOption());
        const QString what = QStringLiteral("The database %1 cannot be opened").arg(path);
        last = check.open(what);
        // Opening alone does not read the file; reading sqlite_master does, and that read is where
        // a locked file or a non-database shows up.
        if (last) {
            const Result<QStringList> read = check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"), what);
            if (read)
                return {};
            last = read.failure();
        }
        // At this point `last` always holds a failure. Only an in-use answer is worth another
        // attempt; any other failure ends the loop at once.
        if (last.failure().number != kCompactDatabaseInUse)
            break;
    }
    return last;
}

Result<void> CompactDatabaseFile(const QString &databasePath, const QString &newPath, const CompactionHook &afterCopy)
{
    if (!QFileInfo(databasePath).isFile())
        return fail(kSqliteCantOpen, QStringLiteral("The database file %1 does not exist.").arg(databasePath));
    // The copy and the journal, WAL and shared-memory files SQLite keeps beside it are all
    // cleared, so nothing from an interrupted run is taken as part of the new file, and VACUUM
    // INTO finds no file in its way.
    for (const QString &suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (Result<void> removed = removeLeftover(newPath + suffix); !removed)
            return removed;
    }

    const QString what = QStringLiteral("The database %1 cannot be compacted").arg(databasePath);
    Connection source(databasePath, busyOption());
    if (Result<void> opened = source.open(what); !opened)
        return opened;
    // Leaving WAL needs the only connection to the file: anyone else holding it shows up here. It
    // also folds the log into the file, so no log of the old file outlives it beside the new one.
    const Result<QStringList> mode = source.exec(QStringLiteral("PRAGMA journal_mode = DELETE"), what);
    if (!mode)
        return mode.failure();
    // journal_mode answers with the mode now in force; when the switch is refused, the answer is
    // still the old mode, such as "wal", and that is read as the file being in use.
    if (*mode != QStringList{QStringLiteral("delete")})
        return fail(kCompactDatabaseInUse, what + QStringLiteral(": the file is in use."));
    // Read now, before the copy, so checkCopy can compare the copy against it.
    const Result<QStringList> version = source.exec(QStringLiteral("PRAGMA user_version"), what);
    if (!version)
        return version.failure();
    // Nobody writes to the old file until the new one has replaced it; reading stays possible.
    Connection writeLock(databasePath, busyOption());
    if (Result<void> opened = writeLock.open(what); !opened)
        return opened;
    // BEGIN IMMEDIATE takes the write lock without writing anything; the busy timeout lets a
    // briefly active writer finish first.
    if (const Result<QStringList> locked = writeLock.exec(QStringLiteral("BEGIN IMMEDIATE"), what); !locked)
        return locked.failure();
    // Ends the transaction on every return, after success as well as failure; the result of the
    // ROLLBACK is ignored.
    auto release = qScopeGuard([&writeLock] { (void)writeLock.exec(QStringLiteral("ROLLBACK"), {}); });

    bool replaced = false;
    // Declared after `release`, so on exit the copy is removed before the lock is given up. Once
    // the rename succeeds, `replaced` is set and nothing is removed.
    auto removeCopy = qScopeGuard([&] {
        if (!replaced)
            QFile::remove(newPath);
    });
    // The source connection reads for the copy, which the IMMEDIATE lock held on the other
    // connection does not block; the file name is bound, not spliced into the SQL.
    if (const Result<QStringList> copied = source.exec(QStringLiteral("VACUUM INTO ?"), what, {newPath}); !copied)
        return copied.failure();
    // Runs before checkCopy, so a test can alter or damage the written file and see the check
    // reject it.
    if (afterCopy)
        afterCopy(newPath);
    if (Result<void> checked = checkCopy(newPath, version->value(0)); !checked)
        return checked;
    // Synced before the rename, so the new content is on disk before the database's name points to
    // it.
    if (Result<void> synced = syncToDisk(newPath); !synced)
        return synced;

    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(newPath).toStdString(), QFile::encodeName(databasePath).toStdString(),
                            renameError);
    // The number is the std::error_code's raw value, not mapped through mapCode.
    if (renameError)
        return fail(renameError.value(),
                    QStringLiteral("%1 cannot replace %2: %3")
                        .arg(newPath, databasePath, QString::fromLocal8Bit(renameError.message())),
                    kFileSystem);
    replaced = true;
    // The rename itself is made durable by syncing the folder that holds both names.
    return syncToDisk(QFileInfo(databasePath).absolutePath());
}

Result<void> CompactAppDatabase(const AppState &state, ErrorReporter &reporter, const CompactionHook &afterCopy)
{
    // The app's connection must be gone before compaction, because the journal_mode switch needs
    // to be the only connection to the file; database(..., false) fetches the handle without
    // opening it.
    if (QSqlDatabase::contains(kAppDatabase)) {
        QSqlDatabase::database(kAppDatabase, false).close();
        QSqlDatabase::removeDatabase(kAppDatabase);
    }
    Result<void> compacted = CompactDatabaseFile(state.DatabasePath, CompactionTargetPath(state), afterCopy);
    // Only a file that is not a database leaves AppDatabase closed. A copy rejected by checkCopy
    // carries kSqliteCorrupt (11) instead, so that case is reopened.
    if (!compacted && compacted.failure().number == kCompactNotADatabase)
        return compacted;
    // The reopen happens before the compaction result is examined, so the old file, unchanged
    // after a failure, is back in use. A compaction failure is returned ahead of a failed reopen.
    const bool reopened = setConnection(state, reporter);
    if (!compacted)
        return compacted;
    if (!reopened)
        return Failure{QStringLiteral("The database %1 could not be opened again.").arg(state.DatabasePath)};
    return {};
}
