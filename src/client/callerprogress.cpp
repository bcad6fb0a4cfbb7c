#include "client/callerprogress.h"

#include "client/callerwindow.h"
#include "client/catalogue.h"

void CallerProgress::setCaption(CallerWindow *window, const QString &caption)
{
    flush(window);
    if (window)
        window->setProgressStatusCaption(caption);
}

void CallerProgress::setRange(CallerWindow *window, int minimum, int maximum)
{
    flush(window);
    if (window) {
        window->setProgressBarMinValue(minimum);
        window->setProgressBarMaxValue(maximum);
    }
}

void CallerProgress::setValue(CallerWindow *window, int value)
{
    flush(window);
    if (window)
        window->setProgressBarValue(value);
}

void CallerProgress::tick(CallerWindow *window)
{
    if (m_lastShown.isValid() && m_lastShown.elapsed() < m_intervalMs)
        return;
    flush(window);
}

void CallerProgress::flush(CallerWindow *window)
{
    if (window && m_pendingName)
        window->setProgressStatusCaption(Catalogue::UpdatingCaption(*m_pendingName));
    if (window && m_pendingValue)
        window->setProgressBarValue(*m_pendingValue);
    m_pendingName.reset();
    m_pendingValue.reset();
    m_lastShown.start();
}
