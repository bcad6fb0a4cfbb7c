#include "provision.h"

#include "base/appstate.h"
#include "store/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>

#include <filesystem>
#include <system_error>

namespace {

constexpr int kFileError = int(QFileDevice::CopyError);

Failure fail(const QString &description)
{
    return Failure{description, kFileError, QStringLiteral("Kivra")};
}

// The record of what was copied: one line per resource, the SHA-256 of the installed content as it
// was copied, a space, the path inside the Resources folder. Kept beside the copies.
const QString kRecordName = QStringLiteral(".installed-resources");

// Copies written by versions that kept no record: a file with one of these contents is an
// untouched copy of an earlier installed version, not the user's.
const QHash<QString, QSet<QByteArray>> &earlierInstalledCopies()
{
    static const QHash<QString, QSet<QByteArray>> copies{
        {QStringLiteral("DizeZora.css"),
         {"24385254f155e34fb7882cfceec902011729952cc860082da2bdcea8977af78d",
          "90b7fb9b045f2f9bcb5e9d7aad757379f581edb61f119fa6d791ee89c0410a95",
          "a1946d4ff3b99d6358dbd30a2bcb45abdd33dca9626f2c1689f21f3aa3ea0f2d",
          "c6fdf64553075ee29094bbf054492679907da04b02edb2587badca87155a2b3b"}},
        {QStringLiteral("Actions.bmp"), {"d00251005a88affb49b2b65761772bad84c685ddfe247d40a7299bc062b6b803"}},
        {QStringLiteral("kivra.svg"), {"f13c463e7cd1dca7f54af1f85b738d13a32127d450d53589daf4e26a09b568b2"}},
        {QStringLiteral("splash.png"), {"eb7982a344ab9162676d21b12020a39d85c070ea72b1f0184e643970aa729f83"}},
    };
    return copies;
}

// The hex SHA-256 of a file's content; empty when it cannot be read.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

QHash<QString, QByteArray> readRecord(const QString &path)
{
    QHash<QString, QByteArray> record;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return record;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        const qsizetype space = line.indexOf(' ');
        if (space == 64)
            record.insert(QString::fromUtf8(line.mid(space + 1)), line.left(space));
    }
    return record;
}

Result<void> writeRecord(const QString &path, const QHash<QString, QByteArray> &record)
{
    QStringList names = record.keys();
    names.sort();
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        for (const QString &name : std::as_const(names))
            file.write(record.value(name) + ' ' + name.toUtf8() + '\n');
        if (file.commit())
            return {};
    }
    return fail(QStringLiteral("The file %1 could not be written: %2").arg(path, file.errorString()));
}

// Puts the installed file in place of the copy in one step, so a failure leaves the old copy.
Result<void> replaceCopy(const QString &installed, const QString &destination)
{
    const QString staging = destination + QStringLiteral(".new");
    QFile::remove(staging);
    std::error_code failure;
    if (QFile::copy(installed, staging)) {
        std::filesystem::rename(QFile::encodeName(staging).toStdString(), QFile::encodeName(destination).toStdString(),
                                failure);
        if (!failure)
            return {};
    }
    QFile::remove(staging);
    return fail(QStringLiteral("The resource %1 could not be copied to %2.").arg(installed, destination));
}

// Brings ResourcesFolder up to the installed resources of `shareDir`. A resource not there yet is
// copied; a copy still as it was installed (its content hash is the recorded one, or, without a
// record, that of an earlier installed version) is replaced when the installed content differs; a
// file the user changed, one that was there before the program copied anything (an endpoints.ini
// placed beforehand), and a copy the user deleted are left alone. The hash of each copy is recorded.
Result<void> refreshResources(const QString &shareDir, const QString &target)
{
    if (!QDir().mkpath(target))
        return fail(QStringLiteral("The folder %1 could not be created.").arg(target));
    const QString recordPath = target + kRecordName;
    QHash<QString, QByteArray> record = readRecord(recordPath);
    const QHash<QString, QByteArray> before = record;
    QDirIterator it(shareDir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir source(shareDir);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString name = source.relativeFilePath(entry.filePath());
        const QString destination = target + name;
        if (entry.isDir()) {
            if (!QDir().mkpath(destination))
                return fail(QStringLiteral("The folder %1 could not be created.").arg(destination));
            continue;
        }
        if (name == kRecordName)
            continue;
        const QByteArray installed = fileHash(entry.filePath());
        if (installed.isEmpty())
            return fail(QStringLiteral("The resource %1 could not be read.").arg(entry.filePath()));
        const QFileInfo copy(destination);
        const auto recorded = record.constFind(name);
        if (!copy.exists() && !copy.isSymLink()) {
            if (recorded != record.cend())
                continue; // the user deleted it
            if (!QFile::copy(entry.filePath(), destination))
                return fail(
                    QStringLiteral("The resource %1 could not be copied to %2.").arg(entry.filePath(), destination));
            record.insert(name, installed);
            continue;
        }
        if (!copy.isFile() || copy.isSymLink())
            continue; // not a copy of ours
        const QByteArray current = fileHash(destination);
        if (current == installed) {
            record.insert(name, installed);
            continue;
        }
        const bool untouched =
            recorded != record.cend() ? current == *recorded : earlierInstalledCopies().value(name).contains(current);
        if (!untouched)
            continue; // the user's own version
        if (Result<void> replaced = replaceCopy(entry.filePath(), destination); !replaced)
            return replaced;
        record.insert(name, installed);
    }
    if (record == before)
        return {};
    return writeRecord(recordPath, record);
}

} // namespace

Result<void> CreateDatabaseFile(const QString &path)
{
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("The file %1 exists already.").arg(path));
    const QString connection = QStringLiteral("provision-") + path;
    Result<void> made;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            made = Failure{db.lastError().text(), 1, QStringLiteral("SQLite")};
        } else if (Result<void> created = Schema::create(db); !created) {
            made = Failure{QStringLiteral("The database %1 could not be created: %2").arg(path, created.error()), 1,
                           QStringLiteral("SQLite")};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!made)
        QFile::remove(path);
    return made;
}

Result<bool> ProvisionDataFolder(const AppState &state, const QString &shareDir)
{
    const QString dataDir = state.DataFolder + QStringLiteral("Data/");
    const bool exists = QFileInfo::exists(dataDir);
    if (Result<void> refreshed = refreshResources(shareDir, state.ResourcesFolder); !refreshed)
        return refreshed.failure();
    if (exists)
        return false;
    for (const QString &folder : {state.OfflineFolder, state.DataFolder + QStringLiteral("HTMLText/")}) {
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("The folder %1 could not be created.").arg(folder));
    }
    // Built beside, then renamed into place in one step.
    const QString staging = state.DataFolder + QStringLiteral("Data.new/");
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging))
        return fail(QStringLiteral("The folder %1 could not be created.").arg(staging));
    const QString fileName = QFileInfo(state.DatabasePath).fileName();
    if (Result<void> made = CreateDatabaseFile(staging + fileName); !made) {
        QDir(staging).removeRecursively();
        return made.failure();
    }
    if (!QDir().rename(staging, dataDir)) {
        QDir(staging).removeRecursively();
        return fail(QStringLiteral("The folder %1 could not be renamed to %2.").arg(staging, dataDir));
    }
    return true;
}
