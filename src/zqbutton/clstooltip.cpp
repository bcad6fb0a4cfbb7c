/*
 * Drives one tooltip window for one owner widget through event filters and two single-shot timers.
 * Create builds the zqTipWindow, freezing style, centring, delay and visible time, and filters the
 * owner's events. An Enter there starts the delay timer; its timeout places the window and starts
 * the pop timer that hides it. While a tip is pending or shown, a filter on the whole application
 * hides it on any click, wheel or key press.
 */
#include "clstooltip.h"

#include "zqcolor.h"
#include "zqtipwindow.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace {

// 0 keeps the platform colour: it is never handed on as black.
QColor tipColour(qint32 number)
{
    return number == 0 ? QColor() : zqColorFromNumber(number, QPalette());
}

} // namespace

clsTooltip::clsTooltip(QObject *parent) : QObject(parent)
{
    m_delayTimer.setSingleShot(true);
    m_popTimer.setSingleShot(true);
    connect(&m_delayTimer, &QTimer::timeout, this, &clsTooltip::showTip);
    connect(&m_popTimer, &QTimer::timeout, this, &clsTooltip::Hide);
}

clsTooltip::~clsTooltip()
{
    Destroy();
}

QWidget *clsTooltip::tipWindow() const
{
    return m_window.get();
}

void clsTooltip::Create(QWidget *hWnd)
{
    // A live window is hidden before it goes, so its timers and the application filter are
    // released with it.
    if (m_window) {
        Hide();
        m_window.reset();
        m_state = TTIDestoryed;
    }
    // The previous owner's filter and destroyed connection are dropped, so only the new owner can
    // trigger this tip.
    if (m_owner) {
        m_owner->removeEventFilter(this);
        disconnect(m_owner, nullptr, this, nullptr);
    }
    m_balloon = m_style == TTBalloon;
    m_centredTip = m_centered;
    m_shownFor = m_visibleTime;
    m_delay = m_delayTime;

    m_window = std::make_unique<zqTipWindow>(m_balloon);
    m_owner = hWnd;
    if (hWnd) {
        hWnd->installEventFilter(this);
        // If the owner is deleted, Hide stops both timers and removes the application filter,
        // while QPointer nulls m_owner.
        connect(hWnd, &QObject::destroyed, this, &clsTooltip::Hide);
    }
    m_window->setText(m_tipText);
    if (!m_title.isEmpty() || m_icon != TTNoIcon)
        sendTitle();
    sendColours();
    m_state = TTLoaded;
}

void clsTooltip::setIcon(ttIconType icon)
{
    m_icon = icon;
    // Before Create there is no window, so the title is only stored and Create sends it.
    sendTitle();
}

void clsTooltip::setTitle(const QString &title)
{
    m_title = title;
    sendTitle();
}

void clsTooltip::setForeColor(qint32 color)
{
    m_foreColor = color;
    sendColours();
}

void clsTooltip::setBackColor(qint32 color)
{
    m_backColor = color;
    sendColours();
}

void clsTooltip::setTipText(const QString &text)
{
    m_tipText = text;
    if (m_window)
        m_window->setText(text);
}

void clsTooltip::sendTitle()
{
    if (m_window)
        m_window->setTitle(m_title, int(m_icon));
}

void clsTooltip::sendColours()
{
    if (m_window)
        m_window->setColours(tipColour(m_foreColor), tipColour(m_backColor));
}

void clsTooltip::Destroy()
{
    // The owner's filter is removed even when no window exists; Hide also removes the application
    // filter.
    if (m_owner)
        m_owner->removeEventFilter(this);
    if (m_window) {
        Hide();
        m_window.reset();
        m_state = TTIDestoryed;
    }
}

bool clsTooltip::isShowing() const
{
    return m_window && m_window->isVisible();
}

void clsTooltip::Show()
{
    // Stopping the delay timer keeps a pending hover timeout from showing the tip a second time.
    m_delayTimer.stop();
    showTip();
}

void clsTooltip::Hide()
{
    m_delayTimer.stop();
    m_popTimer.stop();
    if (m_window)
        m_window->hide();
    setWatchingApp(false);
}

void clsTooltip::showTip()
{
    if (!m_window || !m_window->hasContent() || !m_owner || !m_owner->isVisible())
        return;
    // Centred tips hang from the middle of the owner's bottom edge: an owner 100 by 30 anchors at
    // its local (50, 30). Otherwise the tip sits below the cursor, 16 px for a balloon and 20 for
    // the standard form.
    const QPoint anchor = m_centredTip ? m_owner->mapToGlobal(QPoint(m_owner->width() / 2, m_owner->height()))
                                       : QCursor::pos() + QPoint(0, m_balloon ? 16 : 20);
    m_window->showAt(anchor, m_centredTip);
    setWatchingApp(true);
    // A visible time of 0 or less leaves the tip up until something calls Hide.
    if (m_shownFor > 0)
        m_popTimer.start(m_shownFor);
}

void clsTooltip::setWatchingApp(bool on)
{
    // The flag keeps the application filter installed at most once; without a QApplication there
    // is nothing to watch.
    if (on == m_watchingApp || !qApp)
        return;
    m_watchingApp = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool clsTooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner) {
        switch (event->type()) {
        case QEvent::Enter:
            if (m_window) {
                // Negative delays count as 0. The application filter starts now, so a click during
                // the delay cancels the pending tip.
                m_delayTimer.start(qMax(0, m_delay));
                setWatchingApp(true);
            }
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            Hide();
            break;
        default:
            break;
        }
    }
    if (m_watchingApp) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            Hide(); // and not again until the mouse comes back
            break;
        default:
            break;
        }
    }
    // The base result is returned, so no event is consumed and the owner and application still
    // receive every one.
    return QObject::eventFilter(watched, event);
}
