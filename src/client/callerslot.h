#pragma once

#include "base/roles/callerwindow.h"

#include <QObject>
#include <QPointer>

// The window registered through objCallerForm, shared by the catalogue update and album loading.
// A window that is also a QObject is forgotten when it goes.
class CallerSlot final
{
public:
    void set(CallerWindow *window)
    {
        m_window = window;
        m_object = dynamic_cast<QObject *>(window);
        m_isObject = m_object != nullptr;
    }
    // Null once a registered QObject window has gone.
    CallerWindow *get() const { return m_isObject && !m_object ? nullptr : m_window; }

private:
    CallerWindow *m_window = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};
