#pragma once

#include "base/connectivity.h"
#include "client/fbcallback.h"

// The real connectivity request: Graph "/me" without a token as operation 11. The request object
// sets ConnectivityAnswered and InternetAvailable itself; an address that cannot be sent counts as
// answered without a connection, and the request time limits end one that gets no answer.
class GraphConnectivityProbe final : public ConnectivityProbe
{
public:
    void send(AppState &state) override;

private:
    FBCallbackSlot m_request;
};
