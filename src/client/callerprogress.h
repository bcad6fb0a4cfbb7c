#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <optional>

class CallerWindow;

// The caller window's progress display as an update drives it. Status texts and ranges reach the
// window at once; the per-row value and "Updating... " caption at most once per interval, and no
// more than a fifth of the time goes to repainting them (a repaint per row slows a long list
// down), and flush() shows the last of them, so the window always ends
// with the values the update set. The window is looked up anew before every single call to it: a
// window may go away in the middle of a step (null then).
class CallerProgress final
{
public:
    explicit CallerProgress(std::function<CallerWindow *()> window, int intervalMs = 15)
        : m_window(std::move(window)), m_intervalMs(intervalMs)
    {}

    void setCaption(const QString &caption);
    void setRange(int minimum, int maximum);
    void setValue(int value);

    // Per row: the album name of the "Updating... " caption, and the meter's value.
    void rowCaption(const QString &albumName) { m_pendingName = albumName; }
    void rowValue(int value) { m_pendingValue = value; }
    // Shows the pending row values when the interval has passed since they were last shown; true
    // when it did.
    bool tick();
    void flush();
    // What the window's repaint of the values last shown cost: in a window with a page engine a
    // repaint composes the whole window, so the values are shown at most a fifth of the time.
    void repainted(qint64 costMs) { m_repaintMs = costMs; }

private:
    std::function<CallerWindow *()> m_window;
    int m_intervalMs;
    qint64 m_repaintMs = 0;
    QElapsedTimer m_lastShown;
    std::optional<QString> m_pendingName;
    std::optional<int> m_pendingValue;
};
