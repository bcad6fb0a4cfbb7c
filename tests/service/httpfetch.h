#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>
#include <QUrl>

// A blocking HTTP exchange for tests of the service: no redirect is followed, so 302s are seen.
struct Fetched
{
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

    QByteArray header(const QByteArray &name) const;
};

Fetched fetch(const QUrl &url, const QByteArray &verb = "GET", const QByteArray &body = {},
              const QByteArray &contentType = {}, int transferTimeoutMs = 20000);

// The FQL address of `query`, every character that is not unreserved percent-encoded.
QUrl fqlUrl(const QString &base, const QString &query, const QString &token);

// Every element named `name` at any depth, in document order (what "//name" selects). Empty when
// the text is not XML.
QStringList xmlTexts(const QByteArray &xml, const QString &name);
// The root element's name; empty when the text is not well-formed XML.
QString xmlRoot(const QByteArray &xml);
