#pragma once

#include "client/fql.h"
#include "client/signinagain.h"

#include <QList>
#include <QString>

#include <functional>

class DesktopOpener;
class BusyIndicator;
class ErrorReporter;
class FBCallbackSlot;
class FolderPicker;
class GalleryHost;
class MessageDisplay;
class QObject;
class UserMessageBox;
class clsFacebook;
struct AppState;
struct BrowsingState;
struct ServiceAccess;

// An entry point of the gallery's actions menu: started with the album id after the gallery
// disabled its controls; it gives them back through the gallery when it ends, whichever way.
using GalleryAction = std::function<void(const QString &albumId, GalleryHost &gallery)>;

// What the album download and the quick page work with; main's wiring fills it, tests their own.
struct GalleryActionParts
{
    const AppState *state = nullptr;
    const ServiceAccess *access = nullptr;
    BrowsingState *browsing = nullptr;
    UserMessageBox *messageBox = nullptr;
    MessageDisplay *messages = nullptr;
    ErrorReporter *reporter = nullptr;
    BusyIndicator *busy = nullptr;
    // The run's client: the access token, the signed-in user, owner names.
    std::function<clsFacebook *()> client;
    // The self-closing "Done!" of the quick page (through `messages` when not set).
    std::function<void()> showDone;
    // Opens a written page with its default program (the desktop's when not set).
    DesktopOpener *opener = nullptr;
    // Asks for the download folder (the folder dialog over the gallery's window when not set).
    FolderPicker *folderPicker = nullptr;
    // The desktop folder the quick page goes to (the user's desktop when not set).
    std::function<QString()> desktopFolder;
    // Asks the user to sign in again when the service refuses the token mid-download; without it
    // such a download ends as stopped.
    SignInAgainCall signInAgain;
};

// Entries for one gallery's parts: what runs lives as long as the entry, so a gallery that goes
// during a run takes the run (and its requests and lock file) with it.
GalleryAction MakeAlbumDownloadEntry(const GalleryActionParts &parts);
// The album download with the check of an album's saved photos ("Verify Saved Photos"), which
// fetches again through that download what it finds missing or changed.
struct AlbumArchiveEntries
{
    GalleryAction download;
    GalleryAction verify;
    // At start-up: offers to continue a download an earlier session did not finish.
    std::function<void(GalleryHost &gallery)> offerUnfinished;
};
AlbumArchiveEntries MakeAlbumArchiveEntries(const GalleryActionParts &parts);
GalleryAction MakeQuickPageEntry(const GalleryActionParts &parts);

namespace GalleryActions {
// Shows the busy window and sends the album's photo-list request (operation 8) into `slot`;
// `answered` gets the body. False when nothing could be sent: the reason is logged and the album
// reported unavailable.
bool AskPhotoList(const GalleryActionParts &parts, FBCallbackSlot &slot, const QString &albumId, QObject *receiver,
                  std::function<void(const QString &body)> answered, GalleryHost &gallery);
// The photo records of a photo-list answer, the busy window closed. Empty when there are none: the
// album is then reported unavailable.
QList<Fql::Record> PhotosOfAnswer(const GalleryActionParts &parts, const QString &body, GalleryHost &gallery);
// The album has no photo to work on: message 602, and the gallery takes input again.
void AlbumUnavailable(const GalleryActionParts &parts, GalleryHost &gallery);
void ShowDone(const GalleryActionParts &parts);
} // namespace GalleryActions
