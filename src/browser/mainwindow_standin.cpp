/*
 * Builds a window that reads the signed-in user's full name from the app database and shows it in
 * a centred label, plus the host that creates that window on first show and brings it back later.
 * The host holds the window through a QPointer, and the window is deleted when it closes. So
 * isLoaded turns false after a close, and the next showMainWindow builds a fresh window. Showing
 * the window closes the busy indicator on the next event-loop pass. Closing it runs
 * DeleteGeneratedFiles on the app state and emits closed.
 */
#include "mainwindow_standin.h"

#include "base/appstate.h"
#include "base/programend.h"
#include "shell/shellpictures.h"
#include "shell/windowhelpers.h"
#include "store/connection.h"
#include "store/facebooktable.h"
#include "base/roles/busyindicator.h"

#include <QLabel>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

MainWindowStandIn::MainWindowStandIn(const AppState &state, BusyIndicator *busy, QWidget *parent)
    : QWidget(parent), m_state(state), m_busy(busy)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(state.AppTitle);
    setWindowIcon(ShellPictures::programIcon());
    QString name;
    StoreError error;
    // A failed read is only logged. An empty name falls back to the label text without a name.
    if (!FacebookTable(AppDatabase()).signedInFullName(&name, &error))
        qWarning("The signed-in user's name could not be read: %s", qUtf8Printable(error.description));
    auto *label = new QLabel(name.isEmpty() ? QStringLiteral("Signed in.") : QStringLiteral("Signed in as %1.").arg(name),
                             this);
    label->setObjectName(QStringLiteral("SignedIn"));
    label->setAlignment(Qt::AlignCenter);
    // Plain text, so a name holding markup characters is shown as written rather than rendered.
    label->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    resize(800, 600);
}

void MainWindowStandIn::UpdateLayout()
{
    updateGeometry();
}

void MainWindowStandIn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loaded: the busy window of start-up or of "Launch Kivra" goes.
    QTimer::singleShot(0, this, [this] {
        if (m_busy)
            m_busy->closeBusy();
    });
}

void MainWindowStandIn::closeEvent(QCloseEvent *event)
{
    DeleteGeneratedFiles(m_state);
    QWidget::closeEvent(event);
    emit closed();
}

void StandInMainWindowHost::showMainWindow()
{
    if (!m_window) {
        m_window = new MainWindowStandIn(m_state, m_busy);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        // The window itself is the connection's context, so the connection goes away with the
        // window. With no tray available, closing the window ends the program.
        QObject::connect(m_window, &MainWindowStandIn::closed, m_window, [] {
            if (!QSystemTrayIcon::isSystemTrayAvailable())
                EndProgram(0);
        });
        CenterWindow(m_window);
    }
    m_window->show();
}

void StandInMainWindowHost::restoreMainWindow()
{
    // Before the first showMainWindow, or after the window was closed and deleted, there is
    // nothing to restore.
    if (!m_window)
        return;
    m_window->show();
    // showNormal undoes a minimised or maximised state; raise and activateWindow then bring the
    // window to the front.
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    m_window->UpdateLayout();
}
