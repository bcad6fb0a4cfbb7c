#pragma once

#include "client/albumloader.h"
#include "base/result.h"
#include "base/roles/accountgate.h"
#include "client/callerslot.h"
#include "client/signinagain.h"

#include <QObject>
#include <QSqlRecord>
#include <QString>

#include <memory>

class CatalogueUpdate;
class ErrorReporter;
class FacebookAccount;
class SignInWindow;
struct BrowsingState;
struct ServiceAccess;

// The windows the client calls, each through its role; any may be missing (a test that needs
// none, a run without windows).
struct ClientWindows
{
    UserMessageBox *messageBox = nullptr;
    MessageDisplay *messages = nullptr;
    SignInWindow *signIn = nullptr;
    AlbumViewerHost *albumViewer = nullptr;
    ErrorReporter *reporter = nullptr;
};

// The program's client of the service and the keeper of the signed-in user, with the members the
// rest of the program knows it by. The work is done by three units: the account
// (client/account.h), the catalogue update (client/catalogueupdate.h) and album loading
// (client/albumloader.h). The shared instance is AppClient; the album browser keeps instances of
// its own. Instances share only the database and the process-wide values: each loads the stored
// user when it is made.
class clsFacebook final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(clsFacebook)

public:
    clsFacebook(const ServiceAccess &access, const ClientWindows &windows, BrowsingState &browsing,
                QObject *parent = nullptr);
    ~clsFacebook() override;

    // The signed-in user's row (empty when there is none). Loads the user identifier and the
    // access token from it; without a row both keep their values.
    QSqlRecord GetAuthFBUserInfoFromDB();
    // Interactive sign-in. True once the service has accepted the new token and the user is
    // stored; otherwise the program ends (EndProgram) and, where the ending returns, false. A
    // failure after the dialog is shown and logged, and the program ends with status 1.
    bool CreateFacebookAccount();
    // Signs in again through the dialog after the service refused the token mid-run; see
    // FacebookAccount::SignInAgainMidRun.
    Result<SignInAgain> SignInAgainMidRun();
    // Fetching a profile by id is not offered by the service: answers false, stores nothing.
    bool GetFBProfileByUIDSaveToDB(const QString &uid, bool flag1, const QString &text1, const QString &text2,
                                   bool flag2);
    // Adds the row of `uid` unless it exists. The signed-in user's row carries the marker of the
    // stored token; an existing row of that user (say, stored earlier as a friend) gets the marker
    // and keeps everything else. False when nothing could be stored.
    bool InsertFacebookProfile(const QString &uid, const QString &name, const QString &profileText,
                               const QString &bigPictureUrl, const QString &squarePictureUrl,
                               const QString &accountType, bool isSignedInUser, bool isFriend);
    // The stored name of `ownerId`, empty when there is none (`force` could fetch nothing more).
    QString GetFBAccountName(const QString &ownerId, bool force);
    QString GetFBAccountPhotoURL(const QString &ownerId);
    QString GetAuthFBOnlineImgURL();
    // The window that shows progress; a window that is also a QObject is forgotten when it goes.
    void objCallerForm(CallerWindow *window) { m_caller.set(window); }
    void blnPBCancel(bool cancel);
    // Refreshing a profile row needs the profile fetch, which stores nothing: answers false and
    // leaves the row as it is.
    bool UpdateFBActor(const QString &id);
    void LoadAlbum(const QString &albumId, const QString &photoId, const QString &ownerName);
    // Starts a full update and returns at once; it ends with AlbumUpdateCompleted or
    // AlbumUpdateCancelled. Without a caller window, or while another update holds the
    // transaction, nothing starts.
    void GetAlbums();
    // Starts an update of one owner's albums; fails (with the reason) when it could not start,
    // and then no event follows and nothing changed.
    Result<void> GetAlbumsForOwnerID(const QString &ownerId);
    QString AccessToken() const;
    // A stored sign-in exists and the service still accepts it.
    bool IsAuthoriseUserExist();
    // The service accepts the loaded token.
    bool IsAppUser();
    // What the service says of the stored sign-in; only a definite refusal is Refused.
    StoredSignIn CheckStoredSignIn();
    // Forgets the stored sign-in: the signed-in rows and the token they point at.
    Result<void> RemoveStoredSignIn();
    // Withdraws the program's permissions at the service (only with a connection) and forgets the
    // stored token. The caller removes the local rows.
    void Signout();

    QString applicationId() const;
    QString userId() const;

Q_SIGNALS:
    void StatusChange(const QString &message);
    void AlbumLoadComplete();
    void AlbumUpdateCompleted();
    void AlbumUpdateCancelled();

private:
    const ServiceAccess &m_access;
    CallerSlot m_caller;
    std::unique_ptr<FacebookAccount> m_account;
    std::unique_ptr<CatalogueUpdate> m_update;
    std::unique_ptr<AlbumLoader> m_loader;
};
