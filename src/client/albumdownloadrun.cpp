/*
 * Runs one album download into a folder and builds the texts that describe how it ended. A start
 * claims the folder in a process-wide table: it lists the folder in the unfinished-downloads
 * ledger and makes the lock file, unless a foreign file already has that name. It then starts the
 * queue at once or, when a saved-photos ledger is kept, first plans on a worker which photos are
 * already present and queues only the rest. Each photo the queue saves is hashed on a worker and
 * recorded in save order. The queue's end releases the folder and marks the run finished, and
 * `finished` waits for the last hash; keepLedger and recordRun must come before start.
 */
#include "client/albumdownloadrun.h"

#include "client/archiveplan.h"
#include "client/fql.h"
#include "client/unfinisheddownloads.h"
#include "store/downloadrunstable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <utility>

namespace {

// The folders runs of this process are downloading into (one user-interface thread), with the
// lock file the first of them made; none when a file of that name was there and not ours.
struct FolderInUse
{
    // How many runs of this process hold the folder; releaseLock drops the entry and its lock when
    // this falls to zero.
    int runs = 0;
    // Shared so every copy of the entry refers to one open file; null when a foreign file of the
    // lock's name was left alone.
    std::shared_ptr<QFile> lock;
};

// Made on first use and shared by every run in the process, keyed by the folder's cleaned absolute
// path.
QHash<QString, FolderInUse> &foldersInUse()
{
    static QHash<QString, FolderInUse> folders;
    return folders;
}

// The folders some run of this process holds, passed to the ledger clean-up so it passes over
// them.
QSet<QString> liveFolders()
{
    const QList<QString> keys = foldersInUse().keys();
    return QSet<QString>(keys.begin(), keys.end());
}

} // namespace

// Keeps the answer's order, so a source's position is the index the queue, the hook and the ledger
// use later; a missing or non-numeric "created" becomes zero.
QList<PhotoSource> PhotoSourcesOf(const QList<Fql::Record> &photos)
{
    QList<PhotoSource> sources;
    sources.reserve(photos.size());
    for (const Fql::Record &photo : photos)
        sources.append({photo.text(u"src_big"), photo.text(u"object_id"), photo.text(u"created").toLongLong()});
    return sources;
}

// The cases are tried in order: a vanished folder, an unfinished sign-in, a cancel, failures, then
// success. For example, total 10, saved 7 and cancelled 2 gives Stopped, "7 of 10 photos were
// saved", with 3 in the log.
DownloadEnding DescribeDownloadEnd(const DownloadCounts &counts, const QString &folder, bool folderExists,
                                   const QString &errorLog)
{
    const QString where = QDir::toNativeSeparators(folder);
    const QString log = QDir::toNativeSeparators(errorLog);
    if (!folderExists)
        return {DownloadEnding::Kind::WithErrors,
                QStringLiteral("Activity completed, but with errors.\n\nThe folder %1 is no longer there.").arg(where)};
    // Failed and cancelled photos are counted together here.
    const int missing = counts.total - counts.saved;
    // Only a single photo out of a single photo gets its own sentence; 1 saved of several still
    // uses the "n of m" form.
    const QString saved =
        counts.saved == 1 && counts.total == 1
            ? QStringLiteral("The photo was saved in:\n%1").arg(where)
            : QStringLiteral("%1 of %2 photos were saved in:\n%3").arg(counts.saved).arg(counts.total).arg(where);
    if (counts.signInCancelled) {
        // A reason, when there is one, goes in its own paragraph after the first sentence.
        const QString why = counts.signInProblem.isEmpty() ? QString() : QStringLiteral("\n\n") + counts.signInProblem;
        return {DownloadEnding::Kind::Stopped,
                QStringLiteral("The download was stopped: the service asked to sign in again, and the sign-in was "
                               "not completed.%1\n\n%2\n\nThe error log lists the %3 not saved:\n%4")
                        .arg(why, saved)
                        .arg(missing)
                        .arg(log)
                    + LedgerCountsText(counts)};
    }
    if (counts.cancelled > 0)
        return {DownloadEnding::Kind::Stopped,
                QStringLiteral("The download was stopped.\n\n%1\n\nThe error log lists the %2 not saved:\n%3")
                        .arg(saved)
                        .arg(missing)
                        .arg(log)
                    + LedgerCountsText(counts)};
    if (counts.failed > 0)
        return {DownloadEnding::Kind::WithErrors,
                QStringLiteral(
                    "Activity completed, but with errors.\n\n%1\n\nThe error log lists the %2 not saved and why:\n%3")
                        .arg(saved)
                        .arg(missing)
                        .arg(log)
                    + LedgerCountsText(counts)};
    const QString all = counts.saved == 1
                            ? QStringLiteral("The photo was saved in:\n%1").arg(where)
                            : QStringLiteral("All %1 photos were saved in:\n%2").arg(counts.saved).arg(where);
    return {DownloadEnding::Kind::Done, QStringLiteral("Done!\n\n") + all + LedgerCountsText(counts)};
}

