#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

class FrontServer;
class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;
class Service;

// Puts the service on the network: one port, every host's paths, faults applied on the way.
class HttpService final : public QObject
{
    Q_OBJECT

public:
    HttpService(Service *service, bool verbose, QObject *parent);
    Q_DISABLE_COPY_MOVE(HttpService)

    // `port` 0 picks a free one.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const;

private:
    QHttpServerResponse respond(const QHttpServerRequest &request);

    Service *m_service;
    bool m_verbose;
    QHttpServer *m_http;
    FrontServer *m_front;
};
