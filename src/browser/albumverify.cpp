/*
 * Checks an album's saved photos against the saved-photo table: the rows are read here,
 * CheckSavedPhotos runs on a worker, and a QFutureWatcher brings the result back to tellCheck on
 * the window thread. tellCheck either reports that all is intact or asks whether to fetch again,
 * passing the first folder with something to fetch to `fetchAgain`.
 */
#include "browser/albumverify.h"

#include "base/appstate.h"
#include "base/messages.h"
#include "base/roles/busyindicator.h"
#include "base/roles/usermessagebox.h"
#include "browser/galleryhost.h"
#include "client/archiveverify.h"
#include "store/connection.h"

#include <QFutureWatcher>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Each path that starts no download turns the controls back on; on Yes that is left to the
// download `fetchAgain` starts.
void tellCheck(const GalleryActionParts &parts, const ArchiveCheck &check, GalleryHost &gallery,
               const std::function<void(const QString &folder)> &fetchAgain)
{
    const QString text = DescribeArchiveCheck(check);
    if (check.allIntact()) {
        parts.messageBox->showMessage(text, MsgStyle::Information, parts.state->AppTitle);
        gallery.EnableDisableControls(true);
        return;
    }
    if (parts.messageBox->showMessage(text, MsgStyle::YesNo + MsgStyle::Question, parts.state->AppTitle)
        != MsgResult::Yes) {
        gallery.EnableDisableControls(true);
        return;
    }
    fetchAgain(check.foldersToFetch().constFirst());
}

} // namespace

void VerifyAlbumFiles(const GalleryActionParts &parts, const QString &albumId, GalleryHost &gallery,
                      const std::function<void(const QString &folder)> &fetchAgain)
{
    const Result<QList<SavedPhoto>> rows = SavedPhotosTable(AppDatabase()).ofAlbum(albumId);
    // When the rows cannot be read no worker starts; the user is told and the controls come back.
    if (!rows) {
        parts.messageBox->showMessage(
            QStringLiteral("The saved photos of this album could not be checked.\n\n%1").arg(rows.error()),
            MsgStyle::Exclamation, parts.state->AppTitle);
        gallery.EnableDisableControls(true);
        return;
    }
    if (parts.busy)
        parts.busy->showBusy(QStringLiteral("Checking the saved photos..."));
    // Reading and hashing every file takes a while for a big album: a worker does it, and the
    // windows keep painting meanwhile. The answer comes through the gallery's event loop, after
    // this returns, and only while the gallery is still there.
    auto *watcher = new QFutureWatcher<ArchiveCheck>(gallery.galleryWidget());
    // The watcher is a child of the gallery widget, so if that widget goes first the watcher goes
    // with it and this lambda never runs. deleteLater frees it after the lambda returns.
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, parts, &gallery, fetchAgain] {
        watcher->deleteLater();
        if (parts.busy)
            parts.busy->closeBusy();
        tellCheck(parts, watcher->result(), gallery, fetchAgain);
    });
    // The rows are copied into the task, so the worker does not touch this call's `rows`.
    watcher->setFuture(QtConcurrent::run(CheckSavedPhotos, *rows));
}
