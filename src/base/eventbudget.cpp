#include "eventbudget.h"

#include <QCoreApplication>

void EventBudget::run()
{
    QCoreApplication::processEvents(m_flags);
    // Started after the run: a run that took long (a modal question) gives the work a full frame.
    m_sinceRun.start();
}
