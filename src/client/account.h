#pragma once

#include "base/messagestyle.h"
#include "base/result.h"
#include "base/roles/accountgate.h"
#include "client/httpcall.h"
#include "client/signinagain.h"

#include <QObject>
#include <QSqlRecord>
#include <QString>

class ErrorReporter;
class SignInWindow;
class UserMessageBox;
struct ServiceAccess;

// The signed-in user: the stored sign-in, the interactive sign-in, the token check, the user's
// profile row and signing out. Loads the stored user when it is made.
class FacebookAccount final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FacebookAccount)

public:
    // Failures to read the program's application id or the stored user are shown in `messageBox`;
    // a failed sign-in is also written to the error log through `reporter`.
    FacebookAccount(const ServiceAccess &access, UserMessageBox *messageBox, SignInWindow *signInWindow,
                    ErrorReporter *reporter, QObject *parent = nullptr);

    QSqlRecord GetAuthFBUserInfoFromDB();
    bool CreateFacebookAccount();
    // The sign-in dialog again, for a run the service stopped by refusing the token. Unlike
    // CreateFacebookAccount the program goes on whatever the outcome; the new token must be the
    // same user's, and the old one stays in use when the sign-in does not succeed.
    Result<SignInAgain> SignInAgainMidRun();
    bool InsertFacebookProfile(const QString &uid, const QString &name, const QString &profileText,
                               const QString &bigPictureUrl, const QString &squarePictureUrl,
                               const QString &accountType, bool isSignedInUser, bool isFriend);
    bool IsAuthoriseUserExist() { return CheckStoredSignIn() == StoredSignIn::Accepted; }
    bool IsAppUser() { return askService() == StoredSignIn::Accepted; }
    // Whether a stored sign-in exists, and what the service says of its token. Only a definite
    // refusal counts as Refused; no answer, a time-out or a passing error is Unanswered.
    StoredSignIn CheckStoredSignIn();
    // Deletes the signed-in rows and the token they point at.
    Result<void> RemoveStoredSignIn();
    void Signout();

    QString applicationId() const { return m_applicationId; }
    QString userId() const { return m_userId; }
    QString accessToken() const { return m_accessToken; }

Q_SIGNALS:
    void StatusChange(const QString &message);

private:
    // The signed-in user's row, an empty record when nobody is signed in.
    Result<QSqlRecord> loadStoredUser();
    StoredSignIn askService();
    // True once signed in; false when the user gave up (or there is no dialog to ask in).
    Result<bool> signIn();
    Result<void> checkToken();
    Result<void> storeSignedInProfile();
    Result<void> storeProfile(const QString &uid, const QString &name, const QString &profileText,
                              const QString &bigPictureUrl, const QString &squarePictureUrl, const QString &accountType,
                              bool isSignedInUser, bool isFriend);
    void reportSignInFailure(const QString &failure);
    void showMessage(const QString &text, MessageStyle style, const QString &title);
    void showBusy(bool on);

    const ServiceAccess &m_access;
    UserMessageBox *m_messageBox;
    SignInWindow *m_signInWindow;
    ErrorReporter *m_reporter;
    SyncHttpRequest m_syncRequest;
    QString m_applicationId;
    QString m_userId;
    QString m_accessToken;
};
