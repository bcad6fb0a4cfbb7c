/*
 * A hidden top-level widget that holds the program icon and busy pictures and runs a repeating
 * 5000 ms timer. Each tick calls CheckInternetConnection and then RunPendingEvents. loadHidden
 * sets the theme colours, minimises and hides the window, starts the timer and, if a system tray
 * exists, adds a tray icon whose menu and clicks feed handleCommand. handleCommand restores or
 * opens the main window, runs the sign-out callback, or ends the program. Destroying it calls
 * DeleteGeneratedFiles on the shared state.
 */
#include "frmload.h"

#include "base/appstate.h"
#include "base/connectivity.h"
#include "base/eventbudget.h"
#include "base/programend.h"
#include "shell/shellpictures.h"
#include "shell/windowhelpers.h"
#include "base/roles/busyindicator.h"
#include "base/roles/mainwindowhost.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

frmLoad::frmLoad(AppState &state, Connectivity &connectivity, ConnectivityProbe &probe, MainWindowHost &mainWindow,
                 BusyIndicator &busy, QWidget *parent)
    : QWidget(parent), m_state(state), m_connectivity(connectivity), m_probe(probe), m_mainWindow(mainWindow),
      m_busy(busy), m_icon(ShellPictures::programIcon()), m_busyFrames(ShellPictures::busyFrames()),
      m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmLoad"));
    setWindowTitle(state.AppTitle);
    setWindowIcon(m_icon);
    m_timer->setInterval(5000);
    connect(m_timer, &QTimer::timeout, this, [this] {
        CheckInternetConnection();
        RunPendingEvents();
    });
}

frmLoad::~frmLoad()
{
    DeleteGeneratedFiles(m_state);
}

void frmLoad::loadHidden()
{
    m_state.ThemeColor1 = QStringLiteral("16777215");
    m_state.ThemeColor2 = QStringLiteral("15921906");
    m_state.ThemeColor3 = QStringLiteral("16777215");
    setWindowState(Qt::WindowMinimized);
    hide();
    m_timer->start();

    // The m_tray guard keeps repeated loadHidden calls from adding a second icon.
    if (!m_tray && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(m_icon, this);
        m_tray->setToolTip(m_state.AppTitle);
        auto *menu = new QMenu(this);
        StyleDropMenu(menu);
        for (const QString &text :
             {QStringLiteral("Launch Kivra"), QStringLiteral("Sign Out"), QStringLiteral("Exit")}) {
            // The separator sets Exit apart from the two commands above it.
            if (text == QLatin1String("Exit"))
                menu->addSeparator();
            // Each action captures its own label by value and sends it to handleCommand.
            menu->addAction(text, this, [this, text] { handleCommand(text); });
        }
        m_tray->setContextMenu(menu);
        // A single click and a double click on the icon both mean Launch Kivra.
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                handleCommand(QStringLiteral("Launch Kivra"));
        });
        m_tray->show();
    }
}

void frmLoad::CheckInternetConnection()
{
    // Restarting after the check makes the next one come 5000 ms after this one ends, not after it
    // began.
    m_timer->stop();
    m_timer->setInterval(5000);
    ConnectivityCheck(m_connectivity, m_probe);
    m_timer->start();
}

void frmLoad::handleCommand(const QString &choice)
{
    // A choice that matches none of the three labels is ignored.
    const QString command = choice.trimmed();
    if (command == QLatin1String("Launch Kivra")) {
        if (m_mainWindow.isLoaded()) {
            m_mainWindow.restoreMainWindow();
        } else {
            // The busy window is shown and events are processed so that it can appear before
            // showMainWindow runs.
            m_busy.showBusy(QStringLiteral("Busy"));
            RunPendingEvents();
            m_mainWindow.showMainWindow();
        }
    } else if (command == QLatin1String("Sign Out")) {
        // With no sign-out command set, Sign Out does nothing.
        if (m_signOut)
            m_signOut();
    } else if (command == QLatin1String("Exit")) {
        EndProgram(0);
    }
}
