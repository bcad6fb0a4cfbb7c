#pragma once

#include "client/callerprogress.h"
#include "client/cataloguewriter.h"
#include "client/fbcallback.h"
#include "client/fql.h"
#include "client/httpcall.h"

#include <QObject>
#include <QPointer>
#include <QSqlRecord>
#include <QString>

struct AppState;
class CallerWindow;

// The program's client of the service and the keeper of the signed-in user. The shared instance is
// AppClient; the album browser keeps instances of its own. Instances share only the database and
// the process-wide values: each loads the stored user when it is created.
//
// The account members are in clsfacebook_account.cpp; friends, pages, albums and album loading
// (GetFBProfileByUIDSaveToDB, GetFBAccountName, GetFBAccountPhotoURL, GetAuthFBOnlineImgURL,
// blnPBCancel, UpdateFBActor, GetAlbums, GetAlbumsForOwnerID) in clsfacebook_sync.cpp, LoadAlbum in
// clsfacebook_load.cpp.
class clsFacebook final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(clsFacebook)

public:
    explicit clsFacebook(AppState &state, QObject *parent = nullptr);
    ~clsFacebook() override;

    // The signed-in user's row (empty when there is none). Loads the user identifier and the
    // access token from it; without a row both keep their values.
    QSqlRecord GetAuthFBUserInfoFromDB();
    // Interactive sign-in. True once the service has accepted the new token and the user is
    // stored; otherwise the program ends (EndProgram) and, where the ending returns, false.
    bool CreateFacebookAccount();
    bool GetFBProfileByUIDSaveToDB(const QString &uid, bool flag1, const QString &text1,
                                   const QString &text2, bool flag2);
    // Adds the row of `uid` unless it exists. The signed-in user's row carries the marker of the
    // stored token; an existing row of that user (say, stored earlier as a friend) gets the marker
    // and keeps everything else. False when nothing could be stored.
    bool InsertFacebookProfile(const QString &uid, const QString &name, const QString &profileText,
                               const QString &bigPictureUrl, const QString &squarePictureUrl,
                               const QString &accountType, bool isSignedInUser, bool isFriend);
    QString GetFBAccountName(const QString &ownerId, bool force);
    QString GetFBAccountPhotoURL(const QString &ownerId);
    QString GetAuthFBOnlineImgURL();
    // The window that shows progress; a window that is also a QObject is forgotten when it goes.
    void objCallerForm(CallerWindow *window);
    void blnPBCancel(bool cancel);
    bool UpdateFBActor(const QString &id);
    void LoadAlbum(const QString &albumId, const QString &photoId, const QString &ownerName);
    // Starts a full update and returns at once; it ends with AlbumUpdateCompleted or
    // AlbumUpdateCancelled. Without a caller window, or while another update holds the
    // transaction, nothing starts.
    void GetAlbums();
    // Starts an update of one owner's albums; false (with the reason) when it could not start,
    // and then no event follows and nothing changed.
    bool GetAlbumsForOwnerID(const QString &ownerId, QString *error = nullptr);
    QString AccessToken() const { return m_accessToken; }
    // A stored sign-in exists and the service still accepts it.
    bool IsAuthoriseUserExist();
    // The service accepts the loaded token.
    bool IsAppUser();
    // Withdraws the program's permissions at the service (only with a connection) and forgets the
    // stored token. The caller removes the local rows.
    void Signout();

    QString applicationId() const { return m_applicationId; }
    QString userId() const { return m_userId; }

Q_SIGNALS:
    void StatusChange(const QString &message);
    void AlbumLoadComplete();
    void AlbumUpdateCompleted();
    void AlbumUpdateCancelled();

private:
    bool loadStoredUser(QSqlRecord *row, int *number, QString *description);
    bool signIn();
    bool checkToken();
    bool storeSignedInProfile();
    void showCommunicationFailure();

    // Catalogue update (clsfacebook_sync.cpp).
    CallerWindow *callerWindow() const;
    bool startAlbumUpdate(const QString *ownerId, QString *error);
    void startStep(const QString &caption);
    void endUpdateCancelled();
    bool commitUpdate();
    bool cancelNoticed();
    bool postCatalogueQuery(FBCallbackSlot &slot, qint32 operation, const QString &query, QString *error);
    void onGetAlbumResponse(const QString &body, const QString &method, qint32 operation, const QString &tag);
    void onOwnerAlbumsResponse(const QString &body, const QString &method, qint32 operation, const QString &tag);
    void readAlbums(const QString &body, bool ownerForm);
    // False when the answer was unusable and the update has ended cancelled.
    bool readProfiles(const QString &body, bool pages);
    void requestProfiles(bool pages);
    // Album loading (clsfacebook_load.cpp).
    void onLoadAlbumResponse(const QString &body, const QString &method, qint32 operation, const QString &tag);
    void onLoadAlbumDetailsResponse(const QString &body, const QString &method, qint32 operation, const QString &tag);
    bool handlePhotoList(const QString &body, const QString &tag, QString *error);

    AppState &m_state;
    QString m_applicationId;
    QString m_userId;
    QString m_accessToken;
    CallerWindow *m_callerForm = nullptr;
    QPointer<QObject> m_callerObject; // m_callerForm as a QObject, when it is one
    bool m_callerIsObject = false;
    bool m_cancelRequest = false;
    bool m_stop = false;
    SyncHttpRequest m_syncRequest;
    Fql::Answer m_currentXml; // the FQL answer being read
    bool m_updateOpen = false; // this client's update holds the transaction
    CatalogueWriter m_writer;
    CallerProgress m_progress{[this] { return callerWindow(); }};

    FBCallbackSlot XMLGetAlbum;
    FBCallbackSlot XMLGetAlbumByOwnerID;
    FBCallbackSlot XMLLoadAlbum;
    FBCallbackSlot XMLLoadAlbumDetails;
};
