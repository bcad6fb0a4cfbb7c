#pragma once

#include "base/roles/errorwindow.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
struct AppState;

// The error window: the shut-down notice, a details button that reveals the report, and Close.
// Collapsed it is 2235 twips high, expanded 4245.
class frmError final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmError)
public:
    explicit frmError(const AppState &state, QWidget *parent = nullptr);
    // Set before showing.
    void setErrMsg(const QString &report) { m_errMsg = report; }

protected:
    bool event(QEvent *event) override;

private:
    void toggleDetails();

    QString m_errMsg;
    QLabel *m_message = nullptr;
    QPlainTextEdit *m_details = nullptr;
    QPushButton *m_detailsButton = nullptr;
    QPushButton *m_close = nullptr;
};

// The ErrorWindow role: shows frmError modally, and ends the program when it closes.
class ErrorWindowHost final : public ErrorWindow
{
public:
    explicit ErrorWindowHost(const AppState &state) : m_state(state) {}
    void showError(const QString &report) override;

private:
    const AppState &m_state;
};
