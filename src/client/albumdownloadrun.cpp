#include "client/albumdownloadrun.h"

#include "client/fql.h"

#include <QDir>

QList<PhotoSource> PhotoSourcesOf(const QList<Fql::Record> &photos)
{
    QList<PhotoSource> sources;
    sources.reserve(photos.size());
    for (const Fql::Record &photo : photos)
        sources.append({photo.text(u"src_big"), photo.text(u"object_id")});
    return sources;
}

AlbumDownloadRun::AlbumDownloadRun(const QString &folder, const DownloadLimits &limits, QObject *parent)
    : QObject(parent), m_folder(folder), m_queue(new DownloadQueue(folder, limits, this))
{
    connect(m_queue, &DownloadQueue::fileFinished, this,
            [this](int, const QString &fileName, bool ok, const QString &reason) {
                emit fileFinished(fileName, ok, reason);
            });
    connect(m_queue, &DownloadQueue::finished, this, [this](const DownloadCounts &counts) {
        releaseLock();
        emit finished(counts);
    });
}

AlbumDownloadRun::~AlbumDownloadRun()
{
    // The queue goes first (it drops what is in flight), then the lock.
    delete m_queue;
    m_queue = nullptr;
    releaseLock();
}

QString AlbumDownloadRun::lockPath() const
{
    return QDir(m_folder).absoluteFilePath(QStringLiteral("000.sys"));
}

bool AlbumDownloadRun::start(const QList<PhotoSource> &photos, QString *error)
{
    // A lock left by a killed run is an ordinary empty file: truncating it takes it over.
    m_lock.setFileName(lockPath());
    if (!m_lock.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(lockPath()), m_lock.errorString());
        return false;
    }
    m_queue->start(PlanDownloads(photos));
    return true;
}

void AlbumDownloadRun::cancel()
{
    m_queue->cancel();
}

bool AlbumDownloadRun::isRunning() const
{
    return m_queue && m_queue->isRunning();
}

void AlbumDownloadRun::releaseLock()
{
    if (!m_lock.isOpen())
        return;
    m_lock.close();
    m_lock.remove();
}
