#include "client/downloadqueue.h"

#include "base/appstate.h"
#include "base/safefilename.h"
#include "client/photofile.h"
#include "client/phototransfer.h"

#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>

#include <algorithm>

DownloadLimits DownloadLimits::from(const AppState &state)
{
    DownloadLimits limits;
    limits.transferTimeoutMs = state.requestTransferTimeoutMs;
    limits.baseDeadlineMs = state.requestDeadlineMs;
    return limits;
}

QList<DownloadItem> PlanDownloads(const QList<PhotoSource> &photos)
{
    RunFileNames names;
    QList<DownloadItem> items;
    items.reserve(photos.size());
    for (const PhotoSource &photo : photos)
        items.append({photo.srcBig, names.claim(SafePhotoFileName(photo.srcBig, photo.objectId))});
    return items;
}

DownloadQueue::DownloadQueue(const QString &folder, const DownloadLimits &limits, QObject *parent)
    : QObject(parent), m_folder(folder), m_limits(limits)
{}

DownloadQueue::~DownloadQueue()
{
    for (const auto &[index, transfer] : m_active)
        transfer->drop();
}

void DownloadQueue::start(const QList<DownloadItem> &items)
{
    if (m_started)
        return;
    m_started = true;
    m_running = true;
    m_items = items;
    m_counts.total = int(items.size());
    // What a killed run left half-written goes first, but for the photos of this run it can go on
    // with.
    QSet<QString> resumable;
    for (const DownloadItem &item : items)
        resumable.insert(PhotoFile::resumableName(item.fileName));
    PhotoFile::removeStale(m_folder, resumable);
    // Deferred, so that a receiver connected after start() still hears every signal.
    QTimer::singleShot(0, this, &DownloadQueue::pump);
}

void DownloadQueue::pump()
{
    // A photo that fails at once (no folder, a bad address) ends inside start(): the loop below
    // goes on with the next one, without a call into pump() for every such photo.
    if (m_pumping)
        return;
    const QScopedValueRollback pumping(m_pumping, true);
    while (m_running && !m_paused && int(m_active.size()) < qMax(1, m_limits.parallel)
           && (!m_retry.isEmpty() || m_next < m_items.size())) {
        const int index = m_retry.isEmpty() ? int(m_next++) : m_retry.takeFirst();
        const DownloadItem &item = m_items.at(index);
        auto *transfer = new PhotoTransfer(m_folder, item.address, item.fileName, m_limits, this);
        m_active.emplace(index, transfer);
        if (m_beforeName)
            transfer->setBeforeName([hook = m_beforeName, index](const QString &path) { hook(index, path); });
        connect(transfer, &PhotoTransfer::done, this,
                [this, index](bool ok, const QString &reason) { onDone(index, ok, reason); });
        transfer->start();
    }
    if (m_running && m_paused && m_active.empty() && !m_askedSignIn) {
        m_askedSignIn = true;
        QTimer::singleShot(0, this, [this] {
            if (m_running && m_paused)
                emit signInNeeded();
        });
        return;
    }
    if (m_running && !m_paused && m_active.empty() && m_retry.isEmpty() && m_next >= m_items.size())
        endRun();
}

void DownloadQueue::resume()
{
    if (!m_running || !m_paused)
        return;
    m_paused = false;
    m_askedSignIn = false;
    pump();
}

void DownloadQueue::endWithoutSignIn()
{
    if (!m_running || !m_paused)
        return;
    m_counts.signInCancelled = true;
    cancel();
}

void DownloadQueue::onDone(int index, bool ok, const QString &reason)
{
    const auto it = m_active.find(index);
    if (it == m_active.end())
        return;
    const QString savedName = ok ? it->second->savedName() : QString();
    const bool refused = !ok && it->second->tokenRefused();
    it->second->deleteLater(); // it is still on the stack
    m_active.erase(it);
    if (refused) {
        // Not a failure of the photo: it is asked again once the user signed in again.
        m_retry.append(index);
        std::sort(m_retry.begin(), m_retry.end());
        m_paused = true;
        pump();
        return;
    }
    ++(ok ? m_counts.saved : m_counts.failed);
    emit fileFinished(index, ok && !savedName.isEmpty() ? savedName : m_items.at(index).fileName, ok, reason);
    pump(); // does nothing when a receiver cancelled
}

void DownloadQueue::cancel()
{
    if (!m_running)
        return;
    QList<int> dropped;
    for (const auto &[index, transfer] : m_active) {
        transfer->drop();
        transfer->deleteLater();
        dropped.append(index);
    }
    dropped.append(m_retry);
    m_retry.clear();
    for (qsizetype i = m_next; i < m_items.size(); ++i)
        dropped.append(int(i));
    std::sort(dropped.begin(), dropped.end());
    for (int index : dropped)
        m_counts.cancelledNames.append(m_items.at(index).fileName);
    m_counts.cancelled += int(dropped.size());
    m_active.clear();
    m_next = m_items.size();
    endRun();
}

void DownloadQueue::endRun()
{
    // Resumable files of photos this run did not ask for are of no further use.
    PhotoFile::removeStale(m_folder);
    m_running = false;
    m_paused = false;
    QTimer::singleShot(0, this, [this] { emit finished(m_counts); });
}
