#pragma once

#include "client/downloadlimits.h"
#include "client/downloadqueue.h"

#include <QFile>
#include <QObject>
#include <QString>

namespace Fql {
class Record;
}

// The photos of an album photo-list answer as the download queue takes them.
QList<PhotoSource> PhotoSourcesOf(const QList<Fql::Record> &photos);

// One album downloaded into a folder: the lock file "000.sys" held open in the folder while the
// photos are fetched (through the download queue) and removed when the run ends, whatever ends it.
class AlbumDownloadRun final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlbumDownloadRun)

public:
    AlbumDownloadRun(const QString &folder, const DownloadLimits &limits, QObject *parent);
    ~AlbumDownloadRun() override;

    // False (with the reason) when the lock file cannot be made: nothing was fetched and
    // `finished` does not follow. Otherwise `finished` always follows, never from inside start().
    bool start(const QList<PhotoSource> &photos, QString *error);
    // Asks no further photo; the ones in flight end without leaving a partial file.
    void cancel();
    bool isRunning() const;
    QString lockPath() const;

signals:
    void fileFinished(const QString &fileName, bool ok, const QString &reason);
    void finished(const DownloadCounts &counts);

private:
    void releaseLock();

    QString m_folder;
    DownloadQueue *m_queue = nullptr;
    QFile m_lock;
};
