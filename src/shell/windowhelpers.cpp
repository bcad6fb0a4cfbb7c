/*
 * Small helpers shared by the shell's windows: moving borderless windows, focus, placement, menu
 * colours and fitting label text. TitleBarDrag first asks the window system to move the window.
 * When that is refused, it moves the window itself from the mouse events it filters, until the
 * button is released.
 */
#include "windowhelpers.h"

#include "base/twips.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

bool DragWindow(QWidget *window)
{
    if (!window || !window->windowHandle())
        return false;
    return window->windowHandle()->startSystemMove();
}

TitleBarDrag::TitleBarDrag(QWidget *titleBar) : QObject(titleBar), m_titleBar(titleBar)
{
    titleBar->installEventFilter(this);
}

bool TitleBarDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_titleBar)
        return false;
    QWidget *window = m_titleBar->window();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // m_manual is set only when startSystemMove refuses. The offset is kept in either case, so
        // a manual drag holds the grab point under the cursor. Returning true swallows the press.
        m_manual = !DragWindow(window);
        m_offset = mouse->globalPosition().toPoint() - window->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        // The held left button is checked too, so a move without it never drags, even if the
        // release was missed.
        if (m_manual && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
            window->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_offset);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        m_manual = false;
        return false;
    default:
        return false;
    }
}

void byteSetFocus(QWidget *control)
{
    if (control && control->isVisible() && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

void CenterWindow(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The work area is taken to start 300 twips higher, which lifts the window by 150 twips.
    const int lift = TwipsToPixels(300);
    const QSize size = window->frameGeometry().size();
    const int x = area.left() + (area.width() - size.width()) / 2;
    // Example: area top 0 and height 1000, window height 400, lift 20 gives y = -20 + (1020 - 400)
    // / 2 = 290. That is 10 pixels above the centred 300, half the lift.
    const int y = area.top() - lift + (area.height() + lift - size.height()) / 2;
    window->move(x, y);
}

void AddDropShadow(QWidget *window)
{
    if (window)
        window->setProperty("kivraDropShadow", true);
}

int CursorX()
{
    return QCursor::pos().x();
}

int CursorY()
{
    return QCursor::pos().y();
}

void StyleDropMenu(QMenu *menu)
{
    menu->setStyleSheet(QStringLiteral(
        "QMenu { background: rgb(255,255,255); color: rgb(0,21,110); border: 1px solid rgb(197,197,197); }"
        "QMenu::item { padding: 4px 20px; background: transparent; }"
        "QMenu::item:selected { background: rgb(214,220,233); color: rgb(0,21,110);"
        " border: 1px solid rgb(55,84,142); }"
        "QMenu::item:disabled { color: rgb(197,197,197); }"
        "QMenu::separator { height: 1px; background: rgb(233,238,238); margin: 2px 4px; }"));
}

void FitLabelText(QLabel *label, int minimumPixelSize)
{
    QFont font = label->font();
    int size = QFontInfo(font).pixelSize();
    // Each step drops the size by one pixel and measures again. The loop stops at the minimum even
    // if the text still overflows. QFontInfo supplies the resolved pixel size even for a font set
    // in points.
    while (size > minimumPixelSize && QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
        font.setPixelSize(--size);
    }
    label->setFont(font);
}
