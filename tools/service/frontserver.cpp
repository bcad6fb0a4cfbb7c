/*
 * Accepts TCP connections ahead of the service's HTTP handling and decides for each request
 * whether a fault applies. Each new socket starts in triage: its head and body are peeked, without
 * being consumed, until both are complete. Then FaultPlan::take is consulted, possibly after a
 * delay. Without a fault the socket is passed on untouched as a pending connection, its bytes
 * still buffered; with a fault the request is read here and answered with hand-made bytes. A
 * property on the socket records whether triage still owns it, which decides whether the
 * disconnect handler and the head timeout act on it.
 */
#include "frontserver.h"

#include "service.h"

#include <QTimer>
#include <QUrl>

namespace {

// Heads longer than 64 KiB are refused, and a client gets 30 seconds to send one.
constexpr qsizetype kMaxHead = 64 * 1024;
constexpr int kHeadTimeoutMs = 30000;
const char kTriageProperty[] = "kivraTriage";

} // namespace

// Every head ends with Content-Length and Connection: close, so each raw answer ends its
// connection. The length is passed in separately so that Stall and Truncate can announce the full
// body while sending less.
QByteArray rawHead(const ServiceAnswer &answer, qint64 contentLength)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    for (const auto &[name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(contentLength) + "\r\nConnection: close\r\n\r\n";
    return head;
}

FrontServer::FrontServer(Service *service, QObject *parent) : QTcpServer(parent), m_service(service)
{}

void FrontServer::incomingConnection(qintptr handle)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // While the property is true the socket belongs to triage: the disconnect handler deletes it
    // and the head timeout may abort it. proceed and handOver clear it.
    socket->setProperty(kTriageProperty, true);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { triage(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [socket] {
        if (socket->property(kTriageProperty).toBool())
            socket->deleteLater();
    });
    // A client that connects and never sends a request is let go.
    QTimer::singleShot(kHeadTimeoutMs, socket, [socket] {
        if (socket->property(kTriageProperty).toBool())
            socket->abort();
    });
}

bool FrontServer::parseHead(const QByteArray &bytes, Head *head)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    // Lines are split on LF and trimmed, so CRLF and bare LF both work; the request line needs at
    // least a method and a target, e.g. "GET /me?x=1 HTTP/1.1".
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 2)
        return false;
    head->headLength = end + 4;
    head->request.method = requestLine.at(0).toUpper();
    // The target is resolved against a dummy host so QUrl can split it: "/me?x=1" gives path /me
    // and raw query x=1.
    const QUrl url = QUrl::fromEncoded(QByteArray("http://localhost") + requestLine.at(1));
    head->request.path = url.path(QUrl::FullyDecoded);
    head->request.rawQuery = url.query(QUrl::FullyEncoded).toUtf8();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        head->request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // A malformed or negative Content-Length counts as 0.
    head->contentLength = qMax<qint64>(0, head->request.header("Content-Length").toLongLong());
    return true;
}

void FrontServer::triage(QTcpSocket *socket)
{
    // peek leaves the bytes in the socket, so the HTTP server or proceed can still read the whole
    // request later; each readyRead parses again from the start.
    const QByteArray bytes = socket->peek(kMaxHead);
    Head head;
    if (!parseHead(bytes, &head)) {
        // An unparsable head is answered only once no more can help: 431 when 64 KiB arrived
        // without a parsable head, 400 when the blank line is there but the request line is not.
        if (bytes.size() >= kMaxHead || bytes.indexOf("\r\n\r\n") >= 0) {
            socket->write(rawHead(ServiceAnswer::bytes(bytes.size() >= kMaxHead ? 431 : 400, "text/plain", {}), 0));
            socket->disconnectFromHost();
        }
        return; // wait for the rest of the head
    }
    if (socket->bytesAvailable() < head.headLength + head.contentLength)
        return; // wait for the body
    // The request is now complete, so triage stops listening and the rules count this request
    // once.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const FaultPlan::Decision decision = m_service->faults().take(head.request.path, head.request.decodedQuery());
    if (decision.delayMs <= 0) {
        proceed(socket, head, decision.rule);
        return;
    }
    // The guard notices if the socket was deleted during the wait, e.g. by the disconnect handler.
    const QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(decision.delayMs, this, [this, guard, head, rule = decision.rule] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
            if (guard)
                guard->deleteLater();
            return; // the client gave up while we waited
        }
        proceed(guard, head, rule);
    });
}

