#pragma once

#include "browser/settingspage.h"

#include <functional>

class ErrorReporter;
class MessageDisplay;
class QLabel;
class QProgressBar;
class QPushButton;
class UserMessageBox;
struct AppState;

// "Sys Maintenance": the run that checks the database file and the program's folders and then
// compacts the database, with its meter, status line and Start/Cancel button.
class SettingsMaintenancePage final : public SettingsPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsMaintenancePage)
public:
    SettingsMaintenancePage(const AppState &state, ErrorReporter &reporter, MessageDisplay &messages,
                            UserMessageBox &messageBox, QWidget *parent);

    // Starts a run; while one is shown, asks whether to cancel it.
    void StartSystemMaint();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // The window locks its other controls while a run goes on.
    void runningChanged(bool running);

private:
    void run();
    // False when the run was cancelled or has ended on a failure.
    bool step(const QString &status, const std::function<bool()> &work);
    bool byteDatabaseCheck();
    bool checkFolders();
    bool compact();
    void resetDisplay();

    const AppState &m_state;
    ErrorReporter &m_reporter;
    MessageDisplay &m_messages;
    UserMessageBox &m_messageBox;
    QPushButton *m_start = nullptr;
    QProgressBar *m_meter = nullptr;
    QLabel *m_status = nullptr;
    bool m_running = false;
    bool m_cancelled = false;
};
