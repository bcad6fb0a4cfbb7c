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

constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;
// Another holder of the file is reported after this long rather than waited for.
constexpr int kBusyTimeoutMs = 1000;
constexpr int kCheckAttempts = 3;

const QString kSqlite = QStringLiteral("SQLite");
const QString kFileSystem = QStringLiteral("File system");

int mapCode(int sqliteCode)
{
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

bool fail(StoreError *error, int number, const QString &description, const QString &source = kSqlite)
{
    if (error)
        *error = StoreError{number, description, source};
    return false;
}

bool sqlFail(const QSqlError &sqlError, const QString &what, StoreError *error)
{
    bool ok = false;
    const int code = sqlError.nativeErrorCode().toInt(&ok);
    return fail(error, ok ? mapCode(code) : -1, what + QStringLiteral(": ") + sqlError.text());
}

// One named connection of its own to one file, gone with the object.
class Connection final
{
public:
    Connection(const QString &path, const QString &options)
        : m_name(QStringLiteral("KivraMaintenance%1").arg(++s_count))
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(options);
    }
    ~Connection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    Q_DISABLE_COPY_MOVE(Connection)

    bool open(const QString &what, StoreError *error) { return m_db.open() || sqlFail(m_db.lastError(), what, error); }
    // Runs `sql` (with `bound` values) and gives every value of the first column.
    bool exec(const QString &sql, const QString &what, StoreError *error, QStringList *values = nullptr,
              const QVariantList &bound = {})
    {
        QSqlQuery query(m_db);
        if (!query.prepare(sql))
            return sqlFail(query.lastError(), what, error);
        for (const QVariant &value : bound)
            query.addBindValue(value);
        if (!query.exec())
            return sqlFail(query.lastError(), what, error);
        while (values && query.next())
            *values << query.value(0).toString();
        return true;
    }

private:
    static inline int s_count = 0;
    QString m_name;
    QSqlDatabase m_db;
};

QString busyOption()
{
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
}

// Removes a leftover file; a folder in the way is a failure.
bool removeLeftover(const QString &path, StoreError *error)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return fail(error, kSqliteCantOpen, QStringLiteral("A folder is in the way of %1.").arg(path), kFileSystem);
    QFile file(path);
    return file.remove()
           || fail(error, kSqliteCantOpen, QStringLiteral("%1 cannot be removed: %2").arg(path, file.errorString()),
                   kFileSystem);
}

bool syncToDisk(const QString &path, StoreError *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return synced
           || fail(error, kSqliteCantOpen, QStringLiteral("%1 cannot be written to disk.").arg(path), kFileSystem);
}

// The new file must be sound and hold what the old one held.
bool checkCopy(const QString &newPath, const QString &version, StoreError *error)
{
    Connection copy(newPath, QStringLiteral("QSQLITE_OPEN_READONLY"));
    const QString what = QStringLiteral("The compacted copy %1 failed its check").arg(newPath);
    QStringList integrity, tables, copyVersion;
    // Its own number: the old file is fine, so this must not read as "not a database".
    auto broken = [&](const QString &why) { return fail(error, kSqliteCorrupt, what + QStringLiteral(": ") + why); };
    StoreError sqlError;
    if (!copy.open(what, &sqlError) || !copy.exec(QStringLiteral("PRAGMA integrity_check"), what, &sqlError, &integrity)
        || !copy.exec(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'"), what, &sqlError,
                      &tables)
        || !copy.exec(QStringLiteral("PRAGMA user_version"), what, &sqlError, &copyVersion))
        return broken(sqlError.description);
    if (integrity != QStringList{QStringLiteral("ok")})
        return broken(integrity.join(QLatin1Char(' ')));
    for (const QString &table : Schema::requiredTables()) {
        if (!tables.contains(table.toLower()))
            return broken(QStringLiteral("the table %1 is missing").arg(table));
    }
    if (copyVersion != QStringList{version})
        return broken(QStringLiteral("schema version %1 instead of %2").arg(copyVersion.value(0), version));
    return true;
}

} // namespace

