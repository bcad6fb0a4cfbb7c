#include "eventbudget.h"

#include <QCoreApplication>

void EventBudget::run()
{
    QElapsedTimer running;
    running.start();
    QCoreApplication::processEvents(m_flags);
    m_lastRunMs = running.elapsed();
    // Started after the run: a run that took long (a modal question) gives the work a full frame.
    m_sinceRun.start();
}
