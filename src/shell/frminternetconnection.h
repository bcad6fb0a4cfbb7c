#pragma once

#include "base/roles/internetprompt.h"

#include <QDialog>

class ConnectivityProbe;
class ErrorReporter;
class QLabel;
class QPushButton;
class TitleBar;
struct Connectivity;

// The Internet prompt: "Try again" closes it once a check finds the connection; "Exit Kivra" ends
// the program. Nothing else closes it. When the check's secure connection was refused, it says
// whose certificate and why instead of the general text, and logs it through `reporter`.
class frmInternetConnection final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmInternetConnection)
public:
    frmInternetConnection(Connectivity &connectivity, ConnectivityProbe &probe, const ErrorReporter *reporter = nullptr,
                          QWidget *parent = nullptr);

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void tryAgain();
    void showWhatFailed();

    Connectivity &m_connectivity;
    ConnectivityProbe &m_probe;
    const ErrorReporter *m_reporter;
    QString m_logged;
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
    InternetPromptWindow(Connectivity &connectivity, ConnectivityProbe &probe, const ErrorReporter *reporter = nullptr)
        : m_connectivity(connectivity), m_probe(probe), m_reporter(reporter)
    {}
    void showModal() override;

private:
    Connectivity &m_connectivity;
    ConnectivityProbe &m_probe;
    const ErrorReporter *m_reporter;
};
