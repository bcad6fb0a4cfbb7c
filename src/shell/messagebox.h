#pragma once

#include "base/roles/usermessagebox.h"

#include <QString>

#include <optional>

class QWidget;

// Every message box of the program goes through here: the style's button set and icon become a
// QMessageBox whose first button is the default, and the pressed button comes back. Tests give
// the next answer instead of a click.
class MessageBox final
{
public:
    static MsgAnswer show(QWidget *parent, const QString &text, MessageStyle style, const QString &title);

    // Tests: the next show() returns `answer` at once, without a window.
    static void setNextAnswer(MsgAnswer answer);
    struct Shown
    {
        QString text;
        MessageStyle style;
        QString title;
    };
    // Tests: what the last show() was asked to display.
    static Shown lastShown();

    // The text as displayed: a carriage return alone is a line break too.
    static QString displayText(const QString &text);
};

// The UserMessageBox role on top of MessageBox.
class WidgetMessageBox final : public UserMessageBox
{
public:
    explicit WidgetMessageBox(QWidget *parent = nullptr) : m_parent(parent) {}
    MsgAnswer showMessage(const QString &text, MessageStyle style, const QString &title) override;

private:
    QWidget *m_parent = nullptr;
};
