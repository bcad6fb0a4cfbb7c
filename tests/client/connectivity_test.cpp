#include "base/appstate.h"
#include "base/connectivity.h"
#include "client/connectivityprobe.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// Answers every request with the given status line, or never answers when it is empty.
class TinyServer
{
public:
    explicit TinyServer(QByteArray status) : m_status(std::move(status))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                if (!socket->readAll().contains("\r\n\r\n") || m_status.isEmpty())
                    return;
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
    const struct {
        const char *status;
        bool available;
    } cases[] = {{"400 Bad Request", true}, {"200 OK", false}, {"500 Internal Server Error", false}};
    for (const auto &c : cases) {
        TinyServer server(c.status);
        AppState state;
        state.endpoints.graph = server.base();
        state.InternetAvailable = !c.available;
        GraphConnectivityProbe probe;
        ConnectivityCheck(state, probe);
        EXPECT_TRUE(state.ConnectivityAnswered);
        EXPECT_EQ(state.InternetAvailable, c.available) << c.status;
    }
}

TEST(ConnectivityCheck, NoServerOrNoAnswerEndsAsNotConnected)
{
    AppState state;
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        state.endpoints.graph = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    }
    GraphConnectivityProbe probe;
    ConnectivityCheck(state, probe);
    EXPECT_FALSE(state.InternetAvailable);

    TinyServer silent{QByteArray()};
    state.endpoints.graph = silent.base();
    state.InternetAvailable = true;
    state.requestTransferTimeoutMs = 300;
    state.requestDeadlineMs = 300;
    ConnectivityCheck(state, probe);
    EXPECT_TRUE(state.ConnectivityAnswered);
    EXPECT_FALSE(state.InternetAvailable);
}

} // namespace
