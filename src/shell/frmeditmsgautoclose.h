#pragma once

#include <QDialog>

class QLabel;
class QTimer;
struct AppState;

// "Activity completed, but with errors." over a picture; closes itself after 2500 ms. MsgType 1
// gives the compact layout, centred in the work area.
class frmEditMsgAutoClose final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmEditMsgAutoClose)
public:
    explicit frmEditMsgAutoClose(const AppState &state, QWidget *parent = nullptr);
    // Set before showing.
    void setMsgType(quint8 type) { m_msgType = type; }
    QTimer *timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void layOut();

    QTimer *m_timer = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_label = nullptr;
    quint8 m_msgType = 0;
    bool m_laidOut = false;
};
