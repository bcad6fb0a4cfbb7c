/*
 * Decides which photos of an album are already saved intact in a folder, by comparing the
 * service's photo list with the saved-photo rows and the files on disk. PlanArchive marks a photo
 * Changed when its source address differs from its row. A photo whose row matches is marked
 * Present when its file, hashed on a dedicated pool, still has the recorded size and SHA-256
 * digest. Every other photo is New.
 */
#include "client/archiveplan.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

Result<FileDigest> DigestOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("Could not read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString())};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The whole file is read through the hash; a read error partway through gives the same failure
    // text.
    if (!hash.addData(&file))
        return Failure{QStringLiteral("Could not read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString())};
    // Lower-case hex SHA-256, the form compared with the saved rows.
    return FileDigest{file.size(), QString::fromLatin1(hash.result().toHex())};
}

QString LedgerFolderKey(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

SavedFileState CheckSavedFile(const SavedPhoto &photo)
{
    const QFileInfo info(QDir(photo.folder).filePath(photo.fileName));
    // A symbolic link counts as missing, so it is fetched again rather than taken as the saved
    // copy.
    if (!info.exists() || info.isSymLink() || !info.isFile())
        return SavedFileState::Missing;
    // A size mismatch settles it without hashing.
    if (info.size() != photo.size)
        return SavedFileState::Damaged;
    const Result<FileDigest> digest = DigestOfFile(info.filePath());
    if (!digest)
        return SavedFileState::Missing; // unreadable: it has to come again
    return digest->sha256 == photo.sha256 ? SavedFileState::Intact : SavedFileState::Damaged;
}

ArchivePlan PlanArchive(const QString &folder, const QList<PhotoSource> &photos, const QList<SavedPhoto> &recorded)
{
    QHash<QString, const SavedPhoto *> byObject;
    // With duplicate object ids the last row wins.
    for (const SavedPhoto &row : recorded)
        byObject.insert(row.objectId, &row);
    ArchivePlan plan;
    plan.states.reserve(photos.size());
    QList<SavedPhoto> toCheck; // the saved copies of photos the service still lists as they were
    QList<qsizetype> checkedPhoto;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        const PhotoSource &photo = photos.at(i);
        // A photo without an object id never matches a row and stays New.
        const SavedPhoto *row = photo.objectId.isEmpty() ? nullptr : byObject.value(photo.objectId);
        ArchiveState state = ArchiveState::New;
        if (row && row->source != photo.srcBig) {
            state = ArchiveState::Changed;
        } else if (row) {
            SavedPhoto here = *row;
            here.folder = folder;
            toCheck.append(here);
            checkedPhoto.append(i);
        }
        plan.states.append(state);
    }
    // Reading and hashing the files is most of the work: every core but one takes a share; the
    // one left keeps the windows painting.
    static QThreadPool hashing;
    // At least one thread, even on a single-core machine.
    hashing.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    const QList<SavedFileState> checked =
        QtConcurrent::blockingMapped<QList<SavedFileState>>(&hashing, toCheck, CheckSavedFile);
    for (qsizetype k = 0; k < checked.size(); ++k) {
        if (checked.at(k) == SavedFileState::Intact) {
            // Damaged or missing copies stay New and are fetched again.
            plan.states[checkedPhoto.at(k)] = ArchiveState::Present;
            ++plan.present;
        }
    }
    return plan;
}
