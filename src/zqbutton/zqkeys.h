#pragma once

#include <QtGlobal>
#include <qnamespace.h>

class QKeyEvent;

// The classic virtual-key code of a key (letters and digits their capital character, Enter 13,
// Escape 27, arrows 37..40, F1 112, ...); 0 for keys without one.
qint16 zqKeyCode(int qtKey);
// The Shift argument of key and mouse events: 1 Shift, 2 Ctrl, 4 Alt.
qint16 zqShiftState(Qt::KeyboardModifiers modifiers);
// The character of a character key (KeyPress), 0 when the key gives none.
qint16 zqKeyAscii(const QKeyEvent *event);
// Mouse button argument: 1 left, 2 right, 4 middle.
qint16 zqMouseButton(Qt::MouseButtons buttons);
