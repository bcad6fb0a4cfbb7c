#pragma once

#include <QPixmap>
#include <QString>

#include <type_traits>

// The control's properties kept in zqButtonSettings, one line each. From this list come the
// settings' fields with their defaults, zqButton's Q_PROPERTY lines, getters and setters, and the
// keys of its saved design. Columns: C++ type; name of the property, field and getter; setter; key
// in the saved design; how the key is saved; value of a newly placed control.
//
// How a key is saved: Colour (0x00BBGGRR, or 0x80000000 + n for system colour n, or -1 for the
// button's choice) and Long are 32-bit numbers, Short a 16-bit number saved as int, Bool, Text,
// and Picture (PNG bytes, saved only when set; none by default).
//
// X_OWN marks a property whose setter is written by hand because it does more than store.
// Properties kept elsewhere (Enabled, Font, FontOver, hwnd, ToolTip and the Tip* settings) are
// written out in zqbutton.h.
#define ZQBUTTON_PROPERTIES(X, X_OWN)                                                                                  \
    X(qint32, BackColor, setBackColor, "BackColor", Colour, qint32(0x8000000F))                                        \
    X(qint32, BackColorOver, setBackColorOver, "BackColorOver", Colour, -1)                                            \
    X(qint32, BackColorTo, setBackColorTo, "BackColorTo", Colour, 0xFFFFFF)                                            \
    X(QPixmap, BackImage, setBackImage, "BackImage", Picture, {})                                                      \
    X(qint16, BackStyle, setBackStyle, "BackStyle", Short, 1)                                                          \
    X(qint32, BorderColor, setBorderColor, "BorderColor", Colour, 0)                                                   \
    X(qint16, BorderDown, setBorderDown, "BorderDown", Short, 3)                                                       \
    X(qint16, BorderOver, setBorderOver, "BorderOver", Short, 4)                                                       \
    X(qint16, BorderType, setBorderType, "BorderType", Short, 2)                                                       \
    X_OWN(bool, Cancel, setCancel, "Cancel", Bool, false)                                                              \
    X(QString, Caption, setCaption, "Caption", Text, QStringLiteral("ctButton1"))                                      \
    X_OWN(bool, Default, setDefault, "Default", Bool, false)                                                           \
    X(qint32, DisableColor, setDisableColor, "DisableColor", Colour, 0x808080)                                         \
    X(qint32, DownColor, setDownColor, "DownColor", Colour, -1)                                                        \
    X(bool, DrawFocus, setDrawFocus, "DrawFocus", Bool, false)                                                         \
    X(bool, EraseBkGnd, setEraseBkGnd, "EraseBkGnd", Bool, true)                                                       \
    X(qint16, FillType, setFillType, "FillType", Short, 0)                                                             \
    X(qint32, FocusBackColor, setFocusBackColor, "FocusBackColor", Colour, -1)                                         \
    X(qint32, FocusForeColor, setFocusForeColor, "FocusForeColor", Colour, -1)                                         \
    X(qint32, ForeColor, setForeColor, "ForeColor", Colour, qint32(0x80000012))                                        \
    X(qint32, ForeColorOver, setForeColorOver, "ForeColorOver", Colour, -1)                                            \
    X(qint16, ImageXOffset, setImageXOffset, "ImageXOffset", Short, 0)                                                 \
    X(qint16, ImageYOffset, setImageYOffset, "ImageYOffset", Short, 0)                                                 \
    X(qint32, LineColorDark, setLineColorDark, "LineColorDark", Colour, qint32(0x80000010))                            \
    X(qint32, LineColorLight, setLineColorLight, "LineColorLight", Colour, qint32(0x8000000E))                         \
    X(bool, MaskBitmap, setMaskBitmap, "MaskBitmap", Bool, false)                                                      \
    X(qint32, MaskColor, setMaskColor, "MaskColor", Colour, 0xFF0000)                                                  \
    X(QPixmap, MouseIcon, setMouseIcon, "MouseIcon", Picture, {})                                                      \
    /* MousePointer: 0 default, 1..16 standard pointers, 99 MouseIcon */                                               \
    X(qint16, MousePointer, setMousePointer, "MousePointer", Short, 0)                                                 \
    X(qint16, MultiLine, setMultiLine, "MultiLine", Short, 0)                                                          \
    X(bool, OffsetPicture, setOffsetPicture, "OffsetPicture", Bool, true)                                              \
    X(qint32, ParentHwnd, setParentHwnd, "ParentHwnd", Long, 0)                                                        \
    X(bool, PicOnly, setPicOnly, "PicOnly", Bool, false)                                                               \
    X(qint16, PicPosition, setPicPosition, "PicPosition", Short, 3)                                                    \
    X(QPixmap, Picture, setPicture, "Picture", Picture, {})                                                            \
    X(QPixmap, PictureDisabled, setPictureDisabled, "PictureDisabled", Picture, {})                                    \
    X(QPixmap, PictureDown, setPictureDown, "PictureDown", Picture, {})                                                \
    X(QPixmap, PictureOver, setPictureOver, "PictureOver", Picture, {})                                                \
    X(qint16, PicXOffset, setPicXOffset, "PicXOffset", Short, 0)                                                       \
    X(qint16, PicYOffset, setPicYOffset, "PicYOffset", Short, 0)                                                       \
    X(qint16, RectBottom, setRectBottom, "RectBottom", Short, 0)                                                       \
    X(qint16, RectLeft, setRectLeft, "RectLeft", Short, 0)                                                             \
    X(qint16, RectRight, setRectRight, "RectRight", Short, 0)                                                          \
    X(qint16, RectTop, setRectTop, "RectTop", Short, 0)                                                                \
    X(QString, SoundClick, setSoundClick, "SoundClick", Text, {})                                                      \
    X(QString, SoundOver, setSoundOver, "SoundOver", Text, {})                                                         \
    /* state: true is up; a Toggle button flips it on each click */                                                    \
    X(bool, state, setState, "State", Bool, true)                                                                      \
    X(qint16, TextAlign, setTextAlign, "TextAlign", Short, 2)                                                          \
    X(qint16, TextXOffset, setTextXOffset, "TextXOffset", Short, 0)                                                    \
    X(qint16, TextYOffset, setTextYOffset, "TextYOffset", Short, 0)                                                    \
    X(bool, Toggle, setToggle, "Toggle", Bool, false)                                                                  \
    X(qint32, WhatsThisHelpID, setWhatsThisHelpID, "WhatsThisHelpID", Long, 0)

// Setters take numbers and flags by value, strings and pictures by reference.
template <typename T>
using zqButtonArg = std::conditional_t<std::is_scalar_v<T>, T, const T &>;
