#pragma once

#include "base/roles/callerwindow.h"

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The progress panel of a long gallery activity (fraProgressbar): a title the user can drag the
// panel by, animated with one to six dots every 800 ms while the client retrieves, the meter, the
// status line and Cancel. It stays centred in its parent until dragged.
class UpdateProgressPanel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateProgressPanel)
public:
    explicit UpdateProgressPanel(QWidget *parent);

    // Sets the title and the animation's base text.
    void setTitle(const QString &title);
    QString title() const;
    void setStatus(const QString &status);
    QString status() const;
    // A line under the status (a download's folder, say), cut in the middle to fit; the panel grows
    // by that line while it has one. The whole text is the line's tool tip.
    void setDetail(const QString &detail);
    QString detail() const;
    QProgressBar *meter() const { return m_meter; }
    // Cancel off once there is nothing left to cancel.
    void setCancelEnabled(bool enabled);
    // Starts the title's animation for `activity`: retrieving adds "Please wait..." to the status;
    // a download names the number of photos (the meter's maximum + 1) in the title.
    void startActivity(ProgressActivity activity);
    void DisableTimer();
    bool animating() const;
    // Shown centred in the parent, in front of it.
    void showCentred();

Q_SIGNALS:
    void cancelClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tick();

    QLabel *m_title = nullptr;
    QProgressBar *m_meter = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_detail = nullptr;
    QString m_detailText;
    QPushButton *m_cancel = nullptr;
    QTimer *m_timer = nullptr;
    QString m_baseText;
    int m_dots = 0;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
