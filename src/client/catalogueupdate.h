#pragma once

#include "client/callerprogress.h"
#include "client/fbcallback.h"
#include "client/fql.h"
#include "store/albumstable.h"
#include "store/facebooktable.h"

#include <QObject>
#include <QString>

#include <optional>

class CallerSlot;
class CallerWindow;
class FacebookAccount;
struct ServiceAccess;

// The catalogue update: all albums, then friends, then liked pages in one transaction (the full
// update), or one owner's albums. Each ends with AlbumUpdateCompleted or AlbumUpdateCancelled; a
// cancelled or unusable update leaves the catalogue as it was.
class CatalogueUpdate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CatalogueUpdate)

public:
    CatalogueUpdate(const ServiceAccess &access, const FacebookAccount &account, const CallerSlot &caller,
                    QObject *parent = nullptr);

    void blnPBCancel(bool cancel);
    // Starts a full update and returns at once. Without a caller window, or while another update
    // holds the transaction, nothing starts.
    void GetAlbums();
    // Starts an update of one owner's albums; fails (with the reason) when it could not start,
    // and then no event follows and nothing changed.
    Result<void> GetAlbumsForOwnerID(const QString &ownerId);

Q_SIGNALS:
    void StatusChange(const QString &message);
    void AlbumUpdateCompleted();
    void AlbumUpdateCancelled();

private:
    using ResponseHandler = void (CatalogueUpdate::*)(const QString &, const QString &, qint32, const QString &);

    CallerWindow *callerWindow() const;
    Result<void> startAlbumUpdate(const QString *ownerId);
    void startStep(const QString &caption);
    // Rolls back whatever this update wrote and lets go of its statements.
    void abandonUpdate(const char *what);
    void releaseStatements();
    void endUpdateCancelled();
    bool commitUpdate();
    bool cancelNoticed();
    Result<void> postQuery(FBCallbackSlot &slot, qint32 operation, const QString &query, ResponseHandler handler);
    void onFullUpdateResponse(const QString &body, const QString &method, qint32 operation, const QString &tag);
    void onOwnerAlbumsResponse(const QString &body, const QString &method, qint32 operation, const QString &tag);
    void readAlbums(const QString &body, bool ownerForm);
    // False when the answer was unusable and the update has ended cancelled.
    bool readProfiles(const QString &body, bool pages);
    void requestProfiles(bool pages);

    const ServiceAccess &m_access;
    const FacebookAccount &m_account;
    const CallerSlot &m_caller;
    bool m_cancelRequest = false;
    bool m_stop = false;
    bool m_updateOpen = false; // this update holds the transaction
    Fql::Answer m_currentXml;  // the FQL answer being read
    // The writes of one update, each statement prepared once per update; made when it starts.
    std::optional<AlbumsTable> m_albums;
    std::optional<FacebookTable> m_profiles;
    CallerProgress m_progress{[this] { return callerWindow(); }};

    FBCallbackSlot XMLGetAlbum;
    FBCallbackSlot XMLGetAlbumByOwnerID;
};
