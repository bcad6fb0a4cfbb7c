#pragma once

#include "base/eventwait.h"

#include <QObject>

// Waits in which timers, painting and network answers go on and user input waits until the end.
// Never a sleep on the window thread.

// Waits `ms` milliseconds.
void WaitWithoutInput(int ms);

// Waits until `sender` emits `signal` or is destroyed, or `limitMs` has passed (no limit when
// negative). True when the signal came.
template <typename Sender, typename Signal>
bool WaitWithoutInput(const Sender *sender, Signal signal, int limitMs = -1)
{
    return WaitForFinish(
        [sender, signal](QObject *context, const WaitFinish &finish) {
            QObject::connect(sender, signal, context, [finish] { finish(); });
        },
        limitMs, QEventLoop::ExcludeUserInputEvents, sender);
}
