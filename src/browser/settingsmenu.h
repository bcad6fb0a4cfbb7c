#pragma once

class zqButton;

// The look of the settings window's menu buttons: dark blue text on white, a pale hover; the
// selected one white bold text on dark blue, hovered or not.
void ApplySettingsMenuLook(zqButton *button, bool selected);
