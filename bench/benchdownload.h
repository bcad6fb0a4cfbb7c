#pragma once
// The download queue run as the benchmarks time it: every item, until the queue has finished.

#include "client/downloadqueue.h"

#include <QElapsedTimer>
#include <QEventLoop>

namespace bench {

// Milliseconds from the start until the queue's finish; its counts in `counts`.
inline double timedQueueRun(const QList<DownloadItem> &items, const QString &folder, const DownloadLimits &limits,
                            DownloadCounts *counts)
{
    DownloadQueue queue(folder, limits, nullptr);
    QEventLoop loop;
    QObject::connect(&queue, &DownloadQueue::finished, &loop, [&](const DownloadCounts &c) {
        *counts = c;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    queue.start(items);
    loop.exec();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace bench
