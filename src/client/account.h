#pragma once

#include "client/fql.h"
#include "client/httpcall.h"

#include <QObject>
#include <QSqlRecord>
#include <QString>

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
    // A failure to read the program's application id or the stored user is shown in `messageBox`.
    FacebookAccount(const ServiceAccess &access, UserMessageBox *messageBox, SignInWindow *signInWindow,
                    QObject *parent = nullptr);

    QSqlRecord GetAuthFBUserInfoFromDB();
    bool CreateFacebookAccount();
    bool InsertFacebookProfile(const QString &uid, const QString &name, const QString &profileText,
                               const QString &bigPictureUrl, const QString &squarePictureUrl,
                               const QString &accountType, bool isSignedInUser, bool isFriend);
    bool IsAuthoriseUserExist();
    bool IsAppUser();
    void Signout();

    QString applicationId() const { return m_applicationId; }
    QString userId() const { return m_userId; }
    QString accessToken() const { return m_accessToken; }

Q_SIGNALS:
    void StatusChange(const QString &message);

private:
    bool loadStoredUser(QSqlRecord *row, int *number, QString *description);
    bool signIn();
    bool checkToken();
    bool storeSignedInProfile();
    void showMessage(const QString &text, int style, const QString &title);

    const ServiceAccess &m_access;
    UserMessageBox *m_messageBox;
    SignInWindow *m_signInWindow;
    SyncHttpRequest m_syncRequest;
    QString m_applicationId;
    QString m_userId;
    QString m_accessToken;
};
