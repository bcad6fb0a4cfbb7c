/*
 * Builds the Graph API JSON texts by plain byte concatenation rather than with a JSON library, so
 * escaping and key order stay exactly as written here. Every text value, the uid included, goes
 * through string(), which is the one escaping point. The error and picture bodies wrap fixed
 * messages and flags around it.
 */
#include "graphjson.h"

#include "datasetbuilder.h"

namespace graphjson {

QByteArray string(const QString &text)
{
    QByteArray out = "\"";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'/':
            out += "\\/";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u > 0x7E)
                out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
            else
                out += char(u);
        }
    }
    return out + "\"";
}

QByteArray me(const SampleUser &user, const QString &link)
{
    // The uid is also passed through string(), so "id" is a quoted JSON string and not a number.
    return "{\"id\":" + string(QString::number(user.uid)) + ",\"name\":" + string(user.name)
           + ",\"first_name\":" + string(user.firstName) + ",\"last_name\":" + string(user.lastName)
           + ",\"link\":" + string(link) + ",\"gender\":" + string(user.gender)
           + ",\"timezone\":1,\"locale\":\"en_US\",\"verified\":true,"
             "\"updated_time\":\"2011-01-05T13:44:17+0000\"}";
}

QString missingTokenMessage()
{
    return QStringLiteral("An active access token must be used to query information about the current user.");
}

QString invalidTokenMessage()
{
    return QStringLiteral("Invalid OAuth access token.");
}

QByteArray missingTokenError()
{
    return "{\"error\":{\"message\":" + string(missingTokenMessage()) + ",\"type\":\"OAuthException\",\"code\":2500}}";
}

QByteArray invalidTokenError()
{
    return "{\"error\":{\"message\":" + string(invalidTokenMessage()) + ",\"type\":\"OAuthException\",\"code\":190}}";
}

QByteArray pictureData(const QString &url, bool silhouette)
{
    return "{\"data\":{\"url\":" + string(url) + ",\"is_silhouette\":" + (silhouette ? "true" : "false") + "}}";
}

} // namespace graphjson
