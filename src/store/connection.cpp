#include "connection.h"

#include "base/appstate.h"
#include "base/errorreport.h"
#include "base/eventbudget.h"
#include "store/schema.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// SQLite result codes used for the failures we detect before SQLite does.
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;

const QString kSource = QStringLiteral("SQLite");

Failure fromSql(const QSqlError &sqlError, const QString &what)
{
    bool ok = false;
    // The driver gives the native code as text; when that text is not a number, the failure
    // carries 1.
    const int code = sqlError.nativeErrorCode().toInt(&ok);
    return Failure{what + QStringLiteral(": ") + sqlError.text(), ok ? code : 1, kSource};
}

Failure failWith(int number, const QString &description)
{
    return Failure{description, number, kSource};
}

Result<void> configureAndCheck(QSqlDatabase &db, const QString &path)
{
    QSqlQuery query(db);
    // The first read of the header: "file is not a database" shows up here.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return fromSql(query.lastError(), QStringLiteral("The database %1 cannot be read").arg(path));
    const int version = query.value(0).toInt();
    query.finish();

    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return fromSql(query.lastError(), QStringLiteral("The database %1 cannot be read").arg(path));
    QStringList present;
    while (query.next())
        present << query.value(0).toString().toLower();
    query.finish();
    for (const QString &table : Schema::requiredTables()) {
        if (!present.contains(table.toLower()))
            return failWith(
                kSqliteNotADatabase,
                QStringLiteral("The database %1 is empty or damaged: the table %2 is missing.").arg(path, table));
    }
    // The tables are checked before the version, so a file lacking tables is reported as empty or
    // damaged whatever its version.
    if (version > Schema::kVersion)
        return failWith(
            kSqliteNotADatabase,
            QStringLiteral("The database %1 was made by a newer version of Kivra (schema %2).").arg(path).arg(version));

    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !query.next())
        return fromSql(query.lastError(), QStringLiteral("The database %1 cannot be opened for writing").arg(path));
    if (query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return failWith(kSqliteReadOnly, QStringLiteral("The database %1 cannot be opened for writing.").arg(path));
    query.finish();
    for (const char *pragma : {"PRAGMA synchronous = NORMAL", "PRAGMA foreign_keys = OFF"}) {
        if (!query.exec(QString::fromLatin1(pragma)))
            return fromSql(query.lastError(), QStringLiteral("The database %1 cannot be configured").arg(path));
    }
    // A read-only file or folder only shows when something is written: try it now, not in the
    // middle of the user's first update.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fromSql(query.lastError(), QStringLiteral("The database %1 cannot be written").arg(path));
    // Rewrites the version it has, then takes that back.
    const bool wrote = query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    // The error is saved first, because the ROLLBACK's exec replaces lastError.
    const QSqlError writeError = query.lastError();
    // Rolled back whether or not the write worked, so the probe never changes the file and never
    // leaves a transaction open.
    query.exec(QStringLiteral("ROLLBACK"));
    if (!wrote)
        return fromSql(writeError, QStringLiteral("The database %1 cannot be written").arg(path));

    // Migration runs only after the write probe, so it starts on a file already shown to be
    // writable.
    if (Result<void> upgraded = Schema::migrate(db); !upgraded) {
        Failure failure = upgraded.failure();
        failure.description = QStringLiteral("The database %1 cannot be opened: %2").arg(path, failure.description);
        return failure;
    }
    return {};
}

} // namespace

QSqlDatabase AppDatabase()
{
    return QSqlDatabase::database(kAppDatabase, false);
}

Result<void> OpenDatabase(const QString &path, const QString &connectionName)
{
    // Closing and removing an existing connection of this name lets a reopen start from a fresh
    // connection.
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
    const QFileInfo info(path);
    if (!info.isFile())
        return failWith(kSqliteCantOpen, QStringLiteral("The database file %1 does not exist.").arg(path));
    // Checked on the mode bits as well, because the superuser may write any file.
    if (!info.isWritable()
        || !(info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)))
        return failWith(kSqliteReadOnly, QStringLiteral("The database file %1 is read-only.").arg(path));

    Result<void> opened;
    {
        // The inner block destroys this local handle before removeDatabase, which expects no live
        // handle to the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        // SQLite waits up to 5000 ms on a locked file before it reports the file as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        opened = db.open() ? configureAndCheck(db, path)
                           : fromSql(db.lastError(), QStringLiteral("The database %1 cannot be opened").arg(path));
        if (!opened)
            db.close();
    }
    if (!opened)
        QSqlDatabase::removeDatabase(connectionName);
    return opened;
}

bool setConnection(const AppState &state, ErrorReporter &reporter)
{
    const Result<void> opened = OpenDatabase(state.DatabasePath, kAppDatabase);
    RunPendingEvents();
    if (!opened)
        reporter.ReportError(QStringLiteral("Mod Main"), QStringLiteral("modGeneric"), QStringLiteral("setConnection"),
                             opened.failure().number, opened.failure().description, opened.failure().source);
    return opened.ok();
}
