#pragma once

#include "base/connectivity.h"
#include "client/fbcallback.h"

struct ServiceAccess;

// The real connectivity request: Graph "/me" without a token as operation 11. The request object
// keeps its answer in access.connectivity; an address that cannot be sent counts as answered
// without a connection, and the request time limits end one that gets no answer.
class GraphConnectivityProbe final : public ConnectivityProbe
{
public:
    explicit GraphConnectivityProbe(const ServiceAccess &access) : m_access(access) {}
    void send(std::function<void(bool available)> answered) override;

private:
    const ServiceAccess &m_access;
    FBCallbackSlot m_request;
};
