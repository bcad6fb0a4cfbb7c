/*
 * Joins the two server paths: FrontServer owns the listening port and QHttpServer is bound to it,
 * so requests that the front lets through reach the single catch-all route. respond() turns each
 * Qt request into a ServiceRequest, lets Service produce the ServiceAnswer, and copies that answer
 * back into a QHttpServerResponse.
 */
#include "httpservice.h"

#include "frontserver.h"
#include "service.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QMetaEnum>

#include <cstdio>

HttpService::HttpService(Service *service, bool verbose, QObject *parent)
    : QObject(parent), m_service(service), m_verbose(verbose), m_http(new QHttpServer(this)),
      m_front(new FrontServer(service, this))
{
    // One catch-all route: the service does its own routing, the same for both server paths.
    m_http->route(QStringLiteral(".*"), [this](const QHttpServerRequest &request) { return respond(request); });
}

bool HttpService::listen(const QHostAddress &address, quint16 port, QString *error)
{
    if (!m_front->listen(address, port)) {
        *error =
            QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(port).arg(m_front->errorString());
        return false;
    }
    // Binding happens only after listening succeeds, so QHttpServer is never handed a server that
    // failed to open its port.
    m_http->bind(m_front);
    return true;
}

quint16 HttpService::port() const
{
    return m_front->serverPort();
}

QHttpServerResponse HttpService::respond(const QHttpServerRequest &request)
{
    ServiceRequest in;
    // The method's enum key becomes the method text, upper-cased. A value without a key becomes
    // "UNKNOWN".
    const char *method = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()));
    in.method = QByteArray(method ? method : "UNKNOWN").toUpper();
    in.path = request.url().path(QUrl::FullyDecoded);
    in.rawQuery = request.url().query(QUrl::FullyEncoded).toUtf8();
    in.headers = request.headers();
    in.body = request.body();
    const ServiceAnswer answer = m_service->answer(in);
    if (m_verbose)
        std::fprintf(stderr, "kivra-service: %s %s -> %d (%lld bytes)\n", in.method.constData(), qPrintable(in.path),
                     answer.status, qlonglong(answer.body.size()));

    QByteArray type = answer.header("Content-Type");
    if (type.isEmpty())
        type = "application/octet-stream";
    // Content-Type goes to the constructor and is skipped in the loop below, so it is not sent
    // twice. An answer without one is sent as application/octet-stream.
    QHttpServerResponse response(type, answer.body, QHttpServerResponse::StatusCode(answer.status));
    for (const auto &[name, value] : answer.headers) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) != 0)
            response.addHeader(name, value);
    }
    // Every answer ends its connection, so each request passes the fault check at the front.
    response.addHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    return response;
}
