/*
 * Keeps the signed-in user of the web service. The constructor reads the application id and the
 * stored user row, and CheckStoredSignIn asks the service whether that stored token is still
 * accepted. CreateFacebookAccount and SignInAgainMidRun run the same chain: signIn takes a token
 * from the dialog's end address, checkToken asks the graph endpoint whose id it belongs to and
 * sets m_userId, and storeSignedInProfile fetches the profile and stores the row, saving the token
 * through TokenStore. m_userId and m_accessToken are shared by all these steps. Signout and
 * RemoveStoredSignIn drop the stored token.
 */
#include "client/account.h"

#include "base/appstate.h"
#include "base/connectivity.h"
#include "base/messages.h"
#include "base/programend.h"
#include "base/errorreport.h"
#include "base/roles/busyindicator.h"
#include "base/roles/signinwindow.h"
#include "base/roles/usermessagebox.h"
#include "client/fql.h"
#include "client/json.h"
#include "client/serviceaccess.h"
#include "client/signinaddress.h"
#include "client/tokenstore.h"
#include "store/facebooktable.h"

#include <QCursor>
#include <QGuiApplication>
#include <QUrl>

namespace {

const QString kCheckingToken = QStringLiteral("Please wait- Checking your Token with Facebook...");

// The profile query of the signed-in user, exactly as the service is asked.
const QLatin1String
    kProfileQuery("select uid, first_name, last_name, name, pic_square, pic_big, affiliations, timezone, "
                  "birthday_date, sex, relationship_status,hometown_location, current_location, activities, "
                  "interests, music, tv, movies, books,quotes,about_me, hs_info, education_history, work_history, "
                  "family, website, email FROM user where uid=");

// The wait pointer, where there is a pointer at all (not in a program without a GUI).
class WaitPointer final
{
public:
    // Active only when the running application is a QGuiApplication; in a program without one no
    // override cursor is set or restored.
    WaitPointer() : m_active(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitPointer() { release(); }
    // Clearing m_active makes any later call, including the destructor's, do nothing, so an early
    // release restores the cursor only once.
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
    // Percent-encodes the whole value, so characters such as '&' or '=' inside a token cannot
    // split the query string.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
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
        // Fixed notation with no decimals, so a double id of 1.0e15 becomes "1000000000000000" and
        // not "1e+15".
        return QString::number(id->toDouble(), 'f', 0);
    default:
        return {};
    }
}

// What a request that got no usable answer tells the user.
QString noAnswer(const HttpAnswer &answer)
{
    const QString why = HideAccessTokens(answer.errorText);
    // The time-out flag picks the wording; both wordings carry the error text after
    // HideAccessTokens has filtered it.
    return answer.timedOut ? QStringLiteral("The service did not answer in time (%1).").arg(why)
                           : QStringLiteral("The service could not be reached (%1).").arg(why);
}

// The "error" object's message of a Graph answer, if it has one.
QString graphError(const JsonValue &root)
{
    const JsonDictionary *object = root.dictionary();
    // Each step yields null when its key is absent or is not an object, so a missing level at any
    // depth gives an empty message.
    const JsonValue *error = object ? object->value(QStringLiteral("error")) : nullptr;
    const JsonDictionary *details = error ? error->dictionary() : nullptr;
    const JsonValue *message = details ? details->value(QStringLiteral("message")) : nullptr;
    return message ? message->toString() : QString();
}

} // namespace

FacebookAccount::FacebookAccount(const ServiceAccess &access, UserMessageBox *messageBox, SignInWindow *signInWindow,
                                 ErrorReporter *reporter, QObject *parent)
    : QObject(parent), m_access(access), m_messageBox(messageBox), m_signInWindow(signInWindow), m_reporter(reporter),
      m_syncRequest(access.state)
{
    Failure failure;
    // auth.txt in the resources folder supplies the application id. If it cannot be read, the
    // stored user is not loaded at all.
    const QString authFile = m_access.state.ResourcesFolder + QStringLiteral("auth.txt");
    if (const Result<QString> applicationId = ApplicationIdFromFile(authFile); !applicationId) {
        failure = Failure{applicationId.error(), 75}; // path/file access error
    } else {
        m_applicationId = *applicationId;
        const Result<QSqlRecord> row = loadStoredUser();
        // Success returns silently. Both failure paths fall through to a single message that
        // carries the failure's number and description.
        if (row)
            return;
        failure = row.failure();
    }
    const QString text = QStringLiteral("Error %1 (%2) in procedure Class_Initialize of Class Module clsFacebook")
                             .arg(failure.number)
                             .arg(failure.description);
    showMessage(text, MsgStyle::OK, QString());
}

void FacebookAccount::showMessage(const QString &text, MessageStyle style, const QString &title)
{
    if (m_messageBox)
        m_messageBox->showMessage(text, style, title);
    else
        qWarning("%s", qUtf8Printable(text));
}

