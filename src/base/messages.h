#pragma once

#include "base/messagestyle.h"

#include <QString>

class DoneNotice;
class ErrorReporter;
class UserMessageBox;

// Numbers of the message catalogue.
namespace Msg {
inline constexpr int AreYouSure = 9;
inline constexpr int DatabaseInUse = 163;
inline constexpr int NoResourcesFolder = 169;
inline constexpr int InvalidFolder = 207;
inline constexpr int ChooseDefaultFolder = 210;
inline constexpr int NoDataFolder = 534;
inline constexpr int CannotRepairDatabase = 535;
inline constexpr int AlbumUnavailable = 602;
inline constexpr int Done = 1000; // the self-closing "Done!" window rather than a text
} // namespace Msg

// The catalogue text of a message number; empty for a number not in the catalogue (and for 1000,
// which is the self-closing "Done!" window rather than a text).
QString MessageText(int number);

// Shows catalogue messages in the windows of the run.
class MessageDisplay final
{
public:
    MessageDisplay(UserMessageBox *messageBox, DoneNotice *doneNotice, ErrorReporter &reporter)
        : m_messageBox(messageBox), m_doneNotice(doneNotice), m_reporter(reporter)
    {}

    // Shows catalogue message `number` in a message box with `style` and `title` ("Kivra" when
    // empty) and returns the pressed button; Msg::Done shows the self-closing "Done!" window and
    // returns MsgAnswer::None. A number outside the catalogue is reported ("Mod Main", "modMessages",
    // "funcMessageDisplay").
    MsgAnswer funcMessageDisplay(int number, MessageStyle style, const QString &title);

private:
    UserMessageBox *m_messageBox;
    DoneNotice *m_doneNotice;
    ErrorReporter &m_reporter;
};
