/*
 * Shows "Done!" centred over a message-panel picture in a fixed, topmost dialog, which accepts
 * itself when a single-shot 1000 ms timer fires. The timer starts on show and stops in done.
 * DoneNoticeWindow runs a fresh dialog through exec, so showDone returns once that second has
 * passed.
 */
#include "frmmsgautoclose.h"

#include "base/appstate.h"
#include "shell/shellpictures.h"
#include "base/twips.h"

#include <QLabel>
#include <QTimer>

frmMsgAutoClose::frmMsgAutoClose(const AppState &state, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmMsgAutoClose"));
    setWindowTitle(state.AppTitle);
    const QSize size(TwipsToPixels(3465), TwipsToPixels(1200));
    setFixedSize(size);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setPixmap(ShellPictures::messagePanel(size));
    picture->setGeometry(rect());
    auto *label = new QLabel(QStringLiteral("Done!"), this);
    label->setObjectName(QStringLiteral("Label"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(59,89,153); font-size: 15pt; font-weight: bold;"));
    // The label covers the same rectangle as the picture and is created after it, so it is drawn
    // on top.
    label->setGeometry(rect());
    m_timer->setInterval(1000);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &QDialog::accept);
}

void frmMsgAutoClose::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The countdown is not restarted if the dialog is shown again while it runs.
    if (!m_timer->isActive())
        m_timer->start();
}

void frmMsgAutoClose::done(int result)
{
    // Stopping here keeps a pending timeout from accepting a dialog that is already closed.
    m_timer->stop();
    QDialog::done(result);
}

void DoneNoticeWindow::showDone()
{
    frmMsgAutoClose window(m_state);
    window.exec();
}
