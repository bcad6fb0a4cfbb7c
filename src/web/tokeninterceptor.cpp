/*
 * Attaches the access token to image requests aimed at the Graph base. The constructor splits the
 * base into scheme, host and effective port once. interceptRequest compares each image request's
 * URL against them and asks the token source afresh for every match.
 */
#include "tokeninterceptor.h"

#include <QWebEngineProfile>

namespace {
int portOf(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}
} // namespace

TokenInterceptor::TokenInterceptor(const QUrl &graphBase, TokenSource token, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_scheme(graphBase.scheme()), m_host(graphBase.host()),
      m_port(portOf(graphBase)), m_token(std::move(token))
{}

TokenInterceptor *TokenInterceptor::install(QWebEngineProfile *profile, const QUrl &graphBase, TokenSource token)
{
    auto *interceptor = new TokenInterceptor(graphBase, std::move(token), profile);
    profile->setUrlRequestInterceptor(interceptor);
    return interceptor;
}

void TokenInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeImage)
        return;
    const QUrl url = info.requestUrl();
    // An empty host, as from a relative or invalid base, turns the header off for every request.
    if (m_host.isEmpty() || url.scheme() != m_scheme || url.host() != m_host || portOf(url) != m_port)
        return;
    const QString token = m_token ? m_token() : QString();
    if (!token.isEmpty())
        info.setHttpHeader(QByteArrayLiteral("Authorization"), "OAuth " + token.toUtf8());
}
