#include "connectivity.h"

#include "base/eventwait.h"

#include <memory>
#include <optional>

void ConnectivityCheck(Connectivity &connectivity, ConnectivityProbe &probe)
{
    // The probe answers within a bounded time; timers and input are served meanwhile. An answer
    // that comes after the wait (the program ended it) reaches only the shared answer.
    auto answer = std::make_shared<std::optional<bool>>();
    WaitForFinish(
        [&probe, answer](QObject *, const WaitFinish &finish) {
            probe.send([answer, finish](bool available) {
                *answer = available;
                finish();
            });
        },
        -1, QEventLoop::AllEvents);
    if (answer->has_value())
        connectivity.InternetAvailable = **answer;
}