void FacebookAccount::showBusy(bool on)
{
    if (!m_access.busy)
        return;
    if (on)
        m_access.busy->showBusy(QStringLiteral("Please wait..."));
    else
        m_access.busy->closeBusy();
}

Result<QSqlRecord> FacebookAccount::loadStoredUser()
{
    const Result<std::optional<QSqlRecord>> read = FacebookTable().readSignedInUser();
    if (!read)
        return read.failure();
    const std::optional<QSqlRecord> &stored = read.value();
    // Having no stored row is not a failure: an empty record is returned and m_userId and
    // m_accessToken are left untouched.
    if (!stored)
        return QSqlRecord();
    const QSqlRecord &row = *stored;
    m_userId = row.value(QStringLiteral("strFacebookID")).toString();
    const QString marker = row.value(QStringLiteral("strAccessToken")).toString();
    // The column normally holds a marker that TokenStore resolves to the real token; any other
    // text is taken as the token itself.
    if (!TokenStore::isMarker(marker)) {
        // A row written by hand (a test, an older file) may hold the token itself.
        m_accessToken = marker;
        return row;
    }
    QString notice;
    if (const Result<TokenStore::Loaded> loaded = TokenStore(m_access.state.DataFolder).load(marker)) {
        m_accessToken = loaded->token;
        notice = loaded->notice;
    } else {
        // Without its token the stored sign-in is refused by the service and the user signs in again.
        notice = QStringLiteral("The stored sign-in has no usable access token. ") + loaded.error();
        m_accessToken.clear();
    }
    // A notice is logged and reported whether it came from a successful load or from the failure
    // text. The row is still returned either way, so callers see a stored user even when the token
    // is empty.
    if (!notice.isEmpty()) {
        qWarning("%s", qUtf8Printable(notice));
        if (m_reporter)
            m_reporter->LogError({QStringLiteral("Sign-in"), QStringLiteral("clsFacebook"),
                                  QStringLiteral("Class_Initialize"), 0, notice, QStringLiteral("Kivra")});
    }
    return row;
}

QSqlRecord FacebookAccount::GetAuthFBUserInfoFromDB()
{
    const Result<QSqlRecord> row = loadStoredUser();
    if (!row) {
        qWarning("The signed-in user could not be read: %s", qUtf8Printable(row.error()));
        return {};
    }
    return *row;
}

StoredSignIn FacebookAccount::CheckStoredSignIn()
{
    const Result<bool> exists = FacebookTable().signedInUserExists();
    // A read error is treated like having no stored sign-in, so the caller goes on to a fresh
    // sign-in rather than stopping.
    if (!exists) {
        qWarning("The stored sign-in could not be read: %s", qUtf8Printable(exists.error()));
        return StoredSignIn::Missing;
    }
    return *exists ? askService() : StoredSignIn::Missing;
}

StoredSignIn FacebookAccount::askService()
{
    const QString address =
        Fql::QueryAddress(m_access.state.endpoints.fql,
                          QStringLiteral("SELECT is_app_user FROM user WHERE uid=") + m_userId, m_accessToken);
    const HttpAnswer answer = m_syncRequest.call(QStringLiteral("GET"), address);
    if (answer.transferFailed())
        return StoredSignIn::Unanswered;
    const Fql::Answer read = Fql::ReadAnswer(answer.body, u"user");
    // Only the invalid-token error code counts as a refusal. Any other error response, like a
    // missing or empty record list, is treated as no answer.
    if (read.kind == Fql::Answer::Kind::ErrorResponse)
        return read.errorCode == Fql::InvalidTokenError ? StoredSignIn::Refused : StoredSignIn::Unanswered;
    if (read.kind != Fql::Answer::Kind::Records || read.records.isEmpty())
        return StoredSignIn::Unanswered;
    // An is_app_user of "0" after trimming refuses the sign-in; any other text, including an empty
    // one, accepts it.
    return read.records.constFirst().text(u"is_app_user").trimmed() == u"0" ? StoredSignIn::Refused
                                                                            : StoredSignIn::Accepted;
}

Result<void> FacebookAccount::RemoveStoredSignIn()
{
    // The secret first: a row left behind is asked about again, a secret left behind is forgotten.
    if (!m_access.state.DataFolder.isEmpty()) {
        // A failure to delete the token is only logged. The rows are still removed, and that
        // removal's result is what is returned.
        if (const Result<void> removed = TokenStore(m_access.state.DataFolder).remove(); !removed)
            qWarning("The stored access token could not be deleted: %s", qUtf8Printable(removed.error()));
    }
    return FacebookTable().removeSignedInUsers();
}

