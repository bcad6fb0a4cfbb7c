/*
 * Exercises `ConnectivityCheck` with a `GraphConnectivityProbe` against small local servers. Only
 * a 400 answer counts as connected; a closed port or a server that never answers does not. A
 * self-signed certificate fails closed with a text naming the host and reason, `SyncHttpRequest`
 * reports the same text, and a later plain answer clears it. Each case builds an `AppState` and a
 * `Connectivity`, wraps both in a `ServiceAccess` for the probe, and lets `ConnectivityCheck`
 * write its verdict back into the `Connectivity`.
 */
#include "base/appstate.h"
#include "base/connectivity.h"
#include "client/connectivityprobe.h"
#include "client/httpcall.h"
#include "client/serviceaccess.h"
#include "selfsignedserver.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// Answers every request with the given status line, or never answers when it is empty.
class TinyServer
{
public:
    // Listening on port 0 lets the system pick a free port, which `base()` reads back.
    explicit TinyServer(QByteArray status) : m_status(std::move(status))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // A reply is sent only once the read chunk holds the end of the headers. An empty
                // status never replies, which is how a silent server is simulated.
                if (!socket->readAll().contains("\r\n\r\n") || m_status.isEmpty())
                    return;
                // The 2-byte body "{}" matches the Content-Length, and the connection is closed
                // after the reply.
                socket->write("HTTP/1.1 " + m_status + "\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
                socket->disconnectFromHost();
            });
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
    QByteArray m_status;
};

TEST(ConnectivityCheck, OnlyStatus400CountsAsConnected)
{
    const struct
    {
        const char *status;
        bool available;
    } cases[] = {{"400 Bad Request", true}, {"200 OK", false}, {"500 Internal Server Error", false}};
    for (const auto &c : cases) {
        TinyServer server(c.status);
        AppState state;
        Connectivity connectivity;
        state.endpoints.graph = server.base();
        // Starting from the opposite of the expected value proves the check actually wrote the
        // result.
        connectivity.InternetAvailable = !c.available;
        const ServiceAccess access{state, connectivity};
        GraphConnectivityProbe probe(access);
        ConnectivityCheck(connectivity, probe);
        EXPECT_EQ(connectivity.InternetAvailable, c.available) << c.status;
    }
}

TEST(ConnectivityCheck, NoServerOrNoAnswerEndsAsNotConnected)
{
    AppState state;
    Connectivity connectivity;
    const ServiceAccess access{state, connectivity};
    {
        // This server exists only inside the braces to obtain a free port. Once it is destroyed,
        // that port refuses connections.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        state.endpoints.graph = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    }
    GraphConnectivityProbe probe(access);
    ConnectivityCheck(connectivity, probe);
    EXPECT_FALSE(connectivity.InternetAvailable);

    TinyServer silent{QByteArray()};
    state.endpoints.graph = silent.base();
    // Set to true so a false result must come from the check. The 300 ms limits make the silent
    // server's lack of an answer end quickly.
    connectivity.InternetAvailable = true;
    state.requestTransferTimeoutMs = 300;
    state.requestDeadlineMs = 300;
    ConnectivityCheck(connectivity, probe);
    EXPECT_FALSE(connectivity.InternetAvailable);
}

// A service behind a certificate nobody trusts: the check fails closed and says whose certificate
// was refused and why; a request says the same in its failure text.
TEST(ConnectivityCheck, ARefusedCertificateSaysWhoseAndWhy)
{
    testenv::SelfSignedServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    AppState state;
    Connectivity connectivity;
    state.endpoints.graph = server.base();
    const ServiceAccess access{state, connectivity};
    GraphConnectivityProbe probe(access);
    ConnectivityCheck(connectivity, probe);
    EXPECT_FALSE(connectivity.InternetAvailable);
    // Zero requests means the certificate was refused before any HTTP request reached the server.
    EXPECT_EQ(server.requests(), 0);
    const QString refused = connectivity.refusedCertificate;
    EXPECT_TRUE(refused.startsWith(QStringLiteral("The certificate of 127.0.0.1 was refused: ")))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("self-signed"))) << refused.toStdString();

    const HttpAnswer answer = SyncHttpRequest(state).call(QStringLiteral("GET"), server.base() + QStringLiteral("/me"));
    EXPECT_TRUE(answer.transferFailed());
    EXPECT_EQ(answer.refusedCertificate, refused);
    EXPECT_EQ(answer.errorText, refused);
    EXPECT_EQ(server.requests(), 0);

    // A service that answers again clears it.
    TinyServer plain("400 Bad Request");
    // A plain server answering 400 must both restore the connection and empty the
    // refused-certificate text.
    state.endpoints.graph = plain.base();
    ConnectivityCheck(connectivity, probe);
    EXPECT_TRUE(connectivity.InternetAvailable);
    EXPECT_TRUE(connectivity.refusedCertificate.isEmpty());
}

} // namespace
