#include "eventbudget.h"

#include <QCoreApplication>

namespace {
int g_running = 0; // window thread only
} // namespace

void RunPendingEvents(QEventLoop::ProcessEventsFlags flags)
{
    ++g_running;
    QCoreApplication::processEvents(flags);
    --g_running;
}

bool PendingEventsRunning()
{
    return g_running > 0;
}

void EventBudget::run()
{
    QElapsedTimer running;
    running.start();
    RunPendingEvents(m_flags);
    m_lastRunMs = running.elapsed();
    // Started after the run: a run that took long (a modal question) gives the work a full frame.
    m_sinceRun.start();
}
