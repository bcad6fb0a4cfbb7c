#include "provision.h"

#include "base/appstate.h"
#include "store/schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

namespace {

constexpr int kFileError = int(QFileDevice::CopyError);

bool fail(const QString &description, StoreError *error)
{
    if (error)
        *error = StoreError{kFileError, description, QStringLiteral("Kivra")};
    return false;
}

bool copyMissingResources(const QString &shareDir, const QString &target, StoreError *error)
{
    if (!QDir().mkpath(target))
        return fail(QStringLiteral("The folder %1 could not be created.").arg(target), error);
    QDirIterator it(shareDir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir source(shareDir);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString destination = target + source.relativeFilePath(entry.filePath());
        if (entry.isDir()) {
            if (!QDir().mkpath(destination))
                return fail(QStringLiteral("The folder %1 could not be created.").arg(destination), error);
            continue;
        }
        if (QFileInfo::exists(destination))
            continue;
        if (!QFile::copy(entry.filePath(), destination))
            return fail(QStringLiteral("The resource %1 could not be copied to %2.").arg(entry.filePath(), destination),
                        error);
    }
    return true;
}

} // namespace

bool CreateDatabaseFile(const QString &path, StoreError *error)
{
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("The file %1 exists already.").arg(path), error);
    const QString connection = QStringLiteral("provision-") + path;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        QString why;
        if (!db.open())
            why = db.lastError().text();
        else if (!Schema::create(db, &why))
            why = QStringLiteral("The database %1 could not be created: %2").arg(path, why);
        else
            ok = true;
        db.close();
        if (!ok && error)
            *error = StoreError{1, why, QStringLiteral("SQLite")};
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        QFile::remove(path);
    return ok;
}

bool ProvisionDataFolder(const AppState &state, const QString &shareDir, StoreError *error, bool *created)
{
    if (created)
        *created = false;
    const QString dataDir = state.DataFolder + QStringLiteral("Data/");
    if (QFileInfo::exists(dataDir))
        return true;
    if (!copyMissingResources(shareDir, state.ResourcesFolder, error))
        return false;
    for (const QString &folder : {state.OfflineFolder, state.DataFolder + QStringLiteral("HTMLText/")}) {
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("The folder %1 could not be created.").arg(folder), error);
    }
    // Built beside, then renamed into place in one step.
    const QString staging = state.DataFolder + QStringLiteral("Data.new/");
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging))
        return fail(QStringLiteral("The folder %1 could not be created.").arg(staging), error);
    const QString fileName = QFileInfo(state.DatabasePath).fileName();
    if (!CreateDatabaseFile(staging + fileName, error)) {
        QDir(staging).removeRecursively();
        return false;
    }
    if (!QDir().rename(staging, dataDir)) {
        QDir(staging).removeRecursively();
        return fail(QStringLiteral("The folder %1 could not be renamed to %2.").arg(staging, dataDir), error);
    }
    if (created)
        *created = true;
    return true;
}
