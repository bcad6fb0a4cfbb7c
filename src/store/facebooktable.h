#pragma once

#include "store/connection.h"
#include "store/storeerror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

#include <optional>

// One identity's row of tblFacebook as it is written.
struct FacebookProfile
{
    QString strFaceBookID;
    QString strFullName;
    QString strUserName;
    QString ImgURLOnline;
    QString ProfileHTML;
    QString bIGImgURL;
    QString AccountType; // "user" | "page"
    bool IsFriend = false;
    QString strAccessToken; // the token store's marker on the signed-in user's row, else empty
};

// tblFacebook: one row per identity (the signed-in user, each friend, each liked page). The
// signed-in user is the row whose strAccessToken is not empty. Text is never written as NULL, so
// that filter sees what was written. Keep one object for a run of writes: its batch statement is
// prepared once, on first use.
class FacebookTable final
{
public:
    explicit FacebookTable(const QSqlDatabase &db = AppDatabase());
    Q_DISABLE_COPY_MOVE(FacebookTable)

    // The signed-in user's whole row; no value when nobody is signed in.
    Result<std::optional<QSqlRecord>> readSignedInUser();
    Result<bool> signedInUserExists();
    // The signed-in user's strFullName; empty when nobody is signed in.
    Result<QString> signedInFullName();
    // Deletes every signed-in row: the next start asks for a sign-in.
    Result<void> removeSignedInUsers();

    // What an insert does to an existing row of the same strFaceBookID.
    enum class OnExisting {
        KeepRow,   // nothing changes
        TakeToken, // only strAccessToken takes the new value (the signed-in user)
    };
    Result<void> insertProfile(const FacebookProfile &profile, OnExisting onExisting);
    // A friend's or a page's row as the catalogue update lists it: the name as full and user name,
    // no pictures, no profile text, no token; an existing row is kept. Prepared once per object.
    Result<void> insertListedProfile(const QString &id, const QString &name, const QString &accountType, bool isFriend);

    // strUserName of `id`; empty when there is no such row.
    Result<QString> userName(const QString &id);
    // Fails (leaving both rows) when `to` exists already.
    Result<void> renameId(const QString &from, const QString &to);
    Result<void> deleteId(const QString &id);

    // Releases the prepared statement (before the connection is closed).
    void release();

    // Empties the table (signing out).
    Result<void> deleteAll();

private:
    QSqlDatabase m_db;
    QSqlQuery m_listed;
    bool m_listedReady = false;
};
