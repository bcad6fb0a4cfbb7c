/*
 * Ends the program from the main window after a Yes/No question, either directly or after signing
 * out. Signing out clears the start-up flag, then the owners table, then the albums table, and
 * stops at the first failure, which is reported under the sign-out button's handler name. Only
 * when all three steps succeed does the client sign out and the program end.
 */
#include "mainactions.h"

#include "base/appstate.h"
#include "base/errorreport.h"
#include "base/messages.h"
#include "base/programend.h"
#include "base/roles/usermessagebox.h"
#include "client/clsfacebook.h"
#include "store/albumstable.h"
#include "store/facebooktable.h"
#include "store/options.h"

namespace {

bool confirmed(const ProgramEndParts &parts)
{
    // Only a Yes answer confirms; every other result counts as a refusal.
    return parts.messageBox->showMessage(QStringLiteral("Are you sure?"), MsgStyle::YesNo + MsgStyle::Question,
                                         parts.state->AppTitle)
           == MsgResult::Yes;
}

void reportFailure(const ProgramEndParts &parts, const Failure &error)
{
    parts.reporter->ReportError(QStringLiteral("frmMain"), QStringLiteral("frmMain"),
                                QStringLiteral("btnSignOut_Click"), error.number, error.description, error.source);
}

} // namespace

bool ConfirmAndExit(const ProgramEndParts &parts)
{
    if (!confirmed(parts))
        return false;
    DeleteGeneratedFiles(*parts.state);
    EndProgram(0);
    return true;
}

bool ConfirmAndSignOut(const ProgramEndParts &parts)
{
    if (!confirmed(parts))
        return false;
    if (const Result<void> stored = SetStartupBool(false); !stored) {
        reportFailure(parts, {stored.error(), 1, QStringLiteral("SQLite")});
        // Returns true even though the later steps are skipped, because the user did confirm.
        return true;
    }
    if (const Result<void> emptied = FacebookTable().deleteAll(); !emptied) {
        reportFailure(parts, emptied.failure());
        return true;
    }
    if (const Result<void> deleted = AlbumsTable().deleteAll(); !deleted) {
        reportFailure(parts, deleted.failure());
        return true;
    }
    // The client may not exist yet; the stored data is cleared either way.
    if (parts.client)
        parts.client->Signout();
    DeleteGeneratedFiles(*parts.state);
    EndProgram(0);
    return true;
}
