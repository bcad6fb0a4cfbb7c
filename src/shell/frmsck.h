#pragma once

#include "base/roles/busyindicator.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPointer>

class QFrame;
class QLabel;
class QTimer;

// The busy window, modeless and topmost, by its message: "Please wait..." (a small picture and
// the text), "" (the long query text) or "Busy" (only the animated busy picture).
class frmSck final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSck)
public:
    // `busyFrames`: the animated picture of the resource window.
    explicit frmSck(const QList<QPixmap> &busyFrames, QWidget *parent = nullptr);
    // Set before showing.
    void setMessage(const QString &message) { m_message = message; }
    QString message() const { return m_message; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void layOut();

    QList<QPixmap> m_frames;
    QString m_message;
    QLabel *m_picture = nullptr;
    QLabel *m_label = nullptr;
    QFrame *m_frame = nullptr;
    QLabel *m_animation = nullptr;
    QTimer *m_animationTimer = nullptr;
    int m_frameIndex = 0;
    bool m_laidOut = false;
};

// The BusyIndicator role: one busy window at a time, deleted when closed.
class BusyWindowHost final : public BusyIndicator
{
public:
    explicit BusyWindowHost(std::function<QList<QPixmap>()> frames) : m_frames(std::move(frames)) {}
    void showBusy(const QString &message) override;
    void closeBusy() override;
    frmSck *window() const { return m_window; }

private:
    std::function<QList<QPixmap>()> m_frames;
    QPointer<frmSck> m_window;
};
