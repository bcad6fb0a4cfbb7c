/*
 * Builds the addresses the sign-in uses and reads how it ended. The application identifier comes
 * from a small file or the built-in one, and the success, failure and OAuth dialog addresses come
 * from the configured endpoints. IsSignInEndAddress only says whether the sign-in window may stop.
 * TokenFromEndAddress then checks the reached address strictly against the success address before
 * taking its one access_token.
 */
#include "signinaddress.h"

#include "base/endpoints.h"
#include "base/filehelpers.h"

#include <QUrl>

#include <optional>

namespace {

// "auth.txt" holds an identifier of a few digits.
constexpr qint64 kMaxApplicationIdFile = 4096;

// Plain HTTP on the configured host and port, whatever scheme the configuration gives it.
QString overHttp(const QString &base)
{
    QUrl url(base);
    url.setScheme(QStringLiteral("http"));
    return url.toString();
}

// Gives the value 0 to 15 of one hexadecimal digit in either letter case, or -1 for any other
// character, which percentDecoded treats as a malformed escape.
int hexValue(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// "+" a space, each "%xx" the character of that byte (Latin-1 stands for the 8-bit code page);
// false for a "%" without two hexadecimal digits.
bool percentDecoded(QStringView text, QString *out)
{
    out->reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('+')) {
            *out += QLatin1Char(' ');
        } else if (c == QLatin1Char('%')) {
            // Both digits must lie inside the text. For "a%4" at i = 1, i + 2 equals the size 3,
            // so high and low are -1 and decoding fails instead of reading past the end.
            const int high = i + 2 < text.size() ? hexValue(text.at(i + 1)) : -1;
            const int low = i + 2 < text.size() ? hexValue(text.at(i + 2)) : -1;
            if (high < 0 || low < 0)
                return false;
            *out += QChar(high * 16 + low);
            // Skips the two digits so they are not read again as characters. For "%2B", high is 2
            // and low is 11, which gives 43, a "+".
            i += 2;
        } else {
            *out += c;
        }
    }
    return true;
}

const QLatin1String kScope("&scope=publish_stream,offline_access,user_about_me,friends_about_me,user_activities,"
                           "friends_activities,user_birthday,friends_birthday,user_education_history,"
                           "friends_education_history,user_events,friends_events,user_groups,friends_groups,"
                           "user_hometown,friends_hometown,user_interests, friends_interests,user_likes, friends_likes,"
                           "user_location,friends_location,user_notes,friends_notes,user_online_presence,"
                           "friends_online_presence,user_photo_video_tags,friends_photo_video_tags,user_photos,"
                           "friends_photos,user_relationships,friends_relationships,user_relationship_details,"
                           "friends_relationship_details,user_religion_politics,friends_religion_politics,user_status,"
                           "friends_status,user_videos,friends_videos,user_website,friends_website,user_work_history,"
                           "friends_work_history,read_friendlists,manage_friendlists,read_insights,read_requests,"
                           "read_stream,user_checkins,friends_checkins,manage_pages");

} // namespace

// A missing file gives the built-in identifier, while an empty file gives an empty string.
// "123\tnote" gives "123".
Result<QString> ApplicationIdFromFile(const QString &path)
{
    const Result<RegularFile> file = ReadRegularFile(path, kMaxApplicationIdFile);
    if (!file)
        return file.failure();
    if (!file->exists)
        return QString::fromLatin1(kBuiltInApplicationId);
    // An 8-bit text file; nothing but ASCII digits is expected in it.
    const QString text = QString::fromLocal8Bit(file->content);
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text : text.left(tab);
}

QString LoginSuccessAddress(const Endpoints &endpoints)
{
    return endpoints.web + QStringLiteral("/connect/login_success.html");
}

QString LoginFailureAddress(const Endpoints &endpoints)
{
    return endpoints.web + QStringLiteral("/login_failure.html");
}

QString OAuthDialogAddress(const Endpoints &endpoints, const QString &applicationId)
{
    // The parts are joined as plain text in this order: client_id, redirect_uri, the scope list
    // (which carries its own leading "&"), then response_type=token, which has the token come back
    // in the address fragment that TokenFromEndAddress reads.
    return endpoints.web + QStringLiteral("/dialog/oauth?client_id=") + applicationId + QStringLiteral("&redirect_uri=")
           + LoginSuccessAddress(endpoints) + kScope + QStringLiteral("&response_type=token&display=popup");
}

QString DefaultSilhouetteAddress(const Endpoints &endpoints)
{
    return overHttp(endpoints.staticContent) + QStringLiteral("/rsrc.php/z5HB7/hash/ecyu2wwn.gif");
}

bool IsSignInEndAddress(const QString &address, const QString &successAddress, const QString &failedAddress)
{
    if (successAddress.isEmpty())
        return false;
    QStringList candidates;
    for (const QString &base : {successAddress, failedAddress}) {
        // An empty failure address would match every address, about:blank included.
        if (base.isEmpty())
            continue;
        candidates << base;
        // The same address over the other of http and https.
        QString other = base;
        if (other.startsWith(QLatin1String("https:"), Qt::CaseInsensitive))
            candidates << other.replace(0, 5, QStringLiteral("http"));
        else if (other.startsWith(QLatin1String("http:"), Qt::CaseInsensitive))
            candidates << other.replace(0, 4, QStringLiteral("https"));
    }
    // This is a plain prefix test, so the fragment or query that follows a base does not stop a
    // match.
    for (const QString &candidate : std::as_const(candidates)) {
        if (address.startsWith(candidate, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool TokenFromEndAddress(const QString &address, const QString &successAddress, QString *token)
{
    const QUrl url(address, QUrl::StrictMode);
    const QUrl success(successAddress, QUrl::StrictMode);
    if (!url.isValid() || !success.isValid() || !url.hasFragment())
        return false;
    // Over the success address's own scheme, or upgraded from http to https; never down to http.
    const QString scheme = url.scheme().toLower();
    const QString expected = success.scheme().toLower();
    const bool schemeFits = scheme == expected || (expected == u"http" && scheme == u"https");
    // port(-1) makes a missing port match only another missing port. An address carrying user info
    // is refused outright.
    if (!schemeFits || url.host().compare(success.host(), Qt::CaseInsensitive) != 0 || url.port(-1) != success.port(-1)
        || url.path() != success.path() || !url.userInfo().isEmpty())
        return false;

    std::optional<QString> found;
    // The fragment is read fully encoded and split on "&" before decoding, so a "%26" inside the
    // token stays part of its value instead of cutting it.
    for (const QString &pair : url.fragment(QUrl::FullyEncoded).split(QLatin1Char('&'))) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals < 0 || QStringView(pair).left(equals) != u"access_token")
            continue;
        if (found)
            return false; // two tokens: neither can be trusted
        // The optional is engaged before decoding, so a second access_token pair counts as a
        // duplicate even when this one is empty.
        found = QString();
        if (!percentDecoded(QStringView(pair).mid(equals + 1), &*found))
            return false;
    }
    // This covers both a fragment with no access_token and "access_token=" with nothing after it;
    // *token is written only past this check.
    if (!found || found->isEmpty())
        return false;
    *token = *found;
    return true;
}