bool FacebookAccount::CreateFacebookAccount()
{
    emit StatusChange(QStringLiteral("Please wait- Communicating with Facebook..."));
    // The wait cursor is held through the sign-in and the checks, and released before any message
    // or program end below.
    WaitPointer pointer;
    const Result<bool> signedIn = signIn();
    // An empty error text means the user gave up. A real failure from signIn keeps its text here
    // even though the block below is skipped.
    QString failure = signedIn.error();
    if (signedIn && *signedIn) {
        showBusy(true);
        Result<void> stored = checkToken();
        if (stored)
            stored = storeSignedInProfile();
        showBusy(false);
        if (stored)
            return true;
        failure = stored.error();
    }
    pointer.release();
    if (failure.isEmpty()) {
        EndProgram(); // the user gave up: the program ends without a word
        return false;
    }
    reportSignInFailure(failure);
    // A failure with text is logged and shown, then the program is ended with code 1.
    EndProgram(1);
    return false;
}

Result<SignInAgain> FacebookAccount::SignInAgainMidRun()
{
    // The previous user and token are kept so that a failed or foreign sign-in can put them back.
    const QString userBefore = m_userId;
    const QString tokenBefore = m_accessToken;
    if (m_signInWindow)
        m_signInWindow->allowAnotherSignIn();
    const Result<bool> signedIn = signIn();
    if (!signedIn)
        return signedIn.failure();
    if (!*signedIn)
        return SignInAgain::Cancelled;
    showBusy(true);
    Result<void> accepted = checkToken();
    // This check runs only when a user was already known. A token for a different id fails even
    // though the service accepted it, and its profile is not stored.
    if (accepted && !userBefore.isEmpty() && m_userId != userBefore) {
        accepted = Failure{
            QStringLiteral("The sign-in was for another user; the run goes on only for the user who started it.")};
    }
    if (accepted)
        accepted = storeSignedInProfile();
    showBusy(false);
    if (accepted)
        return SignInAgain::SignedIn;
    // Both fields are restored on any failure, including a mismatch after checkToken had already
    // replaced m_userId.
    m_userId = userBefore;
    m_accessToken = tokenBefore;
    return accepted.failure();
}

void FacebookAccount::reportSignInFailure(const QString &failure)
{
    if (m_reporter) {
        m_reporter->LogError({QStringLiteral("Sign-in"), QStringLiteral("clsFacebook"),
                              QStringLiteral("CreateFacebookAccount"), 0, failure, QStringLiteral("Kivra")});
    }
    showMessage(QStringLiteral("Kivra could not complete the sign-in and will close.\n\n") + failure,
                MsgStyle::OK | MsgStyle::Critical, m_access.state.AppTitle);
}

Result<bool> FacebookAccount::signIn()
{
    // With no dialog to show, the user is told and false is returned, the same as giving up.
    // CreateFacebookAccount then ends the program without a further message.
    if (!m_signInWindow) {
        showMessage(QStringLiteral("Cannot communicate with Facebook."), MsgStyle::Critical, m_access.state.AppTitle);
        return false;
    }
    const Endpoints &hosts = m_access.state.endpoints;
    const QString endAddress = m_signInWindow->showModal(OAuthDialogAddress(hosts, m_applicationId),
                                                         LoginSuccessAddress(hosts), LoginFailureAddress(hosts));
    QString token;
    // The token is taken only when TokenFromEndAddress accepts the end address against the success
    // address. An address with access_token in it that is not accepted is a failure, not a cancel.
    if (!TokenFromEndAddress(endAddress, LoginSuccessAddress(hosts), &token)) {
        // Cancelled, denied or closed is the user's choice; a token anywhere else is not trusted.
        if (endAddress.contains(QLatin1String("access_token"), Qt::CaseInsensitive))
            return Failure{QStringLiteral("The sign-in ended at an address that is not the service's own.")};
        return false;
    }
    m_accessToken = token;
    return true;
}

Result<void> FacebookAccount::checkToken()
{
    emit StatusChange(kCheckingToken);
    const HttpAnswer answer =
        m_syncRequest.call(QStringLiteral("GET"), m_access.state.endpoints.graph + QStringLiteral("/me?access_token=")
                                                      + encoded(m_accessToken));
    if (answer.transferFailed())
        return Failure{noAnswer(answer)};
    const JSON::ParseResult parsed = JSON::Parse(answer.text());
    // A failed parse, a non-object root or a missing id all give an empty id and lead into the
    // error branch.
    const QString id = parsed.root ? graphId(*parsed.root) : QString();
    if (id.isEmpty()) {
        const QString message = parsed.root ? graphError(*parsed.root) : QString();
        // A 4xx status reads as a refusal of the token and quotes the service's message when there
        // is one. For example, status 400 with message "x" gives "(HTTP 400: x)".
        if (answer.status >= 400 && answer.status < 500)
            return Failure{QStringLiteral("The service refused the sign-in token (HTTP %1%2).")
                               .arg(answer.status)
                               .arg(message.isEmpty() ? QString() : QStringLiteral(": ") + message)};
        // Any other status, including 200 without an id, is reported as an unusable answer.
        return Failure{
            QStringLiteral("The service's answer to the token check could not be used (HTTP %1).").arg(answer.status)};
    }
    m_userId = id;
    return {};
}

