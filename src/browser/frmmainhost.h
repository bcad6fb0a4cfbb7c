#pragma once

#include "base/roles/mainwindowhost.h"
#include "browser/frmmain.h"

#include <QPointer>

// The MainWindowHost role for frmMain: made when first shown, shown again by "Launch Kivra".
// Without a system tray nothing could bring a closed main window back, so closing it then ends the
// program. The tray's "Sign Out" runs the window's sign-out, or the same steps without a window.
class frmMainHost final : public MainWindowHost
{
public:
    explicit frmMainHost(const MainWindowParts &parts) : m_parts(parts) {}
    bool isLoaded() const override { return m_window && m_window->IsLoaded(); }
    void showMainWindow() override;
    void restoreMainWindow() override;
    void signOut();

    // Wiring that comes after the host was made.
    MainWindowParts &parts() { return m_parts; }
    frmMain *window() const { return m_window; }

private:
    MainWindowParts m_parts;
    QPointer<frmMain> m_window;
};
