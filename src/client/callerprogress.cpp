/*
 * Passes an update's progress to the caller window. Captions, ranges and values flush any pending
 * row values first, so the value set directly is the one left showing. Row values wait in the
 * pending fields until tick() finds the wait over or flush() is called.
 */
#include "client/callerprogress.h"

#include "base/roles/callerwindow.h"
#include "client/catalogue.h"

#include <algorithm>
#include <utility>

void CallerProgress::setCaption(const QString &caption)
{
    flush();
    if (CallerWindow *window = m_window())
        window->setProgressStatusCaption(caption);
}

void CallerProgress::setRange(int minimum, int maximum)
{
    flush();
    if (CallerWindow *window = m_window())
        window->setProgressBarMinValue(minimum);
    if (CallerWindow *window = m_window())
        window->setProgressBarMaxValue(maximum);
}

void CallerProgress::setValue(int value)
{
    flush();
    if (CallerWindow *window = m_window())
        window->setProgressBarValue(value);
}

bool CallerProgress::tick()
{
    // The wait is the larger of the interval and four repaint costs: interval 15 ms and a 10 ms
    // repaint give 40 ms, so repainting takes a fifth of each 50 ms. Before the first flush the
    // timer is invalid and tick() shows at once.
    if (m_lastShown.isValid() && m_lastShown.elapsed() < std::max<qint64>(m_intervalMs, 4 * m_repaintMs))
        return false;
    flush();
    return true;
}

void CallerProgress::flush()
{
    // Taken out first: a window call may end in another flush.
    const std::optional<QString> name = std::exchange(m_pendingName, std::nullopt);
    const std::optional<int> value = std::exchange(m_pendingValue, std::nullopt);
    if (name) {
        if (CallerWindow *window = m_window())
            window->setProgressStatusCaption(Catalogue::UpdatingCaption(*name));
    }
    if (value) {
        if (CallerWindow *window = m_window())
            window->setProgressBarValue(*value);
    }
    // Restarted even when nothing was pending, so any flush starts a new wait.
    m_lastShown.start();
}