QString LedgerCountsText(const DownloadCounts &counts)
{
    // Only a run that kept the ledger has these counts, filled in by the queue's finished handler.
    if (!counts.archived)
        return {};
    // Present and changed photos are already part of saved, so the rest are new; saved 12, present
    // 5, changed 2 reports 5 new.
    const int fresh = counts.saved - counts.present - counts.changed;
    return QStringLiteral("\n\n%1 new, %2 already present, %3 changed, %4 failed.")
        .arg(fresh)
        .arg(counts.present)
        .arg(counts.changed)
        .arg(counts.failed);
}

QString StoppedRunLogText(const DownloadCounts &counts, const QString &albumId, const QString &folder)
{
    if (counts.cancelledNames.isEmpty())
        return {};
    return QStringLiteral("The download of album %1 into %2 was stopped; these %3 photos were not saved: %4")
        .arg(albumId, QDir::toNativeSeparators(folder))
        .arg(counts.cancelledNames.size())
        .arg(counts.cancelledNames.join(QStringLiteral(", ")));
}

// The queue is the run's child, made here so the connections below can be made at once.
AlbumDownloadRun::AlbumDownloadRun(const QString &folder, const DownloadLimits &limits, const QString &ledger,
                                   QObject *parent)
    : QObject(parent), m_folder(folder), m_ledger(ledger), m_queue(new DownloadQueue(folder, limits, this))
{
    connect(m_queue, &DownloadQueue::fileFinished, this,
            [this](int index, const QString &fileName, bool ok, const QString &reason) {
                // Only successful saves are recorded; the index is the queue's own, which record
                // maps back to the photo.
                if (ok && m_keepLedger)
                    record(index, fileName);
                emit fileFinished(fileName, ok, reason);
            });
    connect(m_queue, &DownloadQueue::signInNeeded, this, &AlbumDownloadRun::signInNeeded);
    connect(m_queue, &DownloadQueue::finished, this, [this](DownloadCounts counts) {
        // The folder is released as soon as the queue ends, before any pending hash is done.
        releaseLock();
        counts.signInProblem = m_signInProblem;
        if (m_runId > 0) {
            // std::exchange clears the id, so the run is marked finished only once.
            const Result<void> marked = DownloadRunsTable(m_db).finish(std::exchange(m_runId, 0));
            if (!marked)
                qWarning("The download run could not be marked finished; the next start offers it again: %s",
                         qUtf8Printable(marked.error()));
        }
        if (m_keepLedger) {
            // The photos already present count as saved: the closing message speaks of the album.
            const int present = int(m_photos.size() - m_fetched.size());
            counts.archived = true;
            counts.total += present;
            counts.saved += present;
            counts.present = present;
            counts.changed = m_changedSaved;
        }
        m_ended = counts;
        // Emits `finished` now, or later from recordHashed once the last hash is recorded.
        finishWhenRecorded();
    });
}

AlbumDownloadRun::~AlbumDownloadRun()
{
    // The queue goes first (it drops what is in flight), then the lock.
    delete m_queue;
    // Nulled so that signInNeeded and isRunning find no queue from here on.
    m_queue = nullptr;
    releaseLock();
}

QStringList AlbumDownloadRun::cleanUpLeftovers(const QString &ledger, bool keepResumable)
{
    return UnfinishedDownloads(ledger).cleanUp(liveFolders(), keepResumable);
}

QString AlbumDownloadRun::lockPath() const
{
    return QDir(m_folder).absoluteFilePath(UnfinishedDownloads::lockName());
}

