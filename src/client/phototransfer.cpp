#include "client/phototransfer.h"

#include "client/netaccess.h"
#include "client/tokenrefusal.h"

#include <QDateTime>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimeZone>
#include <QUrl>

namespace {

constexpr qint64 kReadBuffer = 256 * 1024;
constexpr qsizetype kHeadBytes = 16;    // enough for every picture signature checked
constexpr qsizetype kErrorBytes = 4096; // of an error answer: enough for the service's error texts

int httpStatus(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The announced length, or -1 when there is none or it does not count the body's own bytes.
qint64 announcedLength(const QNetworkReply *reply)
{
    if (reply->hasRawHeader("Content-Encoding"))
        return -1;
    bool ok = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

// Milliseconds a Retry-After header asks for (seconds or an HTTP date); -1 when there is none.
qint64 retryAfterMs(const QNetworkReply *reply)
{
    const QByteArray value = reply->rawHeader("Retry-After").trimmed();
    if (value.isEmpty())
        return -1;
    bool ok = false;
    const qint64 seconds = value.toLongLong(&ok);
    if (ok)
        return seconds < 0 ? -1 : qMin<qint64>(seconds, 10LL * 365 * 24 * 3600) * 1000;
    QDateTime when = QLocale::c().toDateTime(QString::fromLatin1(value).simplified(),
                                             QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!when.isValid())
        return -1;
    when.setTimeZone(QTimeZone::utc());
    return qMax<qint64>(0, QDateTime::currentDateTimeUtc().msecsTo(when));
}

// Our own words for a failed connection: the reply's error text can hold the whole address.
QString transportReason(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("The connection was refused");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The connection was closed before the photo was complete");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("The photo's host was not found");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("The connection timed out");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("The secure connection could not be made");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("The network was lost");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("The photo's address redirects too often or unsafely");
    default:
        return QStringLiteral("The transfer failed (network error %1)").arg(int(error));
    }
}

// The strong entity tag of an answer; empty for none or a weak one, which may not ask for a range.
QByteArray strongETag(const QNetworkReply *reply)
{
    const QByteArray tag = reply->rawHeader("ETag").trimmed();
    return tag.startsWith('"') && tag.endsWith('"') && tag.size() >= 2 ? tag : QByteArray();
}

// "bytes first-last/total" of a 206 answer; false when it is not one range of a known length.
bool contentRange(const QNetworkReply *reply, qint64 *first, qint64 *last, qint64 *total)
{
    const QByteArray value = reply->rawHeader("Content-Range").trimmed();
    if (!value.startsWith("bytes "))
        return false;
    const QByteArray range = value.mid(6).trimmed();
    const qsizetype dash = range.indexOf('-');
    const qsizetype slash = range.indexOf('/');
    if (dash <= 0 || slash <= dash)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    *first = range.left(dash).toLongLong(&ok1);
    *last = range.mid(dash + 1, slash - dash - 1).toLongLong(&ok2);
    *total = range.mid(slash + 1).toLongLong(&ok3);
    return ok1 && ok2 && ok3 && *first <= *last && *last < *total;
}

bool transientTransport(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::TemporaryNetworkFailureError
           || error == QNetworkReply::NetworkSessionFailedError || error == QNetworkReply::UnknownNetworkError;
}

// Errors below the content range mean the connection failed; the others restate an HTTP status.
bool transportError(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
           || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

} // namespace

PhotoTransfer::PhotoTransfer(const QString &folder, const QString &address, const QString &fileName,
                             const DownloadLimits &limits, QObject *parent)
    : QObject(parent), m_address(address), m_fileName(fileName), m_limits(limits), m_file(folder)
{
    m_deadline.setSingleShot(true);
    m_idle.setSingleShot(true);
    m_backoff.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &PhotoTransfer::onDeadline);
    connect(&m_idle, &QTimer::timeout, this, &PhotoTransfer::onIdle);
    connect(&m_backoff, &QTimer::timeout, this, &PhotoTransfer::attempt);
}

PhotoTransfer::~PhotoTransfer()
{
    drop();
}

void PhotoTransfer::start()
{
    attempt();
}

void PhotoTransfer::drop()
{
    m_finished = true;
    m_deadline.stop();
    m_idle.stop();
    m_backoff.stop();
    releaseReply();
    m_file.discard();
}

qint64 PhotoTransfer::allowedMs() const
{
    return m_limits.deadlineMs(qMax(m_largest, m_offset + m_received));
}

void PhotoTransfer::attempt()
{
    ++m_attempts;
    m_largest = qMax(m_largest, m_offset + m_received);
    m_received = 0;
    m_errorBody.clear();
    m_cutReason.clear();
    m_cutRetry = Retry::No;

    const QUrl url(m_address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        finish(false, QStringLiteral("The photo's address is not a valid http(s) address"));
        return;
    }
    if (m_attempts == 1) {
        // What a killed run wrote of this photo, with its ETag, is gone on with.
        const Result<QByteArray> opened = m_file.openResumable(m_fileName);
        m_etag = opened.valueOr(QByteArray());
        if (!opened) {
            finish(false, opened.error());
            return;
        }
        if (!m_etag.isEmpty())
            m_head = m_file.firstBytes(kHeadBytes); // for the picture test
    }
    // What earlier attempts wrote stays only while the photo has a strong validator to go on with.
    m_offset = m_file.isOpen() && !m_etag.isEmpty() ? m_file.size() : 0;
    if (m_offset == 0) {
        if (const Result<void> restarted = startOver(); !restarted) {
            finish(false, restarted.error());
            return;
        }
    }
    QNetworkRequest request(url);
    if (m_offset > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_offset) + '-');
        request.setRawHeader("If-Range", m_etag);
    }
    // No transfer timeout of the manager's own: its clock would also run while the request waits
    // in its queue. onIdle() counts from the request's first sign of life instead.
    m_reply = networkManager().get(request);
    m_reply->setReadBufferSize(kReadBuffer);
    connect(m_reply, &QNetworkReply::socketStartedConnecting, this, &PhotoTransfer::onActivity);
    connect(m_reply, &QNetworkReply::requestSent, this, &PhotoTransfer::onActivity);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &PhotoTransfer::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &PhotoTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &PhotoTransfer::onFinished);
}

