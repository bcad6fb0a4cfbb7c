#include "messages.h"

#include "base/appstate.h"
#include "base/roles/donenotice.h"
#include "base/roles/usermessagebox.h"
#include "base/errorreport.h"


namespace {
constexpr int kDoneMessage = 1000;
// The number a lookup outside a fixed table raises.
constexpr int kSubscriptOutOfRange = 9;
} // namespace

QString MessageText(int number)
{
    switch (number) {
    case 9:
        return QStringLiteral("Are you sure?");
    case 163:
        return QStringLiteral("Database is in use.");
    case 169:
        return QStringLiteral("No Resources Folder found in current setup. Please reinstall the program.");
    case 207:
        return QStringLiteral("The folder you have selected is not a valid folder.");
    case 210:
        return QStringLiteral("Please select a folder you want to set as the Default Folder.");
    case 534:
        return QStringLiteral("Data Folder not found. Please reinstall the program.");
    case 535:
        // A carriage return alone between the two sentences.
        return QStringLiteral("Database cannot be repaired\rif you have a backup database please select now");
    case 602:
        return QStringLiteral("Unable to retrieve Album. This could be due to reasons like Privacy settings, Photos "
                              "deleted by user, or no Internet connection. Please select another Album.");
    default:
        return {};
    }
}

int funcMessageDisplay(AppState &state, int number, int style, const QString &title)
{
    const QString caption = title.isEmpty() ? QStringLiteral("Kivra") : title;
    if (number == kDoneMessage) {
        if (state.doneNotice)
            state.doneNotice->showDone();
        return 0;
    }
    const QString text = MessageText(number);
    if (text.isEmpty() || !state.messageBox) {
        ReportError(state, QStringLiteral("Mod Main"), QStringLiteral("modMessages"), QStringLiteral("funcMessageDisplay"),
                    kSubscriptOutOfRange,
                    text.isEmpty() ? QStringLiteral("Message %1 is not in the catalogue.").arg(number)
                                   : QStringLiteral("No message box is available to show message %1.").arg(number),
                    QStringLiteral("Kivra"));
        return 0;
    }
    return state.messageBox->showMessage(text, style, caption);
}
