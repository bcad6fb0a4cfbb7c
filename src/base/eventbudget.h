#pragma once

#include <QElapsedTimer>
#include <QEventLoop>

// The program's one place that runs pending window events from inside a piece of work, outside
// the main loop and outside a wait (see eventwait.h): once, now, as `flags` allow. Work that
// repeats uses EventBudget below rather than calling it once a step.
void RunPendingEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
// True while RunPendingEvents runs (lower down the stack): work is under way below the event
// being handled.
bool PendingEventsRunning();

// Long work on the window thread (the catalogue update, Show All) lets window events run on a time
// budget: at its first step and then about once a frame, never once a record. With a page engine
// on screen an event run costs milliseconds, so one per record would be most of the wait; once a
// frame the window still paints and Cancel still answers.
class EventBudget final
{
public:
    static constexpr int kFrameMs = 16;

    explicit EventBudget(int intervalMs = kFrameMs, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents)
        : m_intervalMs(intervalMs), m_flags(flags)
    {}

    // True when events have not run yet, or the interval has passed since they last ran.
    bool due() const { return !m_sinceRun.isValid() || m_sinceRun.elapsed() >= m_intervalMs; }
    // Runs pending events now and starts the next interval.
    void run();
    // How long the last run took, in milliseconds.
    qint64 lastRunMs() const { return m_lastRunMs; }
    // Runs pending events when due; true when it did.
    bool step()
    {
        if (!due())
            return false;
        run();
        return true;
    }

private:
    int m_intervalMs;
    QEventLoop::ProcessEventsFlags m_flags;
    QElapsedTimer m_sinceRun;
    qint64 m_lastRunMs = 0;
};
