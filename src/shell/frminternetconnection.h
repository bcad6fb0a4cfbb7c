#pragma once

#include "base/roles/internetprompt.h"

#include <QDialog>

class ConnectivityProbe;
class QLabel;
class QPushButton;
class TitleBar;
struct AppState;

// The Internet prompt: "Try again" closes it once a check finds the connection; "Exit Kivra" ends
// the program. Nothing else closes it.
class frmInternetConnection final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmInternetConnection)
public:
    frmInternetConnection(AppState &state, ConnectivityProbe &probe, QWidget *parent = nullptr);

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void tryAgain();

    AppState &m_state;
    ConnectivityProbe &m_probe;
    TitleBar *m_titleBar = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_tryAgain = nullptr;
    QPushButton *m_exit = nullptr;
    bool m_closing = false;
};

// The InternetPrompt role: shows the prompt modally.
class InternetPromptWindow final : public InternetPrompt
{
public:
    InternetPromptWindow(AppState &state, ConnectivityProbe &probe) : m_state(state), m_probe(probe) {}
    void showModal() override;

private:
    AppState &m_state;
    ConnectivityProbe &m_probe;
};