void FrontServer::proceed(QTcpSocket *socket, const Head &head, const std::optional<FaultRule> &rule)
{
    if (!rule) {
        handOver(socket);
        return;
    }
    // The socket leaves triage: a disconnect now deletes it directly, and its head and body are
    // consumed here so nothing else reads them.
    socket->setProperty(kTriageProperty, false);
    disconnect(socket, &QTcpSocket::disconnected, this, nullptr);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    ServiceRequest request = head.request;
    socket->read(head.headLength);
    request.body = socket->read(head.contentLength);
    answerRaw(socket, request, *rule);
}

void FrontServer::handOver(QTcpSocket *socket)
{
    // Clearing the property and this object's connections leaves the socket to whoever takes it
    // from the pending queue.
    socket->setProperty(kTriageProperty, false);
    disconnect(socket, nullptr, this, nullptr);
    addPendingConnection(socket);
    Q_EMIT newConnection();
    // The request is already buffered: tell the HTTP server, which connected to readyRead just now.
    if (socket->bytesAvailable() > 0)
        Q_EMIT socket->readyRead();
}

void FrontServer::answerRaw(QTcpSocket *socket, const ServiceRequest &request, const FaultRule &rule)
{
    switch (rule.kind) {
    case FaultKind::Close:
        socket->disconnectFromHost();
        return;
    // The head announces the full body length, but no body follows, and the socket stays open.
    case FaultKind::Stall: {
        const ServiceAnswer normal = m_service->answer(request);
        socket->write(rawHead(normal, normal.body.size()));
        return; // nothing more until the client leaves
    }
    case FaultKind::Truncate: {
        const ServiceAnswer normal = m_service->answer(request);
        // Truncate keeps rule.bytes, but at most one byte short of the body; without bytes it
        // keeps half. A 1000-byte body gives 500 bytes, or 999 with bytes=2000; an empty body
        // gives nothing.
        const qint64 keep = rule.bytes >= 0 ? qMin<qint64>(rule.bytes, normal.body.size() - 1) : normal.body.size() / 2;
        socket->write(rawHead(normal, normal.body.size()) + normal.body.left(qMax<qint64>(0, keep)));
        socket->disconnectFromHost();
        return;
    }
    case FaultKind::Change: {
        // The photo is replaced before the answer is built, so the answer carries the new version.
        m_service->changePhoto(request.path);
        const ServiceAnswer answer = m_service->answer(request);
        socket->write(rawHead(answer, answer.body.size()) + answer.body);
        socket->disconnectFromHost();
        return;
    }
    case FaultKind::Trickle: {
        const ServiceAnswer normal = m_service->answer(request);
        socket->write(rawHead(normal, normal.body.size()));
        trickle(socket, normal.body, rule.ms);
        return;
    }
    default: {
        // Only Empty, DropField and Pad are built from the normal answer; the other kinds are
        // passed an empty ServiceAnswer.
        const bool needsNormal =
            rule.kind == FaultKind::Empty || rule.kind == FaultKind::DropField || rule.kind == FaultKind::Pad;
        const ServiceAnswer normal = needsNormal ? m_service->answer(request) : ServiceAnswer();
        const ServiceAnswer answer = m_service->faultAnswer(request, rule, normal);
        socket->write(rawHead(answer, answer.body.size()) + answer.body);
        socket->disconnectFromHost();
        return;
    }
    }
}

// Sends one byte per timer tick and closes after the last: "abc" with ms=100 sends a at once, b
// after 100 ms and c after 200 ms, then closes at 300 ms. It stops without a word once the client
// leaves.
void FrontServer::trickle(QPointer<QTcpSocket> socket, QByteArray rest, int intervalMs)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (rest.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(rest.left(1));
    QTimer::singleShot(intervalMs, this,
                       [this, socket, rest = rest.mid(1), intervalMs] { trickle(socket, rest, intervalMs); });
}
