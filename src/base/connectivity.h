#pragma once

#include <functional>

struct AppState;

// Sends the connectivity request (Graph "/me" without a token). When the answer arrives it sets
// state.ConnectivityAnswered and state.InternetAvailable (True exactly for HTTP status 400) and
// then calls `answered`. A request that cannot be started or gets no answer must still end within
// a bounded time with a status other than 400.
class ConnectivityProbe
{
public:
    virtual ~ConnectivityProbe() = default;
    virtual void send(AppState &state) = 0;
};

// Runs one check: clears ConnectivityAnswered, sends the probe, and processes window events until
// the answer has arrived.
void ConnectivityCheck(AppState &state, ConnectivityProbe &probe);
