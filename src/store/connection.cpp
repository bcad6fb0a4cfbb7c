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

bool fromSql(const QSqlError &sqlError, const QString &what, StoreError *error)
{
    if (error) {
        bool ok = false;
        const int code = sqlError.nativeErrorCode().toInt(&ok);
        error->number = ok ? code : 1;
        error->description = what + QStringLiteral(": ") + sqlError.text();
        error->source = kSource;
    }
    return false;
}

bool failWith(int number, const QString &description, StoreError *error)
{
    if (error)
        *error = StoreError{number, description, kSource};
    return false;
}

bool configureAndCheck(QSqlDatabase &db, const QString &path, StoreError *error)
{
    QSqlQuery query(db);
    // The first read of the header: "file is not a database" shows up here.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return fromSql(query.lastError(), QStringLiteral("The database %1 cannot be read").arg(path), error);
    const int version = query.value(0).toInt();
    query.finish();

    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return fromSql(query.lastError(), QStringLiteral("The database %1 cannot be read").arg(path), error);
    QStringList present;
    while (query.next())
        present << query.value(0).toString().toLower();
    query.finish();
    for (const QString &table : Schema::requiredTables()) {
        if (!present.contains(table.toLower()))
            return failWith(
                kSqliteNotADatabase,
                QStringLiteral("The database %1 is empty or damaged: the table %2 is missing.").arg(path, table),
                error);
    }
    if (version > Schema::kVersion)
        return failWith(
            kSqliteNotADatabase,
            QStringLiteral("The database %1 was made by a newer version of Kivra (schema %2).").arg(path).arg(version),
            error);

    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !query.next())
        return fromSql(query.lastError(), QStringLiteral("The database %1 cannot be opened for writing").arg(path),
                       error);
    if (query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return failWith(kSqliteReadOnly, QStringLiteral("The database %1 cannot be opened for writing.").arg(path),
                        error);
    query.finish();
    for (const char *pragma : {"PRAGMA synchronous = NORMAL", "PRAGMA foreign_keys = OFF"}) {
        if (!query.exec(QString::fromLatin1(pragma)))
            return fromSql(query.lastError(), QStringLiteral("The database %1 cannot be configured").arg(path), error);
    }
    // A read-only file or folder only shows when something is written: try it now, not in the
    // middle of the user's first update.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fromSql(query.lastError(), QStringLiteral("The database %1 cannot be written").arg(path), error);
    // Rewrites the version it has, then takes that back.
    const bool wrote = query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    const QSqlError writeError = query.lastError();
    query.exec(QStringLiteral("ROLLBACK"));
    if (!wrote)
        return fromSql(writeError, QStringLiteral("The database %1 cannot be written").arg(path), error);

    StoreError upgradeError;
    if (!Schema::migrate(db, &upgradeError)) {
        if (error) {
            *error = upgradeError;
            error->description =
                QStringLiteral("The database %1 cannot be opened: %2").arg(path, upgradeError.description);
        }
        return false;
    }
    return true;
}

} // namespace

QSqlDatabase AppDatabase()
{
    return QSqlDatabase::database(kAppDatabase, false);
}

bool OpenDatabase(const QString &path, const QString &connectionName, StoreError *error)
{
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
    const QFileInfo info(path);
    if (!info.isFile())
        return failWith(kSqliteCantOpen, QStringLiteral("The database file %1 does not exist.").arg(path), error);
    // Checked on the mode bits as well, because the superuser may write any file.
    if (!info.isWritable()
        || !(info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)))
        return failWith(kSqliteReadOnly, QStringLiteral("The database file %1 is read-only.").arg(path), error);

    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            fromSql(db.lastError(), QStringLiteral("The database %1 cannot be opened").arg(path), error);
        else
            opened = configureAndCheck(db, path, error);
        if (!opened)
            db.close();
    }
    if (!opened)
        QSqlDatabase::removeDatabase(connectionName);
    return opened;
}

bool setConnection(const AppState &state, ErrorReporter &reporter)
{
    StoreError error;
    const bool ok = OpenDatabase(state.DatabasePath, kAppDatabase, &error);
    RunPendingEvents();
    if (!ok)
        reporter.ReportError(QStringLiteral("Mod Main"), QStringLiteral("modGeneric"), QStringLiteral("setConnection"),
                             error.number, error.description, error.source);
    return ok;
}
