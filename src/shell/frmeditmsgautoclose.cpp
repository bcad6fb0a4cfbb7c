/*
 * Shows the completed-with-errors notice over a message-panel picture, and accepts itself when a
 * single-shot 2500 ms timer fires. The layout depends on the message type and is built once, on
 * the first show, so setMsgType only takes effect if it is called before then. Type 1 gives a
 * compact fixed window with the text fitted on one line and centred on screen. Any other type
 * gives a larger window with wrapped text inset 10 pixels.
 */
#include "frmeditmsgautoclose.h"

#include "base/appstate.h"
#include "shell/shellpictures.h"
#include "base/twips.h"
#include "shell/windowhelpers.h"

#include <QLabel>
#include <QTimer>

frmEditMsgAutoClose::frmEditMsgAutoClose(const AppState &state, QWidget *parent)
    : QDialog(parent, Qt::Dialog), m_timer(new QTimer(this)), m_picture(new QLabel(this)),
      m_label(new QLabel(QStringLiteral("Activity completed, but with errors."), this))
{
    setObjectName(QStringLiteral("frmEditMsgAutoClose"));
    setWindowTitle(state.AppTitle);
    m_picture->setObjectName(QStringLiteral("Picture"));
    m_label->setObjectName(QStringLiteral("Label"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color: rgb(59,89,153); font-weight: bold;"));
    m_timer->setInterval(2500);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &QDialog::accept);
}

void frmEditMsgAutoClose::layOut()
{
    if (m_msgType == 1) {
        setFixedSize(TwipsToPixels(3465), TwipsToPixels(825));
        m_picture->setGeometry(0, 0, TwipsToPixels(3465), TwipsToPixels(810));
        m_label->setGeometry((width() - TwipsToPixels(2985)) / 2, TwipsToPixels(285), TwipsToPixels(2985),
                             TwipsToPixels(210));
        m_label->setWordWrap(false);
        FitLabelText(m_label);
        CenterWindow(this);
    } else {
        setFixedSize(TwipsToPixels(4800), TwipsToPixels(1200));
        m_picture->setGeometry(rect());
        m_label->setGeometry(rect().adjusted(10, 10, -10, -10));
    }
    // The panel is rendered at the picture label's final size, so it matches whichever layout was
    // chosen.
    m_picture->setPixmap(ShellPictures::messagePanel(m_picture->size()));
}

void frmEditMsgAutoClose::showEvent(QShowEvent *event)
{
    if (!m_laidOut) {
        m_laidOut = true;
        layOut();
    }
    QDialog::showEvent(event);
    // If the dialog is shown again while the countdown runs, the timer is not restarted.
    if (!m_timer->isActive())
        m_timer->start();
}

void frmEditMsgAutoClose::done(int result)
{
    // Stopping the timer on every close means a countdown left running cannot accept the dialog
    // after it was already closed by hand.
    m_timer->stop();
    QDialog::done(result);
}
