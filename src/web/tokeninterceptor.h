#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>

class QWebEngineProfile;

// Adds the access token to the program pages' picture requests for the Graph host, as an
// "Authorization" header in memory, so no page text, file, address or log line holds it. Only
// image requests whose scheme, host and port are exactly the Graph base's get it (host matching is
// literal: 127.0.0.1 is not localhost). The token is read on each request through `token` (the
// client's AccessToken), never stored here. Runs on the GUI thread.
class TokenInterceptor final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TokenInterceptor)

public:
    using TokenSource = std::function<QString()>;

    TokenInterceptor(const QUrl &graphBase, TokenSource token, QObject *parent);

    // Makes one, owned by `profile`, and sets it as the profile's interceptor (replacing any other).
    // `graphBase` is endpoints.ini's graph address.
    static TokenInterceptor *install(QWebEngineProfile *profile, const QUrl &graphBase, TokenSource token);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    QString m_scheme;
    QString m_host;
    int m_port = -1;
    TokenSource m_token;
};
