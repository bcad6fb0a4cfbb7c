#pragma once

#include <QElapsedTimer>
#include <QString>

#include <optional>

class CallerWindow;

// The caller window's progress display as an update drives it. Status texts and ranges reach the
// window at once; the per-row value and "Updating... " caption at most once per interval (a repaint
// per row slows a long list down), and flush() shows the last of them, so the window always ends
// with the values the update set. Every call takes the window anew: it may be gone (null).
class CallerProgress final
{
public:
    explicit CallerProgress(int intervalMs = 15) : m_intervalMs(intervalMs) {}

    void setCaption(CallerWindow *window, const QString &caption);
    void setRange(CallerWindow *window, int minimum, int maximum);
    void setValue(CallerWindow *window, int value);

    // Per row: the album name of the "Updating... " caption, and the meter's value.
    void rowCaption(const QString &albumName) { m_pendingName = albumName; }
    void rowValue(int value) { m_pendingValue = value; }
    // Shows the pending row values when the interval has passed since they were last shown.
    void tick(CallerWindow *window);
    void flush(CallerWindow *window);

private:
    int m_intervalMs;
    QElapsedTimer m_lastShown;
    std::optional<QString> m_pendingName;
    std::optional<int> m_pendingValue;
};
