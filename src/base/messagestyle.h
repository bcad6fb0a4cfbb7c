#pragma once

// A message box's buttons and icon, and the pressed button. Inside the program they are typed;
// flags() and the enum values give the platform's numbers (buttons + icon; 1 OK, 2 Cancel,
// 4 Retry, 6 Yes, 7 No) where a number is needed.
enum class MsgButtons { OK = 0, OKCancel = 1, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgAnswer { None = 0, OK = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

struct MessageStyle
{
    constexpr MessageStyle() = default;
    constexpr MessageStyle(MsgButtons set) : buttons(set) {}
    constexpr MessageStyle(MsgIcon picture) : icon(picture) {}
    constexpr MessageStyle(MsgButtons set, MsgIcon picture) : buttons(set), icon(picture) {}

    // The platform's flags: the button set's number plus the icon's.
    constexpr int flags() const { return int(buttons) + int(icon); }
    static constexpr MessageStyle fromFlags(int flags) { return {MsgButtons(flags & 0x0F), MsgIcon(flags & 0x70)}; }
    friend constexpr bool operator==(MessageStyle, MessageStyle) = default;

    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
};

constexpr MessageStyle operator|(MsgButtons buttons, MsgIcon icon)
{
    return {buttons, icon};
}
constexpr MessageStyle operator|(MsgIcon icon, MsgButtons buttons)
{
    return {buttons, icon};
}
// As the platform's flags are written: a sum.
constexpr MessageStyle operator+(MsgButtons buttons, MsgIcon icon)
{
    return {buttons, icon};
}

// The names the program writes styles and answers with.
namespace MsgStyle {
inline constexpr MsgButtons OK = MsgButtons::OK;
inline constexpr MsgButtons OKCancel = MsgButtons::OKCancel;
inline constexpr MsgButtons YesNoCancel = MsgButtons::YesNoCancel;
inline constexpr MsgButtons YesNo = MsgButtons::YesNo;
inline constexpr MsgButtons RetryCancel = MsgButtons::RetryCancel;
inline constexpr MsgIcon Critical = MsgIcon::Critical;
inline constexpr MsgIcon Question = MsgIcon::Question;
inline constexpr MsgIcon Exclamation = MsgIcon::Exclamation;
inline constexpr MsgIcon Information = MsgIcon::Information;
} // namespace MsgStyle

namespace MsgResult {
inline constexpr MsgAnswer OK = MsgAnswer::OK;
inline constexpr MsgAnswer Cancel = MsgAnswer::Cancel;
inline constexpr MsgAnswer Retry = MsgAnswer::Retry;
inline constexpr MsgAnswer Yes = MsgAnswer::Yes;
inline constexpr MsgAnswer No = MsgAnswer::No;
} // namespace MsgResult
