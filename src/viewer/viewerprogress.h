#pragma once

#include <QFrame>
#include <QPoint>

class QLabel;
class QProgressBar;
class QPushButton;

// The viewer's progress frame: a title the frame is dragged by, the meter, Cancel (the viewer asks
// "Are you sure?") and Close (stops at once).
class ViewerProgress final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewerProgress)
public:
    explicit ViewerProgress(QWidget *parent);

    void setTitle(const QString &title);
    QString title() const;
    // A line under the meter (a download's folder, say), cut in the middle to fit; empty hides it.
    // The whole text is the line's tool tip.
    void setDetail(const QString &detail);
    QString detail() const;
    QProgressBar *meter() const { return m_meter; }
    // Shown centred in the parent, in front of it.
    void showCentred();

Q_SIGNALS:
    void cancelClicked();
    void closeClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QProgressBar *m_meter = nullptr;
    QLabel *m_detail = nullptr;
    QString m_detailText;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
