#pragma once

#include "base/roles/donenotice.h"

#include <QDialog>

class QLabel;
class QTimer;
struct AppState;

// "Done!" over a picture; closes itself after 1000 ms. Shown modally, topmost.
class frmMsgAutoClose final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMsgAutoClose)
public:
    explicit frmMsgAutoClose(const AppState &state, QWidget *parent = nullptr);
    QTimer *timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QTimer *m_timer = nullptr;
};

// The DoneNotice role: shows frmMsgAutoClose and returns once it has closed itself.
class DoneNoticeWindow final : public DoneNotice
{
public:
    explicit DoneNoticeWindow(const AppState &state) : m_state(state) {}
    void showDone() override;

private:
    const AppState &m_state;
};
