/*
 * Sets the look of one settings menu button, selected or not, with border types and text alignment
 * set to 0, a text offset of 10, and colours given as 0x00BBGGRR values. A selected button is dark
 * blue with white text in every state. An unselected one is white with dark blue text and turns
 * pale on hover and press.
 */
#include "settingsmenu.h"

#include "zqbutton/zqbutton.h"

namespace {
// 0x00BBGGRR
constexpr qint32 kWhite = 0xFFFFFF;
constexpr qint32 kDarkBlue = 0x99593B;  // RGB(59, 89, 153)
constexpr qint32 kPaleHover = 0xF7F2EF; // RGB(239, 242, 247)
} // namespace

void ApplySettingsMenuLook(zqButton *button, bool selected)
{
    button->setBorderType(0);
    button->setBorderOver(0);
    button->setBorderDown(0);
    button->setTextAlign(0);
    button->setTextXOffset(10);
    button->setBackColor(selected ? kDarkBlue : kWhite);
    button->setBackColorOver(selected ? kDarkBlue : kPaleHover);
    button->setDownColor(selected ? kDarkBlue : kPaleHover);
    button->setForeColor(selected ? kWhite : kDarkBlue);
    button->setForeColorOver(selected ? kWhite : kDarkBlue);
    // The font is copied from the button so only boldness changes, and the same font is set for
    // hover so the weight stays the same under the mouse.
    QFont font = button->font();
    font.setBold(selected);
    button->setFont(font);
    button->setFontOver(font);
}