Result<void> FacebookAccount::storeSignedInProfile()
{
    emit StatusChange(kCheckingToken);
    const HttpAnswer answer =
        m_syncRequest.call(QStringLiteral("GET"),
                           Fql::QueryAddress(m_access.state.endpoints.fql, kProfileQuery + m_userId, m_accessToken));
    if (answer.transferFailed())
        return Failure{noAnswer(answer)};
    const QString text = answer.text();
    const Fql::Answer profile = Fql::ReadAnswer(text, u"user");
    // An empty record list fails whether the service sent an error or simply nothing; only the
    // error case quotes its code and message.
    if (profile.records.isEmpty()) {
        return Failure{profile.kind == Fql::Answer::Kind::ErrorResponse
                           ? QStringLiteral("The service refused the profile query (error %1: %2).")
                                 .arg(profile.errorCode)
                                 .arg(profile.errorMessage)
                           : QStringLiteral("The service sent no profile of the signed-in user.")};
    }
    // When several records come back, the last one supplies the name and pictures.
    const Fql::Record &last = profile.records.constLast();
    QString square = last.text(u"pic_square");
    // An empty pic_square is replaced by the default silhouette address, so the stored row still
    // gets a small picture address.
    if (square.isEmpty())
        square = DefaultSilhouetteAddress(m_access.state.endpoints);
    // The whole answer text is stored as the profile text, and the row is marked as the signed-in
    // user and as not a friend.
    return storeProfile(m_userId, last.text(u"name"), text, last.text(u"pic_big"), square, QStringLiteral("user"), true,
                        false);
}

bool FacebookAccount::InsertFacebookProfile(const QString &uid, const QString &name, const QString &profileText,
                                            const QString &bigPictureUrl, const QString &squarePictureUrl,
                                            const QString &accountType, bool isSignedInUser, bool isFriend)
{
    const Result<void> stored =
        storeProfile(uid, name, profileText, bigPictureUrl, squarePictureUrl, accountType, isSignedInUser, isFriend);
    if (stored)
        return true;
    qWarning("%s", qUtf8Printable(stored.error()));
    return false;
}

Result<void> FacebookAccount::storeProfile(const QString &uid, const QString &name, const QString &profileText,
                                           const QString &bigPictureUrl, const QString &squarePictureUrl,
                                           const QString &accountType, bool isSignedInUser, bool isFriend)
{
    QString marker;
    // Only the signed-in user's row carries a token marker. The token is saved first, so failing
    // to keep it stores no row at all.
    if (isSignedInUser) {
        if (m_access.state.DataFolder.isEmpty())
            return Failure{QStringLiteral("The access token cannot be kept: there is no data folder.")};
        const Result<QString> saved = TokenStore(m_access.state.DataFolder).save(m_accessToken);
        if (!saved)
            return Failure{QStringLiteral("The access token could not be kept. ") + saved.error()};
        marker = *saved;
    }
    // One row per identifier; the signed-in user's existing row only gains the token's marker.
    const FacebookProfile row{uid,         name,     name,  squarePictureUrl, profileText, bigPictureUrl,
                              accountType, isFriend, marker};
    // The same name fills two fields of the row. Whether an existing row for this uid takes the
    // new marker or is left as it is depends on isSignedInUser.
    const Result<void> stored = FacebookTable().insertProfile(row, isSignedInUser ? FacebookTable::OnExisting::TakeToken
                                                                                  : FacebookTable::OnExisting::KeepRow);
    if (stored)
        return {};
    return Failure{QStringLiteral("The profile %1 could not be stored in %2: %3")
                       .arg(uid, m_access.state.DatabasePath, stored.error())};
}

void FacebookAccount::Signout()
{
    // The permission revoke is sent only when online, and its answer is not checked. The local
    // token is removed below in either case.
    if (m_access.connectivity.InternetAvailable) {
        m_syncRequest.call(QStringLiteral("DELETE"), m_access.state.endpoints.graph
                                                         + QStringLiteral("/me/permissions?access_token=")
                                                         + encoded(m_accessToken));
    }
    // The permissions are gone at the service (or will be refused); the secret has no use left.
    if (!m_access.state.DataFolder.isEmpty()) {
        if (const Result<void> removed = TokenStore(m_access.state.DataFolder).remove(); !removed)
            qWarning("The stored access token could not be deleted: %s", qUtf8Printable(removed.error()));
    }
}
