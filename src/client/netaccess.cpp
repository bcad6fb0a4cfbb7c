/*
 * Starts HTTP requests on one shared network manager on the main thread and turns finished replies
 * into answers. startRequest puts the limits on the reply: a transfer timeout on the request, a
 * single-shot deadline timer and a byte limit checked on download progress. The timer and the byte
 * limit abort the reply through cut, which records the reason as a dynamic property. takeAnswer
 * reads those properties, the status and the error to choose between a body answer and a failure
 * text. Certificate errors are recorded on the reply by a handler on the manager and reported
 * through RefusedCertificate.
 */
#include "client/netaccess.h"

#include "base/appstate.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSslError>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

namespace {

// Dynamic property names on the reply that carry state from the limit handlers and the certificate
// handler to takeAnswer.
const char kCutReason[] = "kivraCutReason";
const char kTimedOut[] = "kivraTimedOut";
const char kMaxBytes[] = "kivraMaxBytes";
const char kRefusedCertificate[] = "kivraRefusedCertificate";

void noteCertificateErrors(QNetworkReply *reply, const QList<QSslError> &errors)
{
    QStringList reasons;
    for (const QSslError &error : errors) {
        if (!reasons.contains(error.errorString()))
            reasons << error.errorString();
    }
    const QString text = QStringLiteral("The certificate of %1 was refused: %2")
                             .arg(reply->url().host(), reasons.join(QStringLiteral("; ")));
    // Recorded on the reply so that RefusedCertificate can give it precedence over every other
    // failure text.
    reply->setProperty(kRefusedCertificate, text);
    qWarning("%s", qUtf8Printable(text));
}

QString tooLarge(qint64 max)
{
    return QStringLiteral("The answer is larger than %1 bytes").arg(max);
}

QByteArray normalisedMethod(const QString &method)
{
    // As browsers' request objects do: the standard methods in any case go out upper-case.
    static const QByteArray standard[] = {"DELETE", "GET", "HEAD", "OPTIONS", "POST", "PUT"};
    const QByteArray upper = method.toUpper().toLatin1();
    for (const QByteArray &s : standard)
        if (upper == s)
            return s;
    // Other methods keep their own spelling: "patch" is sent as "patch", while "post" becomes
    // "POST".
    return method.toLatin1();
}

void cut(QNetworkReply *reply, const QString &reason)
{
    // A finished reply is left alone, so a late timer or progress signal does not overwrite its
    // outcome.
    if (reply->isFinished())
        return;
    // Set before abort so that it is already there when the aborted reply reports finished.
    reply->setProperty(kCutReason, reason);
    reply->abort();
}

// A connection closed before the announced length arrived is not always reported as an error
// (an HTTP error status already set wins), so the length is checked here. Compressed answers are
// announced by their compressed length and skipped.
QString brokenOff(QNetworkReply *reply, qint64 received)
{
    if (reply->operation() == QNetworkAccessManager::HeadOperation || reply->hasRawHeader("Content-Encoding"))
        return {};
    bool known = false;
    const qint64 announced = reply->rawHeader("Content-Length").trimmed().toLongLong(&known);
    // Content-Length 1000 with 600 bytes read gives "broke off after 600 of 1000 bytes"; a missing
    // or unparsable length gives no reason.
    if (!known || received >= announced)
        return {};
    return QStringLiteral("The answer broke off after %1 of %2 bytes").arg(received).arg(announced);
}

} // namespace

QNetworkAccessManager &networkManager()
{
    // QPointer empties itself if the manager is deleted, so the next call makes a new one.
    static QPointer<QNetworkAccessManager> manager;
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // Noted only: not ignoring the errors makes the request fail.
        QObject::connect(manager, &QNetworkAccessManager::sslErrors, manager, &noteCertificateErrors);
    }
    return *manager;
}

RequestLimits RequestLimits::from(const AppState &state)
{
    RequestLimits limits;
    limits.transferTimeoutMs = state.requestTransferTimeoutMs;
    limits.deadlineMs = state.requestDeadlineMs;
    return limits;
}

