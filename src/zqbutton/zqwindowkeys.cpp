/*
 * Gives each top-level window one event filter, created as its child so it lives and dies with the
 * window. On an unmodified Enter or Escape reaching the window itself, the filter clicks the first
 * visible, enabled zqButton of that window marked Default or Cancel, and swallows the key.
 */
#include "zqwindowkeys.h"

#include "zqbutton.h"

#include <QKeyEvent>
#include <QWidget>

void zqWindowKeys::ensure(QWidget *window)
{
    // Only direct children are searched, so a second call for the same window does nothing.
    if (window && !window->findChild<zqWindowKeys *>(QString(), Qt::FindDirectChildrenOnly))
        new zqWindowKeys(window);
}

zqWindowKeys::zqWindowKeys(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool zqWindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Any modifier except the keypad flag declines the key, so keypad Enter counts and Ctrl+Enter
    // passes through.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape;
    if (!enter && !escape)
        return false;
    // findChildren searches recursively, which is why nested windows' buttons must be skipped
    // below.
    const QList<zqButton *> buttons = m_window->findChildren<zqButton *>();
    for (zqButton *b : buttons) {
        // Buttons of windows nested in this one belong to those windows.
        if (b->window() != m_window || !b->isVisible() || !b->isEnabled())
            continue;
        // The first match in findChildren order wins, and returning true stops the key there.
        if ((enter && b->Default()) || (escape && b->Cancel())) {
            b->DoClick();
            return true;
        }
    }
    return false;
}
