#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>

#include <optional>

// Everything the inner button needs to look and behave as set; the control's properties of the
// same names forward here. Defaults are those of a newly placed control.
struct zqButtonSettings
{
    qint32 BackColor = qint32(0x8000000F);
    qint32 BackColorOver = -1;
    qint32 BackColorTo = 0xFFFFFF;
    QPixmap BackImage;
    qint16 BackStyle = 1;
    qint32 BorderColor = 0;
    qint16 BorderDown = 3;
    qint16 BorderOver = 4;
    qint16 BorderType = 2;
    bool Cancel = false;
    QString Caption = QStringLiteral("ctButton1");
    bool Default = false;
    qint32 DisableColor = 0x808080;
    qint32 DownColor = -1;
    bool DrawFocus = false;
    bool EraseBkGnd = true;
    qint16 FillType = 0;
    qint32 FocusBackColor = -1;
    qint32 FocusForeColor = -1;
    std::optional<QFont> FontOver; // none: the control's own font
    qint32 ForeColor = qint32(0x80000012);
    qint32 ForeColorOver = -1;
    qint16 ImageXOffset = 0;
    qint16 ImageYOffset = 0;
    qint32 LineColorDark = qint32(0x80000010);
    qint32 LineColorLight = qint32(0x8000000E);
    bool MaskBitmap = false;
    qint32 MaskColor = 0xFF0000;
    QPixmap MouseIcon;
    qint16 MousePointer = 0;
    qint16 MultiLine = 0;
    bool OffsetPicture = true;
    qint32 ParentHwnd = 0;
    bool PicOnly = false;
    qint16 PicPosition = 3;
    QPixmap Picture;
    QPixmap PictureDisabled;
    QPixmap PictureDown;
    QPixmap PictureOver;
    qint16 PicXOffset = 0;
    qint16 PicYOffset = 0;
    qint16 RectBottom = 0;
    qint16 RectLeft = 0;
    qint16 RectRight = 0;
    qint16 RectTop = 0;
    QString SoundClick;
    QString SoundOver;
    bool state = true; // up
    qint16 TextAlign = 2;
    qint16 TextXOffset = 0;
    qint16 TextYOffset = 0;
    bool Toggle = false;
    qint32 WhatsThisHelpID = 0;
};
