/*
 * Gives ServiceRequest and ServiceAnswer their lookups and builders, whichever server path filled
 * them. A header lookup scans the list in order and returns the first case-insensitive match, or
 * an empty array when there is none.
 */
#include "httpmessage.h"

#include "formquery.h"

QByteArray ServiceRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

QString ServiceRequest::decodedQuery() const
{
    QByteArray query = rawQuery;
    // '+' becomes a space before percent-decoding, so an encoded "%2B" still comes out as a
    // literal '+'.
    query.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(query));
}

QList<QPair<QString, QString>> ServiceRequest::params() const
{
    FormPairs pairs = decodeForm(rawQuery);
    // Body pairs are added only for a POST whose Content-Type, lower-cased, starts with the form
    // type, so a charset parameter after it still matches. The body pairs follow the query pairs.
    if (method == "POST" && header("Content-Type").toLower().startsWith("application/x-www-form-urlencoded"))
        pairs += decodeForm(body);
    return pairs;
}

ServiceAnswer ServiceAnswer::bytes(int status, const QByteArray &contentType, const QByteArray &body)
{
    ServiceAnswer answer;
    answer.status = status;
    answer.headers.append({"Content-Type", contentType});
    answer.body = body;
    return answer;
}

ServiceAnswer ServiceAnswer::html(int status, const QString &text)
{
    return bytes(status, "text/html; charset=utf-8", text.toUtf8());
}

ServiceAnswer ServiceAnswer::redirect(const QByteArray &location)
{
    ServiceAnswer answer = bytes(302, "text/html; charset=utf-8", QByteArray());
    answer.headers.append({"Location", location});
    return answer;
}

QByteArray ServiceAnswer::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 416:
        return "Range Not Satisfiable";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    // An unlisted status still gets a non-empty phrase, so the status line keeps its three parts.
    default:
        return "Status";
    }
}
