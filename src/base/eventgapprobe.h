#pragma once

#include <QElapsedTimer>
#include <QTimer>

// A measuring aid for the benchmarks, off unless KIVRA_EVENT_GAPS=1 is set: while one lives, a
// 10 ms timer ticks in the window thread's event loop, and its end writes the largest gap between
// two ticks (how long the window could not paint or answer) to stderr as
// "kivra: largest event gap during <what>: <ms> ms".
class EventGapProbe final
{
    Q_DISABLE_COPY_MOVE(EventGapProbe)
public:
    explicit EventGapProbe(const char *what);
    ~EventGapProbe();

    static bool enabled();

private:
    const char *m_what;
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_largestNs = 0;
};
