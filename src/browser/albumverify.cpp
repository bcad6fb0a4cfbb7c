#include "browser/albumverify.h"

#include "base/appstate.h"
#include "base/messages.h"
#include "base/roles/busyindicator.h"
#include "base/roles/usermessagebox.h"
#include "browser/galleryhost.h"
#include "client/archiveverify.h"
#include "store/connection.h"

void VerifyAlbumFiles(const GalleryActionParts &parts, const QString &albumId, GalleryHost &gallery,
                      const std::function<void(const QString &folder)> &fetchAgain)
{
    if (parts.busy)
        parts.busy->showBusy(QStringLiteral("Checking the saved photos..."));
    const Result<ArchiveCheck> check = VerifyAlbumArchive(albumId, AppDatabase());
    if (parts.busy)
        parts.busy->closeBusy();
    if (!check) {
        parts.messageBox->showMessage(
            QStringLiteral("The saved photos of this album could not be checked.\n\n%1").arg(check.error()),
            MsgStyle::Exclamation, parts.state->AppTitle);
        gallery.EnableDisableControls(true);
        return;
    }
    const QString text = DescribeArchiveCheck(*check);
    if (check->allIntact()) {
        parts.messageBox->showMessage(text, MsgStyle::Information, parts.state->AppTitle);
        gallery.EnableDisableControls(true);
        return;
    }
    if (parts.messageBox->showMessage(text, MsgStyle::YesNo + MsgStyle::Question, parts.state->AppTitle)
        != MsgResult::Yes) {
        gallery.EnableDisableControls(true);
        return;
    }
    fetchAgain(check->foldersToFetch().constFirst());
}
