#include "client/account.h"

#include "base/appstate.h"
#include "base/connectivity.h"
#include "base/messages.h"
#include "base/programend.h"
#include "base/roles/signinwindow.h"
#include "base/roles/usermessagebox.h"
#include "client/json.h"
#include "client/serviceaccess.h"
#include "client/signinaddress.h"
#include "client/tokenstore.h"
#include "store/connection.h"

#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {

const QString kCheckingToken = QStringLiteral("Please wait- Checking your Token with Facebook...");

// The profile query of the signed-in user, exactly as the service is asked.
const QLatin1String kProfileQuery(
    "select uid, first_name, last_name, name, pic_square, pic_big, affiliations, timezone, "
    "birthday_date, sex, relationship_status,hometown_location, current_location, activities, "
    "interests, music, tv, movies, books,quotes,about_me, hs_info, education_history, work_history, "
    "family, website, email FROM user where uid=");

// The wait pointer, where there is a pointer at all (not in a program without a GUI).
class WaitPointer final
{
public:
    WaitPointer()
        : m_active(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitPointer() { release(); }
    void release()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
        m_active = false;
    }

private:
    bool m_active;
};

QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Text for a bound value: never NULL, so "<> ''" filters see what was written.
QString notNull(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// The "id" of a Graph answer: ids come as strings, but a number is taken as its digits.
QString graphId(const JsonValue &root)
{
    const JsonDictionary *object = root.dictionary();
    const JsonValue *id = object ? object->value(QStringLiteral("id")) : nullptr;
    if (!id)
        return {};
    switch (id->type()) {
    case JsonValue::Type::String:
        return id->toString();
    case JsonValue::Type::Integer:
        return QString::number(id->toInt());
    case JsonValue::Type::Double:
        return QString::number(id->toDouble(), 'f', 0);
    default:
        return {};
    }
}

} // namespace

FacebookAccount::FacebookAccount(const ServiceAccess &access, UserMessageBox *messageBox, SignInWindow *signInWindow,
                                 QObject *parent)
    : QObject(parent), m_access(access), m_messageBox(messageBox), m_signInWindow(signInWindow),
      m_syncRequest(access.state)
{
    int number = 0;
    QString description;
    QString error;
    const QString authFile = m_access.state.ResourcesFolder + QStringLiteral("auth.txt");
    if (!ApplicationIdFromFile(authFile, &m_applicationId, &error)) {
        number = 75; // path/file access error
        description = error;
    } else {
        QSqlRecord row;
        loadStoredUser(&row, &number, &description);
    }
    if (number == 0)
        return;
    const QString text = QStringLiteral("Error %1 (%2) in procedure Class_Initialize of Class Module clsFacebook")
                             .arg(number)
                             .arg(description);
    showMessage(text, MsgStyle::OK, QString());
}

void FacebookAccount::showMessage(const QString &text, int style, const QString &title)
{
    if (m_messageBox)
        m_messageBox->showMessage(text, style, title);
    else
        qWarning("%s", qUtf8Printable(text));
}

bool FacebookAccount::loadStoredUser(QSqlRecord *row, int *number, QString *description)
{
    QSqlQuery query(AppDatabase());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("Select * from tblFacebook where strAccessToken <> ''"))) {
        *number = query.lastError().nativeErrorCode().toInt();
        if (*number == 0)
            *number = -1;
        *description = query.lastError().text();
        return false;
    }
    if (!query.next())
        return true;
    *row = query.record();
    m_userId = query.value(QStringLiteral("strFacebookID")).toString();
    const QString stored = query.value(QStringLiteral("strAccessToken")).toString();
    if (!TokenStore::isMarker(stored)) {
        // A row written by hand (a test, an older file) may hold the token itself.
        m_accessToken = stored;
        return true;
    }
    QString token, error;
    if (TokenStore(m_access.state.DataFolder).load(stored, &token, &error)) {
        m_accessToken = token;
    } else {
        // Without its token the stored sign-in is refused by the service and the user signs in again.
        qWarning("The stored sign-in has no usable access token: %s", qUtf8Printable(error));
        m_accessToken.clear();
    }
    return true;
}

QSqlRecord FacebookAccount::GetAuthFBUserInfoFromDB()
{
    QSqlRecord row;
    int number = 0;
    QString description;
    if (!loadStoredUser(&row, &number, &description))
        qWarning("The signed-in user could not be read: %s", qUtf8Printable(description));
    return row;
}

bool FacebookAccount::IsAuthoriseUserExist()
{
    QSqlQuery query(AppDatabase());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("Select strAccessToken from tblFacebook where strAccessToken<>''"))) {
        qWarning("The stored sign-in could not be read: %s", qUtf8Printable(query.lastError().text()));
        return false;
    }
    const bool exists = query.next();
    query.finish();
    return exists && IsAppUser();
}

