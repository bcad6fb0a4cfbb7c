#pragma once

#include <QHash>
#include <QObject>
#include <QTcpServer>

// A tiny HTTP server on 127.0.0.1 that answers every GET with a 1x1 PNG and records each request's
// headers by path, so a test can see what the browser sent.
class HeaderRecorder final : public QObject
{
    Q_OBJECT

public:
    explicit HeaderRecorder(QObject *parent = nullptr);
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    bool seen(const QByteArray &path) const { return m_headers.contains(path); }
    // The header's value for the request of `path` (lower-case name); empty when absent.
    QByteArray header(const QByteArray &path, const QByteArray &name) const;

private:
    void readRequest(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QByteArray, QHash<QByteArray, QByteArray>> m_headers;
};
