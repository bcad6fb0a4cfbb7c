// The Graph API: /me, /me/permissions and /{id}/picture.

#include "service.h"

#include "graphjson.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const QByteArray kJsonType = "text/javascript; charset=UTF-8";

ServiceAnswer json(int status, const QByteArray &body)
{
    return ServiceAnswer::bytes(status, kJsonType, body);
}

// The 400 answers of a missing or bad token, with the header the service sent along.
ServiceAnswer tokenError(TokenBook::State state)
{
    // A missing token gives invalid_request. Any other state, such as Unknown or Revoked, gives
    // invalid_token, in both the body and the header.
    const bool missing = state == TokenBook::State::Missing;
    ServiceAnswer answer = json(400, missing ? graphjson::missingTokenError() : graphjson::invalidTokenError());
    const QString message = missing ? graphjson::missingTokenMessage() : graphjson::invalidTokenMessage();
    answer.headers.append({"WWW-Authenticate", "OAuth \"Facebook Platform\" \""
                                                   + QByteArray(missing ? "invalid_request" : "invalid_token") + "\" \""
                                                   + message.toUtf8() + "\""});
    return answer;
}

} // namespace

ServiceAnswer Service::graph(const ServiceRequest &request, bool *handled)
{
    *handled = true;
    const QString &path = request.path;
    const QString token = requestToken(request);
    // The state is computed once and shared by the /me and permissions branches below.
    const TokenBook::State state = m_tokens.check(token);
    if (path == QLatin1String("/me")) {
        if (state != TokenBook::State::Valid)
            return tokenError(state);
        const SampleUser &me = m_database.facts().me;
        return json(200, graphjson::me(me, m_base + QStringLiteral("/profile.php?id=%1").arg(me.uid)));
    }
    if (path == QLatin1String("/me/permissions")) {
        if (state != TokenBook::State::Valid)
            return tokenError(state);
        // A POST with method=delete is treated like DELETE. Either one revokes only the token of
        // this request.
        const bool remove = request.method == "DELETE"
                            || (request.method == "POST"
                                && formValue(request.params(), QStringLiteral("method")) == QLatin1String("delete"));
        if (remove) {
            m_tokens.revoke(token);
            return json(200, "true");
        }
        // Any other method returns a fixed list of granted permissions.
        return json(200, "{\"data\":[{\"installed\":1,\"user_photos\":1,\"friends_photos\":1,"
                         "\"offline_access\":1,\"publish_stream\":1}]}");
    }
    // Matches "/me/picture" or "/123/picture"; other paths are left to other routes.
    static const QRegularExpression picturePath(QStringLiteral("^/(me|\\d+)/picture$"));
    if (const auto match = picturePath.match(path); match.hasMatch())
        return picture(request, match.captured(1));
    *handled = false;
    return {};
}

ServiceAnswer Service::picture(const ServiceRequest &request, const QString &id)
{
    const QString token = requestToken(request);
    const TokenBook::State state = m_tokens.check(token);
    // Pictures are public, but a token that is sent must be good.
    if (state == TokenBook::State::Unknown || state == TokenBook::State::Revoked)
        return tokenError(state);
    qint64 objectId = id.toLongLong();
    // /me/picture needs a valid token because the user is taken from it. A missing token is
    // accepted for numeric ids.
    if (id == QLatin1String("me")) {
        if (state != TokenBook::State::Valid)
            return tokenError(state);
        objectId = m_tokens.userOf(token);
    }
    const std::optional<PictureSet> set = m_database.pictures(objectId);
    // Unknown ids answer 200 with the body false.
    if (!set)
        return json(200, "false");
    const FormPairs params = request.params();
    const QString type = formValue(params, QStringLiteral("type"));
    // Any type other than small, normal or large, including a missing one, gives the square
    // picture.
    const QString url = type == QLatin1String("small")    ? set->small
                        : type == QLatin1String("normal") ? set->normal
                        : type == QLatin1String("large")  ? set->large
                                                          : set->square;
    // redirect=false returns the address and the silhouette flag as JSON instead of redirecting.
    if (formValue(params, QStringLiteral("redirect")) == QLatin1String("false"))
        return json(200, graphjson::pictureData(url, set->silhouette));
    return ServiceAnswer::redirect(QUrl(url).toEncoded());
}
