#include "authpage.h"

#include <QWebEngineSettings>

AuthPage::AuthPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
}

QWebEnginePage *AuthPage::createWindow(WebWindowType)
{
    return nullptr;
}

bool AuthPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || url == QUrl(QStringLiteral("about:blank"));
}

void AuthPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &)
{
}
