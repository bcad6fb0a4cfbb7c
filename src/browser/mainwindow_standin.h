#pragma once

#include "base/roles/mainwindowhost.h"

#include <QPointer>
#include <QWidget>

class BusyIndicator;
struct AppState;

// Stand-in for the main window until the album browser arrives: it shows who is signed in. It
// closes the busy window once loaded, and closing it deletes the generated pages.
class MainWindowStandIn final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindowStandIn)
public:
    MainWindowStandIn(const AppState &state, BusyIndicator *busy, QWidget *parent = nullptr);
    void UpdateLayout();

Q_SIGNALS:
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    const AppState &m_state;
    BusyIndicator *m_busy;
};

// The MainWindowHost role for the stand-in. Without a system tray nothing could bring a closed
// main window back, so closing it then ends the program.
class StandInMainWindowHost final : public MainWindowHost
{
public:
    StandInMainWindowHost(const AppState &state, BusyIndicator *busy) : m_state(state), m_busy(busy) {}
    bool isLoaded() const override { return !m_window.isNull(); }
    void showMainWindow() override;
    void restoreMainWindow() override;
    QWidget *window() const { return m_window; }

private:
    const AppState &m_state;
    BusyIndicator *m_busy;
    QPointer<MainWindowStandIn> m_window;
};