Result<void> AlbumDownloadRun::start(const QList<PhotoSource> &photos)
{
    // Different spellings of one folder reduce to one key, and so to one entry and one lock.
    const QString key = QDir::cleanPath(QDir(m_folder).absolutePath());
    auto it = foldersInUse().find(key);
    // Only the first run into a folder cleans leftovers, lists the folder and makes the lock;
    // later runs only add to the count.
    if (it == foldersInUse().end()) {
        // This folder is not yet among the live ones, so leftovers in it are cleaned as well.
        cleanUpLeftovers(m_ledger);
        // Listed before anything is made there, so that a kill at any later point is cleaned up.
        UnfinishedDownloads ledger(m_ledger);
        if (const Result<void> listed = ledger.add(key);
            !listed) // the run goes on; only its clean-up after a kill is lost
            qWarning("%s", qUtf8Printable(listed.error()));
        FolderInUse use;
        const QFileInfo existing(lockPath());
        // An empty "000.sys" is a lock a killed run left (before runs were listed); any other file
        // of that name is someone else's and stays as it is.
        if (!existing.exists() || (existing.isFile() && !existing.isSymLink() && existing.size() == 0)) {
            auto lock = std::make_shared<QFile>(lockPath());
            // Truncate leaves the lock empty, which is what lets a later start take it over.
            if (!lock->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                // The listing is undone and no count is taken; m_key stays empty, so releaseLock
                // does nothing for this run.
                ledger.remove(key);
                return Failure{QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(lockPath()), lock->errorString())};
            }
            use.lock = std::move(lock);
        }
        // Inserted even without a lock, so the folder still counts as in use.
        it = foldersInUse().insert(key, use);
    }
    ++it->runs;
    m_key = key;
    QList<DownloadItem> items = PlanDownloads(photos);
    if (m_recordRun) {
        // Reached only after keepLedger, since recordRun copies m_keepLedger.
        const Result<qint64> begun = DownloadRunsTable(m_db).begin(
            {0, m_albumId, m_chosenFolder, m_runObjectIds, QDateTime::currentSecsSinceEpoch()});
        if (begun)
            m_runId = *begun;
        else // the photos come all the same; only a killed run would not be offered again
            qWarning("The download run could not be recorded: %s", qUtf8Printable(begun.error()));
    }
    if (m_keepLedger) {
        m_photos = photos;
        const Result<QList<SavedPhoto>> recorded = SavedPhotosTable(m_db).inFolder(key, m_albumId);
        if (!recorded)
            qWarning("The saved photos of album %s could not be read; every photo is fetched: %s",
                     qUtf8Printable(m_albumId), qUtf8Printable(recorded.error()));
        // Reading and hashing the files already there takes a while for a big album: a worker
        // does it, and the queue starts with what is left to fetch.
        m_planning = true;
        // A failed read gives an empty list, so every photo plans as New. The continuation runs on
        // this object's thread and holds its own copy of items.
        QtConcurrent::run(PlanArchive, key, photos, recorded.valueOr({}))
            .then(this, [this, items](const ArchivePlan &plan) { startPlanned(plan, items); });
        return {};
    }
    m_queue->start(items);
    return {};
}

void AlbumDownloadRun::startPlanned(const ArchivePlan &plan, const QList<DownloadItem> &items)
{
    m_planning = false;
    m_states = plan.states;
    QList<DownloadItem> wanted;
    // m_states is indexed by photo and m_fetched maps each queue index to a photo. States New,
    // Present, Changed give m_fetched 0, 2, so queue index 1 is photo 2.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (m_states.at(i) == ArchiveState::Present)
            continue;
        m_fetched.append(int(i));
        wanted.append(items.at(i));
    }
    m_queue->start(wanted);
    // A cancel asked for during planning is applied only now, once there is a started queue to
    // cancel.
    if (m_cancelWhenPlanned)
        m_queue->cancel();
}

void AlbumDownloadRun::setBeforeName(std::function<void(int index, const QString &path)> hook)
{
    m_queue->setBeforeName(std::move(hook));
}

void AlbumDownloadRun::keepLedger(const QString &albumId, const QSqlDatabase &db)
{
    m_keepLedger = true;
    m_albumId = albumId;
    m_db = db;
}

void AlbumDownloadRun::recordRun(const QString &chosenFolder, const QStringList &objectIds)
{
    // Recording a run needs the ledger's database, so without keepLedger it stays off.
    m_recordRun = m_keepLedger;
    m_chosenFolder = QDir::cleanPath(QDir(chosenFolder).absolutePath());
    m_runObjectIds = objectIds;
}

