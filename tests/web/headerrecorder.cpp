/*
 * Runs a loopback HTTP server that records the request headers a browser sends and answers each
 * request with a small PNG. Each accepted connection is handed to readRequest, which waits until
 * the request head is complete, stores its headers under the request path and replies once.
 * header() and seen() read the stored headers, keyed first by path and query, then by lower-case
 * header name.
 */
#include "headerrecorder.h"

#include <QTcpSocket>

namespace {
// The body sent back for every request; its size fills Content-Length.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
}

HeaderRecorder::HeaderRecorder(QObject *parent) : QObject(parent)
{
    // Every pending connection is taken, not just one. Sockets are parented to the recorder, so
    // they live until it goes.
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        }
    });
    // Port 0 lets the system choose a free port, and port() reports the one chosen.
    m_server.listen(QHostAddress::LocalHost, 0);
}

QByteArray HeaderRecorder::header(const QByteArray &path, const QByteArray &name) const
{
    // An unseen path or header gives an empty QByteArray, which the tests read as absent.
    return m_headers.value(path).value(name);
}

void HeaderRecorder::readRequest(QTcpSocket *socket)
{
    // Requests here are small GETs: wait until the whole head is in.
    const QByteArray head = socket->peek(64 * 1024);
    // peek leaves the bytes in the socket; without a blank line yet, the next readyRead tries
    // again with more data.
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Only the head is consumed, 4 bytes past the blank line's start.
    socket->read(end + 4);
    // Splitting on LF leaves a CR on each line, which trimmed() removes below.
    const QList<QByteArray> lines = head.left(end).split('\n');
    // "GET /o1/picture?type=small HTTP/1.1" gives the path with its query at index 1.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    QHash<QByteArray, QByteArray> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a name before the colon are skipped; names are lower-cased so lookups
        // ignore case.
        if (colon > 0)
            headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A later request for the same path replaces the earlier headers.
    m_headers.insert(requestLine.value(1), headers);
    // Every request gets the same 200 PNG reply, and the connection is closed after it.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(kPng.size())
                  + "\r\nConnection: close\r\n\r\n" + kPng);
    socket->disconnectFromHost();
}