bool FacebookAccount::IsAppUser()
{
    const QString address = Fql::QueryAddress(
        m_access.state.endpoints.fql, QStringLiteral("SELECT is_app_user FROM user WHERE uid=") + m_userId, m_accessToken);
    const HttpAnswer answer = m_syncRequest.call(QStringLiteral("GET"), address);
    if (answer.transferFailed())
        return false;
    return !answer.text().contains(QLatin1String("<error_response"));
}

bool FacebookAccount::CreateFacebookAccount()
{
    emit StatusChange(QStringLiteral("Please wait- Communicating with Facebook..."));
    WaitPointer pointer;
    if (!signIn()) {
        pointer.release();
        EndProgram();
        return false;
    }
    storeSignedInProfile();
    return true;
}

bool FacebookAccount::signIn()
{
    if (!m_signInWindow) {
        showMessage(QStringLiteral("Cannot communicate with Facebook."), MsgStyle::Critical, m_access.state.AppTitle);
        return false;
    }
    const Endpoints &hosts = m_access.state.endpoints;
    const QString endAddress = m_signInWindow->showModal(OAuthDialogAddress(hosts, m_applicationId),
                                                         LoginSuccessAddress(hosts), LoginFailureAddress(hosts));
    if (!endAddress.isEmpty())
        TokenFromEndAddress(endAddress, LoginSuccessAddress(hosts), &m_accessToken);
    if (m_accessToken.isEmpty())
        return false;
    return checkToken();
}

bool FacebookAccount::checkToken()
{
    emit StatusChange(kCheckingToken);
    const HttpAnswer answer = m_syncRequest.call(
        QStringLiteral("GET"), m_access.state.endpoints.graph + QStringLiteral("/me?access_token=") + encoded(m_accessToken));
    if (answer.transferFailed() || answer.body.isEmpty())
        return false;
    const JSON::ParseResult parsed = JSON::Parse(answer.text());
    if (!parsed.root)
        return false;
    const QString id = graphId(*parsed.root);
    if (id.isEmpty())
        return false;
    m_userId = id;
    return true;
}

bool FacebookAccount::storeSignedInProfile()
{
    emit StatusChange(kCheckingToken);
    const HttpAnswer answer = m_syncRequest.call(
        QStringLiteral("GET"), Fql::QueryAddress(m_access.state.endpoints.fql, kProfileQuery + m_userId, m_accessToken));
    const QString text = answer.text();
    const Fql::Answer profile = Fql::ReadAnswer(text, u"user");
    if (profile.records.isEmpty())
        return false;
    const Fql::Record &last = profile.records.constLast();
    QString square = last.text(u"pic_square");
    if (square.isEmpty())
        square = DefaultSilhouetteAddress(m_access.state.endpoints);
    InsertFacebookProfile(m_userId, last.text(u"name"), text, last.text(u"pic_big"), square,
                          QStringLiteral("user"), true, false);
    return true;
}

bool FacebookAccount::InsertFacebookProfile(const QString &uid, const QString &name, const QString &profileText,
                                            const QString &bigPictureUrl, const QString &squarePictureUrl,
                                            const QString &accountType, bool isSignedInUser, bool isFriend)
{
    QString marker = QStringLiteral("");
    if (isSignedInUser) {
        QString error;
        if (m_access.state.DataFolder.isEmpty()) {
            qWarning("The access token cannot be kept: there is no data folder.");
            return false;
        }
        if (!TokenStore(m_access.state.DataFolder).save(m_accessToken, &marker, &error)) {
            qWarning("The access token could not be kept: %s", qUtf8Printable(error));
            return false;
        }
    }
    // One row per identifier; the signed-in user's existing row only gains the token's marker.
    QSqlQuery query(AppDatabase());
    query.prepare(QStringLiteral(
                      "INSERT INTO tblFacebook (strFaceBookID, strFullName, strUserName, ImgURLOnline,"
                      " ProfileHTML, bIGImgURL, AccountType, IsFriend, strAccessToken)"
                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (strFaceBookID) ")
                  + (isSignedInUser ? QStringLiteral("DO UPDATE SET strAccessToken = excluded.strAccessToken")
                                    : QStringLiteral("DO NOTHING")));
    for (const QString &value : {uid, name, name, squarePictureUrl, profileText, bigPictureUrl, accountType})
        query.addBindValue(notNull(value));
    query.addBindValue(isFriend ? 1 : 0);
    query.addBindValue(marker);
    if (!query.exec()) {
        qWarning("The profile %s could not be stored: %s", qUtf8Printable(uid),
                 qUtf8Printable(query.lastError().text()));
        return false;
    }
    return true;
}

void FacebookAccount::Signout()
{
    if (m_access.connectivity.InternetAvailable) {
        m_syncRequest.call(QStringLiteral("DELETE"), m_access.state.endpoints.graph
                               + QStringLiteral("/me/permissions?access_token=") + encoded(m_accessToken));
    }
    // The permissions are gone at the service (or will be refused); the secret has no use left.
    QString error;
    if (!m_access.state.DataFolder.isEmpty() && !TokenStore(m_access.state.DataFolder).remove(&error))
        qWarning("The stored access token could not be deleted: %s", qUtf8Printable(error));
}
