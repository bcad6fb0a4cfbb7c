/*
 * Helpers shared by the gallery's album actions. AskPhotoList shows the busy window and posts an
 * album's photo-list request, handing only the response body to the caller's callback.
 * PhotosOfAnswer then reads the photo records from that body. Either one falls back to
 * AlbumUnavailable when there is nothing to work on: it closes the busy window, shows the message
 * and gives the gallery its controls back. ShowDone reports the end of a run.
 */
#include "browser/galleryactions.h"

#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/eventbudget.h"
#include "base/messages.h"
#include "base/roles/busyindicator.h"
#include "browser/galleryhost.h"
#include "client/catalogue.h"
#include "client/clsfacebook.h"
#include "client/fbcallback.h"
#include "client/fql.h"
#include "client/serviceaccess.h"

namespace GalleryActions {

bool AskPhotoList(const GalleryActionParts &parts, FBCallbackSlot &slot, const QString &albumId, QObject *receiver,
                  std::function<void(const QString &body)> answered, GalleryHost &gallery)
{
    if (parts.busy)
        parts.busy->showBusy(QStringLiteral("Busy"));
    // The busy window paints before the request is built, while user input stays queued until the
    // wait ends.
    RunPendingEvents(QEventLoop::ExcludeUserInputEvents);
    // Without a client the query goes out with an empty access token.
    clsFacebook *client = parts.client ? parts.client() : nullptr;
    auto *request = new clsFBCallback(*parts.access, receiver);
    request->setCurrentOperation(clsFBCallback::AlbumPhotos);
    // The connection uses `receiver` as its context, so it is dropped when that object goes. Only
    // the body is passed on; the response's other arguments are ignored.
    QObject::connect(request, &clsFBCallback::Response, receiver,
                     [answered = std::move(answered)](const QString &body, const QString &, qint32, const QString &) {
                         answered(body);
                     });
    // The slot holds the request from here on. If the post fails, the slot is emptied before the
    // album is reported unavailable.
    slot.reset(request);
    const Result<void> sent =
        request->Post(Fql::QueryAddress(parts.state->endpoints.fql, Catalogue::AlbumPhotosQuery(albumId),
                                        client ? client->AccessToken() : QString()),
                      QString(), QStringLiteral("GET"), QString(), albumId);
    if (sent)
        return true;
    qWarning("The photo list could not be asked for: %s", qUtf8Printable(sent.error()));
    slot.reset(nullptr);
    AlbumUnavailable(parts, gallery);
    return false;
}

QList<Fql::Record> PhotosOfAnswer(const GalleryActionParts &parts, const QString &body, GalleryHost &gallery)
{
    // A body without photo records gives an empty list and ends the action as unavailable.
    QList<Fql::Record> photos = Fql::ReadAnswer(body, u"photo").records;
    if (photos.isEmpty()) {
        AlbumUnavailable(parts, gallery);
        return photos;
    }
    RunPendingEvents(QEventLoop::ExcludeUserInputEvents);
    if (parts.busy)
        parts.busy->closeBusy();
    return photos;
}

void AlbumUnavailable(const GalleryActionParts &parts, GalleryHost &gallery)
{
    if (parts.busy)
        parts.busy->closeBusy();
    if (parts.messages)
        parts.messages->funcMessageDisplay(Msg::AlbumUnavailable, MsgStyle::Information, parts.state->AppTitle);
    if (parts.browsing)
        parts.browsing->AlbumViewerReady = true;
    gallery.EnableDisableControls(true);
}

void ShowDone(const GalleryActionParts &parts)
{
    // A showDone set by the caller takes precedence. The generic Done message is used only when
    // none is set and a message display exists.
    if (parts.showDone)
        parts.showDone();
    else if (parts.messages)
        parts.messages->funcMessageDisplay(Msg::Done, MsgStyle::OK, parts.state->AppTitle);
}

} // namespace GalleryActions
