#pragma once

#include "base/result.h"

#include <QSet>
#include <QString>
#include <QStringList>

struct AppState;

// The folders of download runs that have not ended, kept in a small file of the data folder. A run
// writes its folder in before it makes anything there and takes it out when it ends, so a run that
// was killed leaves its folder listed; the next run (into any folder) or the next start then
// removes what it left there: its temporary files and its empty lock file, and nothing else.
class UnfinishedDownloads final
{
public:
    // No file (and nothing recorded) for an empty path.
    explicit UnfinishedDownloads(const QString &ledgerPath) : m_path(ledgerPath) {}
    // The ledger of the data folder in `state` (empty when there is no data folder).
    static QString ledgerOf(const AppState &state);

    QStringList folders() const;
    // Fails, with the reason, when the record could not be written.
    Result<void> add(const QString &folder);
    void remove(const QString &folder);
    // Removes the leftovers in every listed folder that is not in `inUse` and drops those folders
    // from the list (a folder that could not be cleaned stays listed). The folders cleaned.
    // With `keepResumable` (at start-up, where the run may be continued) the files of the photos
    // a run was cut off in stay, with their ETags; the next run into that folder goes on with them
    // or removes them.
    QStringList cleanUp(const QSet<QString> &inUse, bool keepResumable = false);

    // The lock file's name in a download folder.
    static QString lockName() { return QStringLiteral("000.sys"); }

private:
    Result<void> write(const QStringList &folders) const;

    QString m_path;
};
