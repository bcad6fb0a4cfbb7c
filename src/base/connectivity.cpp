#include "connectivity.h"

#include "base/appstate.h"

#include <QCoreApplication>
#include <QEventLoop>

void ConnectivityCheck(AppState &state, ConnectivityProbe &probe)
{
    state.ConnectivityAnswered = false;
    probe.send(state);
    // Waits for the next event rather than spinning; the probe's answer is such an event, and so
    // are timers and input, which keep being served meanwhile.
    while (!state.ConnectivityAnswered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
