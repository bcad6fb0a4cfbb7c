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
    return parts.messageBox->showMessage(QStringLiteral("Are you sure?"), MsgStyle::YesNo + MsgStyle::Question,
                                         parts.state->AppTitle)
           == MsgResult::Yes;
}

void reportFailure(const ProgramEndParts &parts, const StoreError &error)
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
        reportFailure(parts, {1, stored.error(), QStringLiteral("SQLite")});
        return true;
    }
    if (const Result<void> emptied = FacebookTable().deleteAll(); !emptied) {
        const Failure &failed = emptied.failure();
        reportFailure(parts, {failed.number, failed.description, failed.source});
        return true;
    }
    StoreError error;
    if (!AlbumsTable().deleteAll(&error)) {
        reportFailure(parts, error);
        return true;
    }
    if (parts.client)
        parts.client->Signout();
    DeleteGeneratedFiles(*parts.state);
    EndProgram(0);
    return true;
}
