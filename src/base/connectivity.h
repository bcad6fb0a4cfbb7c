#pragma once

#include <QString>

#include <functional>

// What the run knows of its connection to the service: set by every connectivity check, read
// before every request. Start-up makes the one instance; tests make their own.
struct Connectivity
{
    bool InternetAvailable = true;
    // Why the last check's secure connection was refused (the host and the certificate's fault);
    // empty when it met no such refusal.
    QString refusedCertificate;
};

// Sends the connectivity request (Graph "/me" without a token) and calls `answered` once with
// whether the service answered as it should (HTTP status 400). A request that cannot be started
// or gets no answer still calls it, within a bounded time, with false.
class ConnectivityProbe
{
public:
    virtual ~ConnectivityProbe() = default;
    virtual void send(std::function<void(bool available)> answered) = 0;
};

// Runs one check: sends the probe and processes window events until it has answered, then keeps
// the answer in `connectivity`.
void ConnectivityCheck(Connectivity &connectivity, ConnectivityProbe &probe);
