#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

// A tiny raw HTTP/1.1 server on 127.0.0.1 for the request cases the service emulation cannot
// show: it records each request exactly as it arrived and answers each path as told, including
// answers that stall, trickle or break off.
class RawHttpFixture final : public QObject
{
    Q_OBJECT

public:
    enum class Mode {
        Normal,   // status line, headers, the whole body
        Stall,    // status line and headers, then nothing
        Silent,   // nothing at all
        Trickle,  // headers, then one byte of the body every trickleMs
        Truncate, // headers announcing the body, half of it, then close
    };
    struct Route
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain; charset=utf-8";
        Mode mode = Mode::Normal;
        int delayMs = 0;
        int trickleMs = 100;
    };
    struct Request
    {
        QByteArray method;
        QByteArray target;                     // path and query, as sent
        QHash<QByteArray, QByteArray> headers; // names lower-case
        QByteArray body;
    };

    RawHttpFixture();
    QString base() const;
    // Paths are matched without the query; unknown paths answer 404.
    void route(const QByteArray &path, const Route &r) { m_routes.insert(path, r); }
    const QList<Request> &requests() const { return m_requests; }

private:
    void serve(class QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Route &r);

    QTcpServer m_server;
    QHash<QByteArray, Route> m_routes;
    QList<Request> m_requests;
};
