#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

// The program's nested waits: timers, painting and network answers go on, user input waits until
// the end. Never a sleep on the window thread.

// Waits `ms` milliseconds.
void WaitWithoutInput(int ms);

// Waits until `sender` emits `signal` or is destroyed, or `limitMs` has passed (no limit when
// negative). True when the signal came.
template <typename Sender, typename Signal>
bool WaitWithoutInput(const Sender *sender, Signal signal, int limitMs = -1)
{
    QEventLoop loop;
    bool signalled = false;
    QObject::connect(sender, signal, &loop, [&loop, &signalled] {
        signalled = true;
        loop.quit();
    });
    QObject::connect(sender, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (limitMs >= 0)
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return signalled;
}
