/*
 * Checks an album's saved photos against the ledger and turns the outcome into a message.
 * VerifyAlbumArchive reads the album's rows and hands them to CheckSavedPhotos, which sorts each
 * row by CheckSavedFile into the intact count or the missing and damaged lists.
 * DescribeArchiveCheck builds the text from those counts and lists, and foldersToFetch gathers the
 * folders to download again.
 */
#include "client/archiveverify.h"

#include "client/archiveplan.h"

#include <QDir>

QStringList ArchiveCheck::foldersToFetch() const
{
    QStringList folders;
    // Missing rows are walked first, then damaged ones, and contains() drops repeats, so each
    // folder appears once at its first place: missing in A and B, damaged in A, gives A, B.
    for (const QList<SavedPhoto> *list : {&missing, &damaged}) {
        for (const SavedPhoto &photo : *list)
            if (!folders.contains(photo.folder))
                folders.append(photo.folder);
    }
    return folders;
}

Result<ArchiveCheck> VerifyAlbumArchive(const QString &albumId, const QSqlDatabase &db)
{
    // A failed ledger read is passed on as the failure, and no file is checked.
    const Result<QList<SavedPhoto>> rows = SavedPhotosTable(db).ofAlbum(albumId);
    if (!rows)
        return rows.failure();
    return CheckSavedPhotos(*rows);
}

ArchiveCheck CheckSavedPhotos(const QList<SavedPhoto> &rows)
{
    ArchiveCheck check;
    for (const SavedPhoto &row : rows) {
        switch (CheckSavedFile(row)) {
        case SavedFileState::Intact:
            ++check.intact;
            break;
        case SavedFileState::Missing:
            check.missing.append(row);
            break;
        case SavedFileState::Damaged:
            check.damaged.append(row);
            break;
        }
    }
    return check;
}

namespace {

constexpr int kNamesShown = 10;

QString namesOf(const QList<SavedPhoto> &photos)
{
    QStringList names;
    // At most kNamesShown lines; with 13 photos that is ten paths and then "  and 3 more".
    for (qsizetype i = 0; i < photos.size() && i < kNamesShown; ++i)
        names << QStringLiteral("  ")
                     + QDir::toNativeSeparators(QDir(photos.at(i).folder).filePath(photos.at(i).fileName));
    if (photos.size() > kNamesShown)
        names << QStringLiteral("  and %1 more").arg(photos.size() - kNamesShown);
    return names.join(u'\n');
}

} // namespace

QString DescribeArchiveCheck(const ArchiveCheck &check)
{
    // The total is the sum of the three outcomes: 5 intact, 1 missing and 2 damaged give 8.
    const int saved = int(check.intact + check.missing.size() + check.damaged.size());
    // Nothing to fetch again, so this text ends without the question; a single photo gets the
    // singular wording.
    if (check.allIntact())
        return saved == 1 ? QStringLiteral("The saved photo of this album is in place and unchanged.")
                          : QStringLiteral("All %1 saved photos of this album are in place and unchanged.").arg(saved);
    QString text = QStringLiteral("Of %1 saved photos of this album, %2 are in place, %3 missing and %4 changed "
                                  "since they were saved.")
                       .arg(saved)
                       .arg(check.intact)
                       .arg(check.missing.size())
                       .arg(check.damaged.size());
    if (!check.missing.isEmpty())
        text += QStringLiteral("\n\nMissing:\n") + namesOf(check.missing);
    if (!check.damaged.isEmpty())
        text += QStringLiteral("\n\nChanged (they stay; a new copy is saved beside them):\n") + namesOf(check.damaged);
    return text + QStringLiteral("\n\nFetch them again?");
}
