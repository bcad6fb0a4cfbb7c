#pragma once

#include "base/result.h"
#include "client/downloadqueue.h"
#include "store/savedphotostable.h"

#include <QList>
#include <QString>

// A file's length and content hash as read back from the disk.
struct FileDigest
{
    qint64 size = 0;
    QString sha256; // lower-case hex
};
Result<FileDigest> DigestOfFile(const QString &path);

// What a second download does with one photo of the album, by the ledger and the folder.
enum class ArchiveState {
    New,     // not saved here before, or its saved copy was deleted or edited since: fetched
    Present, // its saved copy is in the folder as it was written: not fetched
    Changed, // the service now lists another version of it: fetched, the saved copy stays
};

struct ArchivePlan
{
    QList<ArchiveState> states; // one per photo, in the order of the list
    int present = 0;
};

// Compares the service's photo list with the ledger's rows of this album and folder and with the
// files on disk. Photos without an object id are always fetched. The files are hashed on threads
// of their own, every core but one.
ArchivePlan PlanArchive(const QString &folder, const QList<PhotoSource> &photos, const QList<SavedPhoto> &recorded);

// A ledger row's file as it is on disk now.
enum class SavedFileState { Intact, Missing, Damaged };
SavedFileState CheckSavedFile(const SavedPhoto &photo);

// The ledger's key for a folder: absolute and clean.
QString LedgerFolderKey(const QString &folder);