Result<void> PhotoTransfer::startOver()
{
    m_offset = 0;
    m_head.clear();
    if (m_file.isOpen())
        return m_file.restart();
    const Result<QByteArray> opened = m_file.openResumable(m_fileName);
    if (!opened)
        return opened.failure();
    return opened->isEmpty() ? Result<void>() : m_file.restart();
}

void PhotoTransfer::onMetaData()
{
    if (!m_reply)
        return;
    onActivity();
    const int status = httpStatus(m_reply);
    const qint64 announced = announcedLength(m_reply);
    if (status == 206) {
        qint64 first = 0, last = 0, total = 0;
        const bool fits = m_offset > 0 && contentRange(m_reply, &first, &last, &total) && first == m_offset
                          && last == total - 1 && (m_total < 0 || total == m_total)
                          && (announced < 0 || announced == last - first + 1) && strongETag(m_reply) == m_etag;
        if (!fits) {
            // Not the rest of the bytes we hold: they are worthless now.
            m_etag.clear();
            cut(QStringLiteral("The photo changed while it was being fetched"), Retry::Yes);
            return;
        }
        m_total = total;
    } else if (status >= 200 && status <= 299) {
        // The whole photo (a server without ranges, or another version): from its first byte.
        if (m_offset > 0) {
            if (const Result<void> restarted = startOver(); !restarted) {
                cut(restarted.error(), Retry::No);
                return;
            }
        }
        m_etag = strongETag(m_reply);
        m_file.rememberETag(m_etag);
        m_total = announced;
    }
    const qint64 whole = status == 206 ? m_total : announced;
    if (whole > m_limits.maxBytes)
        cut(QStringLiteral("The photo is larger than %1 bytes").arg(m_limits.maxBytes), Retry::No);
    else
        m_largest = qMax(m_largest, whole);
}

void PhotoTransfer::onActivity()
{
    if (m_finished || !m_reply)
        return;
    m_lastActivity.start();
    if (!m_idle.isActive())
        m_idle.start(m_limits.transferTimeoutMs);
    startClock();
}

void PhotoTransfer::startClock()
{
    if (m_clock.isValid())
        return;
    m_clock.start();
    m_deadline.start(int(qMin<qint64>(allowedMs(), INT_MAX)));
}

void PhotoTransfer::onIdle()
{
    if (m_finished || !m_reply || m_reply->isFinished())
        return;
    // Restarted only here, not on every chunk: the chunks just note the time.
    const qint64 quiet = m_lastActivity.elapsed();
    if (quiet < m_limits.transferTimeoutMs) {
        m_idle.start(int(m_limits.transferTimeoutMs - quiet));
        return;
    }
    cut(QStringLiteral("No data arrived for %1 s").arg(m_limits.transferTimeoutMs / 1000.0), Retry::No);
}

void PhotoTransfer::onReadyRead()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    onActivity();
    const int status = httpStatus(reply);
    if (status < 200 || status > 299) {
        // An error page or a redirect's body: only its first bytes, which may be the OAuth error.
        const qint64 wanted = qMin<qint64>(reply->bytesAvailable(), kErrorBytes - m_errorBody.size());
        if (wanted > 0)
            m_errorBody += reply->read(wanted);
        reply->skip(reply->bytesAvailable());
        return;
    }
    char buffer[64 * 1024];
    while (m_reply == reply && m_cutReason.isEmpty()) {
        const qint64 n = reply->read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        if (const Result<void> written = m_file.write(buffer, n); !written) {
            cut(written.error(), Retry::No);
            return;
        }
        m_received += n;
        const qsizetype headBefore = m_head.size();
        if (headBefore < kHeadBytes)
            m_head.append(buffer, qMin<qint64>(n, kHeadBytes - headBefore));
        if (m_offset + m_received > m_limits.maxBytes) {
            cut(QStringLiteral("The photo is larger than %1 bytes").arg(m_limits.maxBytes), Retry::No);
            return;
        }
        // An error page served as 200 is refused as soon as its first bytes show it.
        if (headBefore < kHeadBytes && m_head.size() >= kHeadBytes && !LooksLikeImage(m_head)) {
            cut(QStringLiteral("The answer is not a picture"), Retry::No);
            return;
        }
    }
}