QString CompactionTargetPath(const AppState &state)
{
    return state.DataFolder + QStringLiteral("Data/NewKivraPhoto.db");
}

bool CheckDatabaseOpens(const QString &path, StoreError *error)
{
    if (!QFileInfo(path).isFile())
        return fail(error, kSqliteCantOpen, QStringLiteral("The database file %1 does not exist.").arg(path));
    StoreError last;
    for (int attempt = 0; attempt < kCheckAttempts; ++attempt) {
        Connection check(path, busyOption());
        const QString what = QStringLiteral("The database %1 cannot be opened").arg(path);
        if (check.open(what, &last) && check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"), what, &last))
            return true;
        if (last.number != kCompactDatabaseInUse)
            break;
    }
    return fail(error, last.number, last.description, last.source);
}

bool CompactDatabaseFile(const QString &databasePath, const QString &newPath, StoreError *error,
                         const CompactionHook &afterCopy)
{
    if (!QFileInfo(databasePath).isFile())
        return fail(error, kSqliteCantOpen, QStringLiteral("The database file %1 does not exist.").arg(databasePath));
    for (const QString &suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (!removeLeftover(newPath + suffix, error))
            return false;
    }

    const QString what = QStringLiteral("The database %1 cannot be compacted").arg(databasePath);
    Connection source(databasePath, busyOption());
    QStringList mode, version;
    // Leaving WAL needs the only connection to the file: anyone else holding it shows up here. It
    // also folds the log into the file, so no log of the old file outlives it beside the new one.
    if (!source.open(what, error) || !source.exec(QStringLiteral("PRAGMA journal_mode = DELETE"), what, error, &mode))
        return false;
    if (mode != QStringList{QStringLiteral("delete")})
        return fail(error, kCompactDatabaseInUse, what + QStringLiteral(": the file is in use."));
    if (!source.exec(QStringLiteral("PRAGMA user_version"), what, error, &version))
        return false;
    // Nobody writes to the old file until the new one has replaced it; reading stays possible.
    Connection writeLock(databasePath, busyOption());
    if (!writeLock.open(what, error) || !writeLock.exec(QStringLiteral("BEGIN IMMEDIATE"), what, error))
        return false;
    auto release = qScopeGuard([&writeLock] { writeLock.exec(QStringLiteral("ROLLBACK"), {}, nullptr); });

    bool replaced = false;
    auto removeCopy = qScopeGuard([&] {
        if (!replaced)
            QFile::remove(newPath);
    });
    if (!source.exec(QStringLiteral("VACUUM INTO ?"), what, error, nullptr, {newPath}))
        return false;
    if (afterCopy)
        afterCopy(newPath);
    if (!checkCopy(newPath, version.value(0), error) || !syncToDisk(newPath, error))
        return false;

    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(newPath).toStdString(), QFile::encodeName(databasePath).toStdString(),
                            renameError);
    if (renameError)
        return fail(error, renameError.value(),
                    QStringLiteral("%1 cannot replace %2: %3")
                        .arg(newPath, databasePath, QString::fromLocal8Bit(renameError.message())),
                    kFileSystem);
    replaced = true;
    // The rename itself is made durable by syncing the folder that holds both names.
    return syncToDisk(QFileInfo(databasePath).absolutePath(), error);
}

bool CompactAppDatabase(const AppState &state, ErrorReporter &reporter, StoreError *error,
                        const CompactionHook &afterCopy)
{
    if (QSqlDatabase::contains(kAppDatabase)) {
        QSqlDatabase::database(kAppDatabase, false).close();
        QSqlDatabase::removeDatabase(kAppDatabase);
    }
    StoreError failure;
    const bool compacted = CompactDatabaseFile(state.DatabasePath, CompactionTargetPath(state), &failure, afterCopy);
    if (!compacted && error)
        *error = failure;
    if (!compacted && failure.number == kCompactNotADatabase)
        return false;
    return setConnection(state, reporter) && compacted;
}
