#pragma once

#include "app/connectivity.h"

#include <QObject>

class QNetworkAccessManager;

// Stand-in until the request object's own probe (operation 11) is wired in: a plain GET of the
// Graph base address + "/me" without a token. Status 400 means connected; anything else,
// including a request that fails or times out, means not connected.
class StandInConnectivityProbe final : public QObject, public ConnectivityProbe
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInConnectivityProbe)
public:
    explicit StandInConnectivityProbe(QObject *parent = nullptr);
    void send(AppState &state) override;
    void setTimeout(int ms) { m_timeoutMs = ms; }

private:
    QNetworkAccessManager *m_network = nullptr;
    int m_timeoutMs = 30000;
};
