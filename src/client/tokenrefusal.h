#pragma once

#include <QByteArray>

// Whether an answer is the service's OAuth error: the access token was missing, revoked or has
// expired, and only signing in again helps. Told by the status (400 to 403) together with either
// the header "WWW-Authenticate: OAuth ...", a Graph error of type OAuthException or code 190, or an
// FQL error_response with error_code 190. `body` may be the first few KiB of the answer.
bool IsTokenRefusal(int status, const QByteArray &wwwAuthenticate, const QByteArray &body);
