/*
 * Translates Qt key codes, modifiers, typed text and mouse buttons into the small integer codes
 * that key and mouse event arguments carry.
 */
#include "zqkeys.h"

#include <QKeyEvent>

qint16 zqKeyCode(int key)
{
    // Qt's codes for A–Z and 0–9 equal their capital ASCII codes, so Key_A comes back as 65
    // unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return qint16(key);
    // Function keys run on from 112, so F5 gives 116 and F24 gives 135.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return qint16(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    // Shift+Tab reports Tab's code; the Shift itself shows in zqShiftState.
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Clear:
        return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Menu:
        return 93;
    case Qt::Key_NumLock:
        return 144;
    case Qt::Key_ScrollLock:
        return 145;
    default:
        return 0;
    }
}

qint16 zqShiftState(Qt::KeyboardModifiers modifiers)
{
    // The bits combine, so Shift+Ctrl gives 3 and Ctrl+Alt gives 6.
    qint16 shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    return shift;
}

qint16 zqKeyAscii(const QKeyEvent *event)
{
    const QString text = event->text();
    // Empty text from non-character keys, several characters, or a character outside the BMP (two
    // UTF-16 units) all give 0.
    if (text.size() != 1)
        return 0;
    // The UTF-16 unit is cast to qint16, so units above 0x7FFF come out negative.
    return qint16(text.at(0).unicode());
}

qint16 zqMouseButton(Qt::MouseButtons buttons)
{
    // Several buttons held at once add up, so left plus right gives 3.
    qint16 b = 0;
    if (buttons & Qt::LeftButton)
        b |= 1;
    if (buttons & Qt::RightButton)
        b |= 2;
    if (buttons & Qt::MiddleButton)
        b |= 4;
    return b;
}
