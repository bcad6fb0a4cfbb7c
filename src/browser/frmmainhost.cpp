#include "frmmainhost.h"

#include "base/programend.h"
#include "browser/mainactions.h"

#include <QSystemTrayIcon>

void frmMainHost::showMainWindow()
{
    if (!m_window) {
        m_window = new frmMain(m_parts);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(m_window, &frmMain::closed, m_window, [] {
            if (!QSystemTrayIcon::isSystemTrayAvailable())
                EndProgram(0);
        });
        m_window->show();
        m_window->load();
        // After the load: the gallery's first listing waits without input, and an activation
        // asked for before the window is mapped is lost then.
        m_window->activateWindow();
        return;
    }
    m_window->show();
}

void frmMainHost::restoreMainWindow()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    m_window->UpdateLayout();
}

void frmMainHost::signOut()
{
    if (m_window) {
        m_window->signOutCommand();
        return;
    }
    ConfirmAndSignOut(
        {m_parts.state, m_parts.messageBox, m_parts.reporter, m_parts.client ? m_parts.client() : nullptr});
}
