/*
 * Runs a raw HTTP server for tests. The constructor listens on a free localhost port and hands
 * each accepted socket's readyRead to serve. serve rebuilds whole requests from the bytes
 * received, records them, looks up a route by path and passes it to answer. Bytes that are not yet
 * a whole request wait in a dynamic "buffer" property on the socket until the next read. answer
 * writes the head and then the body in the way the route's mode asks; a delayed answer runs from a
 * timer and is skipped if the socket has gone.
 */
#include "request_fixture.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

RawHttpFixture::RawHttpFixture()
{
    // Port 0 lets the system pick a free port; base() reads it back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // Takes every pending connection, since several can queue before this slot runs.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString RawHttpFixture::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void RawHttpFixture::serve(QTcpSocket *socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // Loops so that several requests arriving in one read are each answered.
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            break;
        // Splits on '\n' only; trimmed below removes each line's trailing '\r'.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // Without Content-Length the body length is 0. With "Content-Length: 5", the buffer must
        // hold headEnd + 4 + 5 bytes before the request counts as whole.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The body is still incomplete: the bytes are kept and the head is parsed again on the
        // next read.
        if (buffer.size() < headEnd + 4 + length)
            break;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        m_requests.append(request);
        const qsizetype query = request.target.indexOf('?');
        // The query is cut off, so "/echo?x=1" matches the route "/echo".
        const QByteArray path = query < 0 ? request.target : request.target.first(query);
        Route r = m_routes.value(path, Route{404, "no such path", "text/plain", Mode::Normal, 0, 0});
        // The QPointer turns null if the socket is deleted before the delayed answer fires.
        const QPointer<QTcpSocket> alive(socket);
        if (r.delayMs > 0)
            QTimer::singleShot(r.delayMs, this, [this, alive, r] {
                if (alive)
                    answer(alive, r);
            });
        else
            answer(socket, r);
    }
    socket->setProperty("buffer", buffer);
}

void RawHttpFixture::answer(QTcpSocket *socket, const Route &r)
{
    if (r.mode == Mode::Silent)
        return;
    // Content-Length announces the whole body in every mode, so a Truncate or Trickle answer
    // arrives shorter than announced or slowly. Stall falls to the default case and sends only
    // this head.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " Status\r\nContent-Type: " + r.contentType
                      + "\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\n\r\n";
    socket->write(head);
    switch (r.mode) {
    case Mode::Normal:
        socket->write(r.body);
        break;
    case Mode::Truncate:
        // Sends half the body, for example 500 of 1000 bytes, then closes.
        socket->write(r.body.left(r.body.size() / 2));
        socket->flush();
        socket->disconnectFromHost();
        break;
    case Mode::Trickle: {
        auto *timer = new QTimer(socket);
        // The counter lives in a shared_ptr because the lambda is not mutable and cannot change a
        // captured value.
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = r.body] {
            // After the last byte the timer stops, but the connection stays open.
            if (*sent >= body.size())
                return timer->stop();
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start(r.trickleMs);
        break;
    }
    default:
        break;
    }
}
