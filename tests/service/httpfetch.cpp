/*
 * These are blocking HTTP and XML helpers for the service tests. fetch builds a request, sends it
 * through a network manager of its own, runs an event loop until the reply finishes, and copies
 * status, body, headers and error into a Fetched value. fqlUrl builds the query addresses the
 * tests fetch. xmlTexts and xmlRoot read the answers and give empty results when parsing fails.
 */
#include "httpfetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QXmlStreamReader>

QByteArray Fetched::header(const QByteArray &name) const
{
    // Header names match case-insensitively, the first match wins, and an absent header gives an
    // empty array.
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

Fetched fetch(const QUrl &url, const QByteArray &verb, const QByteArray &body, const QByteArray &contentType,
              int transferTimeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // A manual redirect policy returns a 302 as it is instead of following it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = manager.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // This blocks until the reply finishes, including when the transfer timeout cuts it off.
    loop.exec();
    Fetched result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    result.error = reply->error();
    // The reply is deleted only after everything needed has been copied out of it.
    delete reply;
    return result;
}

QUrl fqlUrl(const QString &base, const QString &query, const QString &token)
{
    // The query and token are percent-encoded. The base is taken as already encoded.
    return QUrl::fromEncoded(base.toUtf8() + "/method/fql.query?query=" + QUrl::toPercentEncoding(query)
                             + "&access_token=" + QUrl::toPercentEncoding(token));
}

QStringList xmlTexts(const QByteArray &xml, const QString &name)
{
    QStringList texts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // A parse error anywhere discards every text found before it.
    return reader.hasError() ? QStringList() : texts;
}

QString xmlRoot(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    QString root;
    while (!reader.atEnd()) {
        // Only the first start element is recorded, but reading continues to the end so that a
        // later error still empties the result.
        if (reader.readNext() == QXmlStreamReader::StartElement && root.isEmpty())
            root = reader.name().toString();
    }
    return reader.hasError() ? QString() : root;
}
