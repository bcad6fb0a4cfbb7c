#pragma once

#include <QEventLoop>
#include <QFutureWatcher>

#include <functional>

class QObject;

// The program's one nested wait. Everything that must wait on the window thread for something
// that arrives as an event (a network answer, a page's answer, a load, a pause) comes here, so
// that there is one place where a wait ends: when it is finished, when its time is up, when the
// object it belongs to is destroyed, or when the program ends (QCoreApplication::exit quits it).

// Ends a wait. Safe to call at any time, also after the wait is over, when it does nothing: an
// answer that comes late reaches only state the wait shares, never the caller's frame.
using WaitFinish = std::function<void()>;

// Runs window events as `flags` allow until the `finish` handed to `start` is called, `limitMs`
// has passed (no limit when negative) or `stopWith` (when given) is destroyed. `start` also gets
// an object that lives exactly as long as the wait: connect with it as the context so no
// connection outlives the wait. True when `finish` was called (also when `start` called it).
bool WaitForFinish(const std::function<void(QObject *context, const WaitFinish &finish)> &start, int limitMs,
                   QEventLoop::ProcessEventsFlags flags, const QObject *stopWith = nullptr);

// Waits as above, without a time limit, until work on another thread has finished.
template <typename T>
void WaitForFuture(const QFuture<T> &future, QEventLoop::ProcessEventsFlags flags)
{
    WaitForFinish(
        [&future](QObject *context, const WaitFinish &finish) {
            auto *watcher = new QFutureWatcher<T>(context);
            QObject::connect(watcher, &QFutureWatcherBase::finished, context, finish);
            watcher->setFuture(future);
        },
        -1, flags);
}
