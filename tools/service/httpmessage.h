#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as the routing sees it, whichever server path received it.
struct ServiceRequest
{
    QByteArray method;   // upper case: GET, POST, DELETE, ...
    QString path;        // percent-decoded
    QByteArray rawQuery; // as received, without "?"
    HeaderList headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    // The query as text: "+" a space, "%xx" decoded.
    QString decodedQuery() const;
    // Query pairs, and for a form POST the body's pairs after them.
    QList<QPair<QString, QString>> params() const;
};

// One answer, written by the normal server path or mangled by a fault.
struct ServiceAnswer
{
    int status = 200;
    HeaderList headers; // Content-Length and Connection are added by the server path
    QByteArray body;

    static ServiceAnswer bytes(int status, const QByteArray &contentType, const QByteArray &body);
    static ServiceAnswer html(int status, const QString &text);
    static ServiceAnswer redirect(const QByteArray &location);
    QByteArray header(const QByteArray &name) const;
};

// "Found", "Not Found", ... for a status line.
QByteArray reasonPhrase(int status);
