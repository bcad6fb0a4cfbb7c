#pragma once

#include "client/fbcallback.h"

#include <QObject>
#include <QString>

class AlbumViewerHost;
class CallerSlot;
class FacebookAccount;
class MessageDisplay;
class UserMessageBox;
class clsFacebook;
struct BrowsingState;
struct ServiceAccess;

// The windows album loading calls; any may be missing (a test that needs none).
struct AlbumLoaderWindows
{
    UserMessageBox *messageBox = nullptr;
    MessageDisplay *messages = nullptr;
    AlbumViewerHost *albumViewer = nullptr;
};

// Opening an album: the photo list, then the album's details, then a fresh viewer. An album
// without photos gets message 602 and hands the controls back.
class AlbumLoader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlbumLoader)

public:
    // `client` is what the viewer is given to work with.
    AlbumLoader(const ServiceAccess &access, const FacebookAccount &account, const CallerSlot &caller,
                const AlbumLoaderWindows &windows, BrowsingState &browsing, clsFacebook *client);

    void LoadAlbum(const QString &albumId, const QString &photoId, const QString &ownerName);

Q_SIGNALS:
    void StatusChange(const QString &message);
    void AlbumLoadComplete();

private:
    void onPhotoListResponse(const QString &body, const QString &method, qint32 operation, const QString &tag);
    void onAlbumDetailsResponse(const QString &body, const QString &method, qint32 operation, const QString &tag);
    // Fails with the text of the photo-list error box when the answer could not be handled.
    Result<void> handlePhotoList(const QString &body, const QString &tag);
    void closeBusy();

    const ServiceAccess &m_access;
    const FacebookAccount &m_account;
    const CallerSlot &m_caller;
    AlbumLoaderWindows m_windows;
    BrowsingState &m_browsing;
    clsFacebook *m_client;

    FBCallbackSlot XMLLoadAlbum;
    FBCallbackSlot XMLLoadAlbumDetails;
};
