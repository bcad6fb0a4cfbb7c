#pragma once

#include "base/result.h"
#include "client/archiveplan.h"
#include "client/downloadlimits.h"
#include "client/downloadqueue.h"
#include "client/signinagain.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace Fql {
class Record;
}

// The photos of an album photo-list answer as the download queue takes them.
QList<PhotoSource> PhotoSourcesOf(const QList<Fql::Record> &photos);

// How a download run ended, as its closing message tells it: the first line says how it ended
// ("Done!" when every photo arrived), then how many photos are in which folder and, for a run that
// was stopped or lost photos, that the error log names the ones missing.
struct DownloadEnding
{
    enum class Kind { Done, Stopped, WithErrors };
    Kind kind = Kind::Done;
    QString text;
};
DownloadEnding DescribeDownloadEnd(const DownloadCounts &counts, const QString &folder, bool folderExists,
                                   const QString &errorLog);

// "n new, n already present, n changed, n failed." after two line breaks, for a run that kept the
// ledger; empty otherwise.
QString LedgerCountsText(const DownloadCounts &counts);

// The log text naming the photos a stopped run did not fetch; empty when it fetched them all.
QString StoppedRunLogText(const DownloadCounts &counts, const QString &albumId, const QString &folder);

// One album downloaded into a folder: the lock file "000.sys" held open in the folder while the
// photos are fetched (through the download queue) and removed when the run ends, whatever ends it.
// Runs of this process into one folder share the lock; a non-empty "000.sys" is not ours and is
// left alone. The folder is listed in `ledger` (UnfinishedDownloads) while the run goes, and a
// start first cleans what killed runs left in the folders listed there.
class AlbumDownloadRun final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlbumDownloadRun)

public:
    AlbumDownloadRun(const QString &folder, const DownloadLimits &limits, const QString &ledger, QObject *parent);
    ~AlbumDownloadRun() override;

    // Cleans what killed runs left in the folders `ledger` lists, except where a run of this
    // process is going. The folders cleaned.
    // `keepResumable`: see UnfinishedDownloads::cleanUp.
    static QStringList cleanUpLeftovers(const QString &ledger, bool keepResumable = false);

    // Keeps the ledger of saved photos in `db` for album `albumId`: photos saved in the folder before
    // and still there as written are not fetched again, each photo saved is recorded with its hash,
    // and the counts say how many were new, already present and changed. Before start(). The files are
    // hashed on worker threads, so that the windows keep painting; rows are recorded in the order the
    // photos were saved, and `finished` follows the last of them.
    void keepLedger(const QString &albumId, const QSqlDatabase &db);
    // Records the run in the ledger's database (tblDownloadRuns) when it starts, and marks it finished
    // when it ends, whichever way; a run the program did not live to finish stays unfinished and is
    // offered on the next start. `chosenFolder` is the folder the user chose, `objectIds` the photos
    // asked for (empty: the whole album). After keepLedger(), before start().
    void recordRun(const QString &chosenFolder, const QStringList &objectIds);

    // Fails (with the reason) when the lock file cannot be made: nothing was fetched and
    // `finished` does not follow. Otherwise `finished` always follows, never from inside start().
    Result<void> start(const QList<PhotoSource> &photos);
    // See DownloadQueue::setBeforeName; the index is the photo's position in start()'s list.
    void setBeforeName(std::function<void(int index, const QString &path)> hook);
    // When the service refuses the access token mid-run, the run waits for the photos in flight,
    // then calls `signIn`: after a sign-in it goes on with the photos not yet saved, otherwise it
    // ends as stopped (DownloadCounts::signInCancelled). Without it such a run ends the same way.
    // Before start().
    void setSignInAgain(SignInAgainCall signIn) { m_signInAgain = std::move(signIn); }
    // Asks no further photo; the ones in flight end without leaving a partial file.
    void cancel();
    bool isRunning() const;
    QString lockPath() const;

signals:
    void fileFinished(const QString &fileName, bool ok, const QString &reason);
    void finished(const DownloadCounts &counts);
    // The run waits for the user to sign in again (emitted before the sign-in is asked).
    void waitingForSignIn();

private:
    void signInNeeded();
    void releaseLock();
    void startPlanned(const ArchivePlan &plan, const QList<DownloadItem> &items);
    void record(int index, const QString &savedName);
    void recordHashed();
    void finishWhenRecorded();

    QString m_folder;
    QString m_key; // the folder's absolute path while the run holds it
    QString m_ledger;
    DownloadQueue *m_queue = nullptr;
    // With a ledger: the album, the photos asked for, which of them the queue fetches (by its
    // index) and in which state each was.
    bool m_keepLedger = false;
    QString m_albumId;
    QSqlDatabase m_db;
    QList<PhotoSource> m_photos;
    QList<int> m_fetched;
    QList<ArchiveState> m_states;
    int m_changedSaved = 0;
    // The folder's files are being compared with the ledger; cancel() meanwhile stops the queue as
    // soon as it starts.
    bool m_planning = false;
    bool m_cancelWhenPlanned = false;
    // Saved photos being hashed, in the order they were saved; the queue's counts once it ended.
    struct Hashing
    {
        int photoIndex = 0;
        QString folderKey;
        QString path;
        QString savedName;
        QFuture<Result<FileDigest>> digest;
    };
    std::deque<Hashing> m_hashing;
    std::optional<DownloadCounts> m_ended;
    bool m_recordRun = false;
    QString m_chosenFolder;
    QStringList m_runObjectIds;
    qint64 m_runId = 0;
    SignInAgainCall m_signInAgain;
    QString m_signInProblem;
};
