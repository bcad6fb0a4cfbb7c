#pragma once

#include "faults.h"
#include "httpmessage.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class Service;

// Accepts every connection on the service's port and looks at the request head before anyone
// answers it. Requests without a fault go on to Qt HTTP Server; delays wait here, so a client that
// leaves in the meantime is simply dropped; faults that need control over the bytes on the wire
// (stall after the headers, a truncated or trickled body, a closed connection) are written here in
// plain HTTP/1.1, which does not depend on what the HTTP server library offers.
class FrontServer final : public QTcpServer
{
    Q_OBJECT

public:
    FrontServer(Service *service, QObject *parent);
    Q_DISABLE_COPY_MOVE(FrontServer)

protected:
    void incomingConnection(qintptr handle) override;

private:
    struct Head
    {
        ServiceRequest request;
        qsizetype headLength = 0;
        qint64 contentLength = 0;
    };

    void triage(QTcpSocket *socket);
    void proceed(QTcpSocket *socket, const Head &head, const std::optional<FaultRule> &rule);
    void handOver(QTcpSocket *socket);
    void answerRaw(QTcpSocket *socket, const ServiceRequest &request, const FaultRule &rule);
    void trickle(QPointer<QTcpSocket> socket, QByteArray rest, int intervalMs);
    static bool parseHead(const QByteArray &bytes, Head *head);

    Service *m_service;
};

// The status line and headers of `answer` with a Content-Length of `contentLength`.
QByteArray rawHead(const ServiceAnswer &answer, qint64 contentLength);
