/*
 * Maps catalogue numbers to texts and shows them. funcMessageDisplay handles Msg::Done through the
 * done notice before any lookup and shows a catalogue text in the message box. An unknown number,
 * or a missing box, goes to the error reporter as a failure numbered kSubscriptOutOfRange.
 */
#include "messages.h"

#include "base/roles/donenotice.h"
#include "base/roles/usermessagebox.h"
#include "base/errorreport.h"

namespace {
// The number a lookup outside a fixed table raises.
constexpr int kSubscriptOutOfRange = 9;
} // namespace

QString MessageText(int number)
{
    // Numbers are matched exactly; any number without a case, Msg::Done included, gives an empty
    // text.
    switch (number) {
    case Msg::AreYouSure:
        return QStringLiteral("Are you sure?");
    case Msg::DatabaseInUse:
        return QStringLiteral("Database is in use.");
    case Msg::NoResourcesFolder:
        return QStringLiteral("No Resources Folder found in current setup. Please reinstall the program.");
    case Msg::InvalidFolder:
        return QStringLiteral("The folder you have selected is not a valid folder.");
    case Msg::ChooseDefaultFolder:
        return QStringLiteral("Please select a folder you want to set as the Default Folder.");
    case Msg::NoDataFolder:
        return QStringLiteral("Data Folder not found. Please reinstall the program.");
    case Msg::CannotRepairDatabase:
        // A carriage return alone between the two sentences.
        return QStringLiteral("Database cannot be repaired\rif you have a backup database please select now");
    case Msg::AlbumUnavailable:
        return QStringLiteral("Unable to retrieve Album. This could be due to reasons like Privacy settings, Photos "
                              "deleted by user, or no Internet connection. Please select another Album.");
    default:
        return {};
    }
}

MsgAnswer MessageDisplay::funcMessageDisplay(int number, MessageStyle style, const QString &title)
{
    const QString caption = title.isEmpty() ? QStringLiteral("Kivra") : title;
    // Without a done notice, Msg::Done shows nothing but still returns MsgAnswer::None.
    if (number == Msg::Done) {
        if (m_doneNotice)
            m_doneNotice->showDone();
        return MsgAnswer::None;
    }
    const QString text = MessageText(number);
    // The description names which of the two causes applies. After the report, MsgAnswer::None is
    // returned, so the caller sees no button pressed.
    if (text.isEmpty() || !m_messageBox) {
        m_reporter.ReportError(QStringLiteral("Mod Main"), QStringLiteral("modMessages"),
                               QStringLiteral("funcMessageDisplay"), kSubscriptOutOfRange,
                               text.isEmpty()
                                   ? QStringLiteral("Message %1 is not in the catalogue.").arg(number)
                                   : QStringLiteral("No message box is available to show message %1.").arg(number),
                               QStringLiteral("Kivra"));
        return MsgAnswer::None;
    }
    // The box gets the catalogue text, the caller's style and the caption chosen above, and its
    // pressed button is returned as is.
    return m_messageBox->showMessage(text, style, caption);
}