QNetworkReply *startRequest(const QString &method, const QUrl &url, const QString &contentType, const QByteArray &body,
                            const RequestLimits &limits)
{
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", contentType.toLatin1());
    request.setTransferTimeout(limits.transferTimeoutMs);

    QNetworkAccessManager &manager = networkManager();
    const QByteArray verb = normalisedMethod(method);
    QNetworkReply *reply = nullptr;
    // GET, DELETE and HEAD with a body fall through to sendCustomRequest so the body is still
    // sent; POST and PUT take the body whether empty or not.
    if (verb == "GET" && body.isEmpty())
        reply = manager.get(request);
    else if (verb == "POST")
        reply = manager.post(request, body);
    else if (verb == "PUT")
        reply = manager.put(request, body);
    else if (verb == "DELETE" && body.isEmpty())
        reply = manager.deleteResource(request);
    else if (verb == "HEAD" && body.isEmpty())
        reply = manager.head(request);
    else
        reply = manager.sendCustomRequest(request, verb, body);

    reply->setProperty(kMaxBytes, limits.maxBytes);
    // Parented to the reply, so the timer is deleted with it.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    // takeAnswer reports this flag as timedOut, next to the reason given to cut.
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, ms = limits.deadlineMs] {
        reply->setProperty(kTimedOut, true);
        cut(reply, QStringLiteral("The answer took longer than %1 ms in all").arg(ms));
    });
    deadline->start(limits.deadlineMs);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, max = limits.maxBytes](qint64 received, qint64 total) {
                         // total is the announced size, so an answer announced larger than the
                         // limit is cut before its bytes arrive; Qt gives -1 when the size is
                         // unknown.
                         if (received > max || total > max)
                             cut(reply, tooLarge(max));
                     });
    return reply;
}

HttpAnswer takeAnswer(QNetworkReply *reply)
{
    HttpAnswer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // With a status line received, only connection-level errors (and a broken protocol) mean the
    // transfer failed; the others merely restate the HTTP status, and the body is the answer.
    const bool transportError = (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
                                || error == QNetworkReply::ProtocolUnknownError
                                || error == QNetworkReply::ProtocolFailure;
    QString cutReason = reply->property(kCutReason).toString();
    answer.timedOut = reply->property(kTimedOut).toBool();
    // The body is read only when nothing cut the reply, a status line arrived and there was no
    // transport error; an HTTP error status such as 404 still gives its body.
    if (cutReason.isEmpty() && status.isValid() && !transportError) {
        answer.body = reply->readAll();
        const qint64 max = reply->property(kMaxBytes).toLongLong();
        // A second check on the whole body; a limit of 0 or less turns this check off.
        if (max > 0 && answer.body.size() > max)
            cutReason = tooLarge(max);
        else
            cutReason = brokenOff(reply, answer.body.size());
        if (cutReason.isEmpty()) {
            answer.status = status.toInt();
            answer.contentType = reply->rawHeader("Content-Type");
            return answer;
        }
        // A too-large or broken-off body is dropped and its reason becomes the failure text.
        answer.body.clear();
    }
    answer.refusedCertificate = RefusedCertificate(reply);
    // Order of precedence for the failure text: refused certificate, then the cut reason, then a
    // cancel by the transfer timeout, then Qt's own error string.
    if (!answer.refusedCertificate.isEmpty()) {
        answer.errorText = answer.refusedCertificate;
    } else if (!cutReason.isEmpty()) {
        answer.errorText = cutReason;
    } else if (error == QNetworkReply::OperationCanceledError) {
        answer.timedOut = true;
        answer.errorText = QStringLiteral("No data arrived for %1 ms").arg(reply->request().transferTimeout());
    } else {
        answer.errorText = reply->errorString();
    }
    if (answer.errorText.isEmpty())
        answer.errorText = QStringLiteral("The transfer failed");
    return answer;
}

QString RefusedCertificate(const QNetworkReply *reply)
{
    QString noted = reply->property(kRefusedCertificate).toString();
    if (!noted.isEmpty())
        return noted;
    // A handshake that failed before any certificate error was raised (no common protocol, say).
    if (reply->error() == QNetworkReply::SslHandshakeFailedError)
        return QStringLiteral("The certificate of %1 was refused: %2").arg(reply->url().host(), reply->errorString());
    return {};
}

QString HttpAnswer::text() const
{
    // For 'text/html; charset="ISO-8859-1"; x=1' this gives ISO-8859-1 after cutting at ';',
    // trimming and removing the quotes.
    const qsizetype at = contentType.toLower().indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = contentType.mid(at + 8);
        if (const qsizetype end = charset.indexOf(';'); end >= 0)
            charset.truncate(end);
        charset = charset.trimmed();
        if (charset.size() > 1 && charset.startsWith('"') && charset.endsWith('"'))
            charset = charset.mid(1, charset.size() - 2);
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

Result<QUrl> parseRequestAddress(const QString &address)
{
    QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // TolerantMode accepts common mistakes, but the address still needs an http or https scheme in
    // any letter case and a host.
    if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
        return url;
    // The part before "?" or "#" only: either may carry an access token.
    static const QRegularExpression queryOrFragment(QStringLiteral("[?#]"));
    const qsizetype end = address.indexOf(queryOrFragment);
    return Failure{QStringLiteral("Not a valid http(s) address: ") + (end < 0 ? address : address.first(end))};
}
