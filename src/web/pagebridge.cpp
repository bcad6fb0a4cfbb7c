#include "pagebridge.h"

namespace {
// Hidden1 carries a command and one or two ids or an address; anything far longer is not ours.
constexpr qsizetype kMaxValue = 64 * 1024;
constexpr int kMaxKeyCode = 0xFFFF;
} // namespace

void PageBridge::reportClick(const QString &hidden1, const QString &elementId)
{
    if (hidden1.size() > kMaxValue || elementId.size() > kMaxValue)
        return;
    emit clicked(hidden1, elementId);
}

void PageBridge::reportKeyUp(int keyCode, const QString &elementId)
{
    if (keyCode <= 0 || keyCode > kMaxKeyCode || elementId.size() > kMaxValue)
        return;
    emit keyUp(keyCode, elementId);
}

void PageBridge::reportFocus(bool in, const QString &elementId)
{
    if (elementId.size() > kMaxValue)
        return;
    if (in)
        emit focusIn(elementId);
    else
        emit focusOut(elementId);
}
