#pragma once

#include "base/result.h"
#include "store/connection.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// One download run as it started: what it fetches and where, so that a run the program did not
// live to finish can be offered again on the next start.
struct DownloadRunRow
{
    qint64 id = 0;
    QString albumId;
    // The folder the user chose (an album's own folder, when that option is on, lies below it).
    QString folder;
    QStringList objectIds; // the photos asked for; empty for the whole album
    qint64 startedAt = 0;  // seconds since 1970
};

// tblDownloadRuns: download runs, each marked finished when it ended, however it ended (done,
// stopped by the user, or the sign-in given up). A row left unfinished is a run the program was
// killed or closed in.
class DownloadRunsTable final
{
public:
    explicit DownloadRunsTable(const QSqlDatabase &db = AppDatabase());

    // Records a run that starts now; its row id.
    Result<qint64> begin(const DownloadRunRow &run);
    Result<void> finish(qint64 id);
    // The newest run not marked finished, if there is one (one indexed query).
    Result<std::optional<DownloadRunRow>> lastUnfinished();
    // Marks every run finished: the user declined to continue.
    Result<void> finishAll();

private:
    QSqlDatabase m_db;
};