void PhotoTransfer::onFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply || m_finished)
        return;
    if (m_cutReason.isEmpty() && reply->error() == QNetworkReply::NoError)
        onReadyRead(); // what is still buffered
    if (!m_cutReason.isEmpty()) {
        attemptFailed(m_cutReason, m_cutRetry, -1);
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    const int status = httpStatus(reply);
    if (status == 0 || (transportError(error) && !(status >= 200 && status <= 299))) {
        attemptFailed(transportReason(error), transientTransport(error) ? Retry::Yes : Retry::No, -1);
        return;
    }
    if (status == 416 && m_offset > 0) {
        // The bytes held do not fit the photo as it is now: it comes again whole.
        m_etag.clear();
        attemptFailed(QStringLiteral("The service refused the rest of the photo (HTTP 416)"), Retry::Yes, -1);
        return;
    }
    if ((status < 200 || status > 299) && m_errorBody.size() < kErrorBytes && reply->bytesAvailable() > 0)
        m_errorBody += reply->read(kErrorBytes - m_errorBody.size());
    if (IsTokenRefusal(status, reply->rawHeader("WWW-Authenticate"), m_errorBody)) {
        m_tokenRefused = true;
        finish(false, QStringLiteral("The service refused the access token (HTTP %1)").arg(status));
        return;
    }
    if (status < 200 || status > 299) {
        const bool transient = status == 429 || (status >= 500 && status <= 599);
        attemptFailed(QStringLiteral("The service answered HTTP %1").arg(status), transient ? Retry::Yes : Retry::No,
                      retryAfterMs(reply));
        return;
    }
    const qint64 announced = announcedLength(reply);
    const qint64 have = m_offset + m_received;
    const qint64 whole = status == 206 ? m_total : announced;
    if (transportError(error) || (announced >= 0 && m_received != announced) || (whole >= 0 && have != whole)) {
        const QString of = whole >= 0 ? QStringLiteral(" of %1").arg(whole) : QString();
        attemptFailed(QStringLiteral("The transfer broke off after %1%2 bytes").arg(have).arg(of), Retry::Yes, -1);
        return;
    }
    if (!LooksLikeImage(m_head)) {
        attemptFailed(QStringLiteral("The answer is not a picture"), Retry::No, -1);
        return;
    }
    const Result<QString> saved = m_file.commit(m_fileName, m_beforeName);
    if (saved)
        m_savedName = *saved;
    finish(saved.ok(), saved.error());
}

void PhotoTransfer::cut(const QString &reason, Retry retry)
{
    if (!m_cutReason.isEmpty())
        return;
    m_cutReason = reason;
    m_cutRetry = retry;
    if (m_reply && !m_reply->isFinished())
        m_reply->abort(); // finished follows at once, and onFinished takes the reason
}

void PhotoTransfer::attemptFailed(const QString &reason, Retry retry, qint64 retryAfter)
{
    releaseReply();
    if (m_finished)
        return;
    // The bytes written stay for the next attempt only where it can ask for the rest.
    if (retry == Retry::No || m_etag.isEmpty())
        m_file.discard();
    startClock(); // when it failed before any sign of life
    const QString tried = m_attempts > 1 ? QStringLiteral(" (after %1 attempts)").arg(m_attempts) : QString();
    if (retry == Retry::No || m_attempts >= m_limits.maxAttempts) {
        finish(false, reason + tried);
        return;
    }
    const qint64 wait = retryAfter >= 0 ? retryAfter : qint64(m_limits.firstBackoffMs) << qMin(m_attempts - 1, 20);
    if (m_clock.elapsed() + wait >= allowedMs()) {
        finish(false, reason + tried + QStringLiteral("; no time left to try again"));
        return;
    }
    m_backoff.start(int(wait));
}

void PhotoTransfer::onDeadline()
{
    if (m_finished)
        return;
    const qint64 left = allowedMs() - m_clock.elapsed();
    if (left > 0) { // the photo turned out larger: it has more time
        m_deadline.start(int(qMin<qint64>(left, INT_MAX)));
        return;
    }
    const QString reason = QStringLiteral("The photo took longer than %1 s in all").arg(allowedMs() / 1000.0);
    if (m_reply && !m_reply->isFinished()) {
        m_cutReason.clear();
        cut(reason, Retry::No);
    } else {
        finish(false, reason);
    }
}

void PhotoTransfer::finish(bool ok, const QString &reason)
{
    if (m_finished)
        return;
    m_finished = true;
    m_deadline.stop();
    m_idle.stop();
    m_backoff.stop();
    releaseReply();
    if (!ok)
        m_file.discard();
    emit done(ok, reason);
}

void PhotoTransfer::releaseReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    m_idle.stop();
    disconnect(reply, nullptr, this, nullptr);
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
}
