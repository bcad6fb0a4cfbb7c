#pragma once

#include "base/messagestyle.h"

#include <QString>

// A message box with `style`'s buttons and icon; the answer is the pressed button.
class UserMessageBox
{
public:
    virtual ~UserMessageBox() = default;
    virtual MsgAnswer showMessage(const QString &text, MessageStyle style, const QString &title) = 0;
};
