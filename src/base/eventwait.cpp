/*
 * Runs one nested event loop until a finish callback, a time limit or an owner's destruction ends
 * it. finish reaches the loop only through shared state, so a call after return has no effect on
 * the caller.
 */
#include "eventwait.h"

#include <QPointer>
#include <QTimer>

#include <memory>

bool WaitForFinish(const std::function<void(QObject *context, const WaitFinish &finish)> &start, int limitMs,
                   QEventLoop::ProcessEventsFlags flags, const QObject *stopWith)
{
    // Shared with `finish`, which may be called after this frame is gone.
    struct Shared
    {
        bool finished = false;
        QPointer<QEventLoop> loop;
    };
    const auto shared = std::make_shared<Shared>();
    const QPointer<const QObject> owner(stopWith);
    QEventLoop loop;
    shared->loop = &loop;
    const WaitFinish finish = [shared] {
        shared->finished = true;
        if (shared->loop)
            shared->loop->quit();
    };
    start(&loop, finish);
    // If start already called finish, or stopWith was destroyed during start, the loop never runs.
    if (!shared->finished && (!stopWith || owner)) {
        if (limitMs >= 0)
            QTimer::singleShot(limitMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        if (stopWith)
            QObject::connect(stopWith, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec(flags);
    }
    // After this, a late finish only sets finished on the shared state.
    shared->loop = nullptr;
    return shared->finished;
}