void AlbumDownloadRun::record(int index, const QString &savedName)
{
    // Rejects an index outside the queued list.
    if (index < 0 || index >= m_fetched.size())
        return;
    const int photoIndex = m_fetched.at(index);
    const PhotoSource &photo = m_photos.at(photoIndex);
    // Changed photos are counted even without an object id, which only the ledger row needs.
    if (m_states.at(photoIndex) == ArchiveState::Changed)
        ++m_changedSaved;
    if (photo.objectId.isEmpty())
        return;
    const QString path = QDir(m_key).filePath(savedName);
    QFuture<Result<FileDigest>> digest = QtConcurrent::run(DigestOfFile, path);
    // The folder key is copied now, because releaseLock clears m_key when the queue ends, possibly
    // before this hash is done.
    m_hashing.push_back({photoIndex, m_key, path, savedName, digest});
    // The continuation ignores its argument: recordHashed drains the deque from the front.
    digest.then(this, [this](const Result<FileDigest> &) { recordHashed(); });
}

void AlbumDownloadRun::recordHashed()
{
    // Only finished futures at the front are taken, so rows go in save order even when a later
    // hash ends first.
    while (!m_hashing.empty() && m_hashing.front().digest.isFinished()) {
        const Hashing done = m_hashing.front();
        m_hashing.pop_front();
        const PhotoSource &photo = m_photos.at(done.photoIndex);
        const Result<FileDigest> digest = done.digest.result();
        Result<void> recorded = digest ? SavedPhotosTable(m_db).record(
                                    {done.folderKey, m_albumId, photo.objectId, done.savedName, photo.srcBig,
                                     digest->size, digest->sha256, photo.created, QDateTime::currentSecsSinceEpoch()})
                                       : Result<void>(digest.failure());
        // The photo is saved all the same; only the next download will fetch it again.
        if (!recorded)
            qWarning("The saved photo %s could not be recorded: %s",
                     qUtf8Printable(QDir::toNativeSeparators(done.path)), qUtf8Printable(recorded.error()));
    }
    finishWhenRecorded();
}

void AlbumDownloadRun::finishWhenRecorded()
{
    // Both must hold: the queue ended and no hash is pending; emptying m_ended makes `finished`
    // fire once.
    if (m_ended && m_hashing.empty())
        emit finished(*std::exchange(m_ended, std::nullopt));
}

void AlbumDownloadRun::signInNeeded()
{
    emit waitingForSignIn();
    // The sign-in is modal: whoever owns the run may end it meanwhile.
    const QPointer<AlbumDownloadRun> alive(this);
    // Without a sign-in call the outcome is an empty failure, which ends the run with the
    // refused-token text.
    const Result<SignInAgain> outcome = m_signInAgain ? m_signInAgain() : Result<SignInAgain>(Failure{});
    // The queue may have been cancelled or deleted meanwhile; then nothing more is done here.
    if (!alive || !m_queue || !m_queue->isWaitingForSignIn())
        return; // stopped meanwhile
    if (outcome && *outcome == SignInAgain::SignedIn) {
        m_queue->resume();
        return;
    }
    // A cancelled sign-in leaves the problem empty.
    m_signInProblem = !outcome && outcome.error().isEmpty() ? QStringLiteral("The service refused the access token.")
                                                            : outcome.error();
    // The queue then ends, and its finished handler copies m_signInProblem into the counts.
    m_queue->endWithoutSignIn();
}

void AlbumDownloadRun::cancel()
{
    // Until planning ends there is no started queue, so the cancel is kept for startPlanned.
    if (m_planning)
        m_cancelWhenPlanned = true;
    else
        m_queue->cancel();
}

bool AlbumDownloadRun::isRunning() const
{
    // Stays true while the counts wait for pending hashes, so the run does not look done before
    // `finished`.
    return m_planning || (m_queue && m_queue->isRunning()) || m_ended.has_value();
}

void AlbumDownloadRun::releaseLock()
{
    // Empty when the run never held the folder or already let it go, so the destructor after the
    // finished handler does nothing more.
    if (m_key.isEmpty())
        return;
    const QString key = std::exchange(m_key, QString());
    auto it = foldersInUse().find(key);
    // Other runs of this process still in the folder keep both the lock and the listing.
    if (it == foldersInUse().end() || --it->runs > 0)
        return;
    if (it->lock) {
        it->lock->close();
        // Only a lock this process made is removed; a foreign file was never opened.
        it->lock->remove();
    }
    foldersInUse().erase(it);
    UnfinishedDownloads(m_ledger).remove(key);
}
