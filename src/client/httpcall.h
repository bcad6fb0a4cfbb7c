#pragma once

#include "client/netaccess.h"

#include <QString>

struct AppState;

// The client's short synchronous call: one request at a time with the header Content-Type
// "application/x-www-form-urlencoded" and no body, waited for in a nested event loop that keeps
// timers and painting going but takes no user input. Bounded by the request time limits, so it
// always returns.
class SyncHttpRequest final
{
public:
    explicit SyncHttpRequest(const AppState &state) : m_state(state) {}

    // The answer, or a failed transfer (status 0, empty body) with the reason in errorText; an
    // address that is not an absolute http(s) address fails the same way without being sent.
    HttpAnswer call(const QString &method, const QString &address);

private:
    const AppState &m_state;
};
