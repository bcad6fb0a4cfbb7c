#pragma once

#include "base/result.h"
#include "store/savedphotostable.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The saved photos of one album checked against the ledger: each file read again and hashed.
struct ArchiveCheck
{
    int intact = 0;
    QList<SavedPhoto> missing; // gone, or no longer a plain file
    QList<SavedPhoto> damaged; // other bytes than were saved (edited or broken)
    bool allIntact() const { return missing.isEmpty() && damaged.isEmpty(); }
    // The folders holding a missing or damaged photo, in the ledger's order.
    QStringList foldersToFetch() const;
};
Result<ArchiveCheck> VerifyAlbumArchive(const QString &albumId, const QSqlDatabase &db);
// The files of ledger rows read again and hashed; no database, so a worker thread can do it.
ArchiveCheck CheckSavedPhotos(const QList<SavedPhoto> &rows);

// What the check found, for a message: the counts and the first few file names; for a check with
// something to fetch again it ends with the question "Fetch them again?".
QString DescribeArchiveCheck(const ArchiveCheck &check);
