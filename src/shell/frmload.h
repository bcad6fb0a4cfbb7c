#pragma once

#include "base/roles/busyindicator.h"
#include "base/roles/resourcewindow.h"
#include "base/roles/mainwindowhost.h"

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <functional>

class ConnectivityProbe;
class QSystemTrayIcon;
class QTimer;
struct AppState;
struct Connectivity;

// The hidden resource window: holder of the shared pictures, the periodic connectivity check
// (every 5000 ms) and the command menu, offered as a tray icon menu.
class frmLoad final : public QWidget, public ResourceWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmLoad)
public:
    frmLoad(AppState &state, Connectivity &connectivity, ConnectivityProbe &probe, MainWindowHost &mainWindow,
            BusyIndicator &busy, QWidget *parent = nullptr);
    ~frmLoad() override;

    // Sets the theme colours, starts the periodic check and offers the command menu; the window
    // stays minimised and hidden.
    void loadHidden() override;

    QIcon programIcon() const { return m_icon; }
    QList<QPixmap> busyFrames() const { return m_busyFrames; }
    QTimer *checkTimer() const { return m_timer; }

    // The periodic check: the timer is off while it runs.
    void CheckInternetConnection();
    // A choice of the command menu, compared after trimming spaces.
    void handleCommand(const QString &choice);
    // What "Sign Out" runs (the main window's sign-out).
    void setSignOutCommand(std::function<void()> command) { m_signOut = std::move(command); }

private:
    AppState &m_state;
    Connectivity &m_connectivity;
    ConnectivityProbe &m_probe;
    MainWindowHost &m_mainWindow;
    BusyIndicator &m_busy;
    QIcon m_icon;
    QList<QPixmap> m_busyFrames;
    QTimer *m_timer = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    std::function<void()> m_signOut;
};
