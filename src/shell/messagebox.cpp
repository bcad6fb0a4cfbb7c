/*
 * Turns a message style into a QMessageBox and maps the clicked standard button back to an answer.
 * Two function-local statics hold state shared by every call: a pending answer that lets the next
 * show() return without a window, and a record of the last request. show() records the request
 * before anything else, so an answered call still leaves its text, style and title for
 * lastShown(). One button table from buttonsFor() both builds the box and decodes the click, which
 * keeps the two in step.
 */
#include "messagebox.h"

#include "base/messages.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// Created on first use; while it is empty, show() opens a real box.
std::optional<MsgAnswer> &nextAnswer()
{
    static std::optional<MsgAnswer> answer;
    return answer;
}

MessageBox::Shown &lastShownBox()
{
    static MessageBox::Shown shown;
    return shown;
}

struct ButtonSpec
{
    QMessageBox::StandardButton button;
    MsgAnswer result;
};

// Each entry pairs the button placed on the box with the answer it gives back. The order is the
// display order, and the first entry becomes the default. A value no case returns from falls
// through to a single OK.
QList<ButtonSpec> buttonsFor(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK:
        break;
    case MsgStyle::OKCancel:
        return {{QMessageBox::Ok, MsgResult::OK}, {QMessageBox::Cancel, MsgResult::Cancel}};
    case MsgStyle::YesNoCancel:
        return {{QMessageBox::Yes, MsgResult::Yes},
                {QMessageBox::No, MsgResult::No},
                {QMessageBox::Cancel, MsgResult::Cancel}};
    case MsgStyle::YesNo:
        return {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No}};
    case MsgStyle::RetryCancel:
        return {{QMessageBox::Retry, MsgResult::Retry}, {QMessageBox::Cancel, MsgResult::Cancel}};
    }
    return {{QMessageBox::Ok, MsgResult::OK}};
}

QMessageBox::Icon iconFor(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        break;
    case MsgStyle::Critical:
        return QMessageBox::Critical;
    case MsgStyle::Question:
        return QMessageBox::Question;
    case MsgStyle::Exclamation:
        return QMessageBox::Warning;
    case MsgStyle::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString MessageBox::displayText(const QString &text)
{
    QString shown = text;
    // Windows line ends go first, so "\r\n" becomes one break rather than two; for example
    // "a\r\nb\rc" becomes "a\nb\nc".
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

MsgAnswer MessageBox::show(QWidget *parent, const QString &text, MessageStyle style, const QString &title)
{
    lastShownBox() = Shown{text, style, title};
    // The pending answer is used once and then cleared, so only the very next call is answered
    // without a window.
    if (nextAnswer()) {
        const MsgAnswer answer = *nextAnswer();
        nextAnswer().reset();
        return answer;
    }
    QMessageBox box(iconFor(style.icon), title, displayText(text), QMessageBox::NoButton, parent);
    // Plain text keeps characters that look like markup from being rendered as rich text.
    box.setTextFormat(Qt::PlainText);
    const QList<ButtonSpec> specs = buttonsFor(style.buttons);
    for (const ButtonSpec &entry : specs)
        box.addButton(entry.button);
    box.setDefaultButton(specs.constFirst().button);
    box.exec();
    // A close that clicks none of the listed buttons matches no entry and falls through to the
    // return below the loop.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const ButtonSpec &entry : specs) {
        if (entry.button == clicked)
            return entry.result;
    }
    // Closed without a button (Escape on a box with no Cancel): the last button's answer.
    return specs.constLast().result;
}

void MessageBox::setNextAnswer(MsgAnswer answer)
{
    nextAnswer() = answer;
}

MessageBox::Shown MessageBox::lastShown()
{
    return lastShownBox();
}

MsgAnswer WidgetMessageBox::showMessage(const QString &text, MessageStyle style, const QString &title)
{
    return MessageBox::show(m_parent, text, style, title);
}
