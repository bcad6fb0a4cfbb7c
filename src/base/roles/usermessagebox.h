#pragma once

#include <QString>

// A message box. `style` is the sum of the button set (0 OK, 1 OK/Cancel, 3 Yes/No/Cancel,
// 4 Yes/No, 5 Retry/Cancel) and the icon (16 critical, 32 question, 48 exclamation, 64
// information); the answer is the pressed button (1 OK, 2 Cancel, 4 Retry, 6 Yes, 7 No).
class UserMessageBox
{
public:
    virtual ~UserMessageBox() = default;
    virtual int showMessage(const QString &text, int style, const QString &title) = 0;
};
