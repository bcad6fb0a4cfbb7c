#include "connectivity.h"

#include <QCoreApplication>
#include <QEventLoop>

void ConnectivityCheck(Connectivity &connectivity, ConnectivityProbe &probe)
{
    bool answered = false;
    probe.send([&connectivity, &answered](bool available) {
        connectivity.InternetAvailable = available;
        answered = true;
    });
    // Waits for the next event rather than spinning; the probe's answer is such an event, and so
    // are timers and input, which keep being served meanwhile.
    while (!answered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
