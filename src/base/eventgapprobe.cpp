/*
 * Measures how long the event loop stalls while a probe lives. When the probe is enabled, its
 * constructor starts a 10 ms timer whose ticks track the longest gap, and its destructor prints
 * that gap.
 */
#include "eventgapprobe.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdio>

bool EventGapProbe::enabled()
{
    // The variable is read once per process; later changes to it are ignored.
    static const bool on = qEnvironmentVariableIntValue("KIVRA_EVENT_GAPS") == 1;
    return on;
}

EventGapProbe::EventGapProbe(const char *what) : m_what(what)
{
    if (!enabled())
        return;
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        m_largestNs = std::max(m_largestNs, m_sinceTick.nsecsElapsed());
        m_sinceTick.start();
    });
    m_sinceTick.start();
    m_timer.start();
}

EventGapProbe::~EventGapProbe()
{
    // A disabled probe never started its timer, so it prints nothing.
    if (!m_timer.isActive())
        return;
    m_largestNs = std::max(m_largestNs, m_sinceTick.nsecsElapsed());
    std::fprintf(stderr, "kivra: largest event gap during %s: %.1f ms\n", m_what, m_largestNs / 1e6);
    std::fflush(stderr);
}
