#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
struct AppState;

// The one network access manager of the user-interface thread, owned by the application object.
QNetworkAccessManager &networkManager();

// Largest answer body taken from the service; a larger one ends as a failed transfer.
inline constexpr qint64 MaxAnswerBytes = qint64(64) * 1024 * 1024;

struct RequestLimits
{
    int transferTimeoutMs = 30000; // no byte for this long
    int deadlineMs = 120000;       // in all, also for a server that trickles
    qint64 maxBytes = MaxAnswerBytes;

    static RequestLimits from(const AppState &state);
};

// Starts `method` on `url` with the header Content-Type and `body`, cut off by `limits`. Standard
// methods are sent upper-case whatever case the caller wrote. The caller owns the reply.
QNetworkReply *startRequest(const QString &method, const QUrl &url, const QString &contentType, const QByteArray &body,
                            const RequestLimits &limits);

// What a finished reply amounts to. An HTTP answer keeps its status and body whatever the status;
// a transfer that failed (refused, reset, truncated, timed out, too large) has status 0 and an
// empty body, and says why in errorText.
struct HttpAnswer
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QString errorText;

    bool timedOut = false; // the transfer failed because a time limit cut it off
    // The transfer failed because the server's certificate was refused (also in errorText):
    // "The certificate of <host> was refused: <why>".
    QString refusedCertificate;
    bool transferFailed() const { return !errorText.isEmpty(); }
    // The body as text: by the charset of Content-Type, UTF-8 when none or unknown.
    QString text() const;
};

HttpAnswer takeAnswer(QNetworkReply *reply);

// Why the secure connection of `reply` was refused: its host and the TLS errors' own texts
// ("The certificate of <host> was refused: <why>"); empty when it was not. Certificates are checked
// with Qt's defaults, and a refusal is never overridden. The manager of networkManager() also
// writes each refusal to the program's warning output as it happens.
QString RefusedCertificate(const QNetworkReply *reply);

// Parses a request address; fails (with a reason that never repeats the query, which may hold a
// token) unless it is an absolute http(s) address.
Result<QUrl> parseRequestAddress(const QString &address);
