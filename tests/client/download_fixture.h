#pragma once

#include "request_service.h"

#include "client/downloadlimits.h"
#include "client/downloadqueue.h"
#include "client/fql.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// One photo's end as the queue announced it.
struct Ended
{
    int index = 0;
    QString name;
    bool ok = false;
    QString reason;
};

struct RunResult
{
    QList<Ended> files;
    DownloadCounts counts;
    bool finished = false;
    qint64 elapsedMs = 0;
};

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
// Every entry of a folder, hidden ones included, sorted.
QStringList entries(const QString &folder);

// A run's items handed to a child process (a test binary run again) in its environment.
void putItems(QProcessEnvironment *env, const QList<DownloadItem> &items);
QList<DownloadItem> itemsFromEnvironment();

// The download queue against a local service of its own, with time limits short enough for faults.
class DownloadQueueTest : public ServiceTest
{
protected:
    void SetUp() override;

    // The photos of the first album with at least `count` photos; `field` names the address used.
    QList<PhotoSource> albumPhotos(int count, QStringView field = u"src_big");
    QList<Fql::Record> ask(const QString &query, QStringView table);
    // The photo's bytes as the service serves them.
    QByteArray served(const QString &address);
    RunResult run(const QString &folder, const QList<DownloadItem> &items,
                  const std::function<void(DownloadQueue &, const Ended &)> &onFile = {});
    static QString photoPath(const QString &address);

    DownloadLimits limits;
};
