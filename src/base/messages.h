#pragma once

#include <QString>

struct AppState;

// Message-box styles and answers, as the platform's flags.
namespace MsgStyle {
inline constexpr int OK = 0;
inline constexpr int OKCancel = 1;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
} // namespace MsgStyle

namespace MsgResult {
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Retry = 4;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace MsgResult

// The catalogue text of a message number; empty for a number not in the catalogue (and for 1000,
// which is the self-closing "Done!" window rather than a text).
QString MessageText(int number);

// Shows catalogue message `number` in a message box with `style` and `title` ("Kivra" when empty)
// and returns the pressed button; number 1000 shows the self-closing "Done!" window and returns 0.
// A number outside the catalogue is reported ("Mod Main", "modMessages", "funcMessageDisplay").
int funcMessageDisplay(AppState &state, int number, int style, const QString &title);
