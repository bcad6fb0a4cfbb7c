/*
 * Tells whether an error answer is the service refusing the access token. It checks the
 * WWW-Authenticate header first, then reads the body as Graph JSON or as an FQL XML answer,
 * depending on whether its first non-blank character is "{" or "<".
 */
#include "client/tokenrefusal.h"

#include "client/fql.h"
#include "client/json.h"

namespace {

bool graphRefusal(const QByteArray &body)
{
    const JSON::ParseResult parsed = JSON::Parse(QString::fromUtf8(body));
    const JsonDictionary *object = parsed.root ? parsed.root->dictionary() : nullptr;
    const JsonValue *error = object ? object->value(QStringLiteral("error")) : nullptr;
    const JsonDictionary *details = error ? error->dictionary() : nullptr;
    if (!details)
        return false;
    const JsonValue *type = details->value(QStringLiteral("type"));
    const JsonValue *code = details->value(QStringLiteral("code"));
    // A code equal to Fql::InvalidTokenError is enough. An OAuthException counts only when no code
    // is given at all, so an OAuthException with another code is not a refusal.
    return (code && code->toInt() == Fql::InvalidTokenError)
           || (type && type->toString() == QLatin1String("OAuthException") && !code);
}

} // namespace

bool IsTokenRefusal(int status, const QByteArray &wwwAuthenticate, const QByteArray &body)
{
    if (status < 400 || status > 403)
        return false;
    if (wwwAuthenticate.trimmed().toLower().startsWith("oauth"))
        return true;
    const QByteArray text = body.trimmed();
    if (text.startsWith('{'))
        return graphRefusal(text);
    if (text.startsWith('<')) {
        const Fql::Answer answer = Fql::ReadAnswer(text, u"photo");
        return answer.kind == Fql::Answer::Kind::ErrorResponse && answer.errorCode == Fql::InvalidTokenError;
    }
    return false;
}
