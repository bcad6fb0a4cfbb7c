/*
 * Sets everything up in the constructor, which stops at the first step that fails and leaves the
 * reason in m_error, so callers check isRunning() before they use base(). The key and certificate
 * are written by the openssl command line into a fresh makeDir folder and then read back into Qt
 * types. Listening on port 0 lets the system choose a free port, which base() reports. Each
 * accepted connection gets its own QSslSocket that runs the server side of the handshake. Only
 * decrypted data reaches the readyRead handler, which gathers it, counts a request, writes one
 * answer and closes.
 */
#pragma once

// An HTTPS server on 127.0.0.1 whose certificate nobody trusts: a self-signed one that openssl makes
// when the server starts (valid for 127.0.0.1, so the only fault is who signed it). Should a client
// get past the handshake anyway, every request is counted and answered: 400 for "/me" (what the
// connectivity check takes for a working service), a small page otherwise.
#include "testenv.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

namespace testenv {

class SelfSignedServer final : public QTcpServer
{
public:
    SelfSignedServer()
    {
        const QString folder = makeDir(QStringLiteral("self-signed"));
        const QString key = folder + QStringLiteral("/key.pem");
        const QString certificate = folder + QStringLiteral("/certificate.pem");
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        // The EC key on P-256 is made with -nodes, so the PEM key has no passphrase and loads
        // without a password. The subject alternative name makes the address match, so the signer
        // is the only thing a client can object to.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // With merged channels, readAll returns openssl's error text along with its output. Taking
        // longer than 30 seconds counts as a failure, the same as a non-zero exit.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
            m_error =
                QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(openssl.readAll());
            return;
        }
        QFile keyFile(key);
        QFile certificateFile(certificate);
        if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("the certificate files cannot be read");
            return;
        }
        // The key is read as EC because it was made on an EC curve. Had it been made any other
        // way, the key would come back null and the check below would report it.
        m_key = QSslKey(keyFile.readAll(), QSsl::Ec);
        m_certificate = QSslCertificate(certificateFile.readAll());
        if (m_key.isNull() || m_certificate.isNull()) {
            m_error = QStringLiteral("the certificate or its key is not usable");
            return;
        }
        // Checked after the files are loaded, so a missing TLS back end is reported only when the
        // certificate itself is fine.
        if (!QSslSocket::supportsSsl()) {
            m_error = QStringLiteral("no TLS back end in this Qt");
            return;
        }
        // If listen fails, the server's own error text becomes the reason, and isRunning() turns
        // false.
        if (!listen(QHostAddress::LocalHost, 0))
            m_error = errorString();
    }

    // Running means every constructor step succeeded, including listen; any early return leaves
    // m_error set.
    bool isRunning() const { return m_error.isEmpty(); }
    QString errorText() const { return m_error; }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }
    // Requests that got past the handshake: none, while clients refuse the certificate.
    int requests() const { return m_requests; }

protected:
    // Overriding this keeps the default plain socket from being queued. Each connection is handled
    // here and never through nextPendingConnection.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        // If the descriptor cannot be adopted, the socket is deleted and the connection is
        // dropped.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        // The server owns the socket as its parent, and the socket is also freed as soon as the
        // client disconnects.
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            // Data piles up until the blank line that ends the headers. A request body is not
            // waited for.
            m_pending += socket->readAll();
            if (!m_pending.contains("\r\n\r\n"))
                return;
            ++m_requests;
            // Only a request that begins with "GET /me " and a space gets the 400 JSON answer. For
            // example, "GET /me?x" or "POST /me " gets the page instead.
            const bool me = m_pending.startsWith("GET /me ");
            m_pending.clear();
            const QByteArray body =
                me ? QByteArray("{}") : QByteArray("<html><body><p id=\"reached\">reached</p></body></html>");
            // Content-Length together with Connection: close tells the client where the answer
            // ends. disconnectFromHost then closes once the bytes it holds have been written.
            socket->write((me ? QByteArray("HTTP/1.1 400 Bad Request\r\n") : QByteArray("HTTP/1.1 200 OK\r\n"))
                          + "Content-Type: " + (me ? "application/json" : "text/html") + "\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
        // The handshake runs from the event loop, so the handlers connected above are in place
        // before any decrypted data can arrive.
        socket->startServerEncryption();
    }

private:
    QSslKey m_key;
    QSslCertificate m_certificate;
    QString m_error;
    // There is one buffer for the whole server, and every connection's handler shares it.
    QByteArray m_pending;
    // Counts each complete set of headers, on any connection.
    int m_requests = 0;
};

} // namespace testenv
