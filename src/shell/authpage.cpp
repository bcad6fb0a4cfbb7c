/*
 * Sets up the sign-in page's engine settings and turns certificate errors into a text signal. It
 * filters every navigation: an end address is refused and reported from the event loop, and any
 * other address passes only when it is http, https or about:blank. New windows are refused, and
 * console messages are dropped.
 */
#include "authpage.h"

#include "client/signinaddress.h"

#include <QMetaObject>
#include <QWebEngineCertificateError>
#include <QWebEngineSettings>

AuthPage::AuthPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    // Together with createWindow returning null, window.open and target links open nothing.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // Left unanswered, the error refuses the certificate: only said here, never overridden.
    connect(this, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError &error) {
        Q_EMIT certificateRefused(
            QStringLiteral("The certificate of %1 was refused: %2").arg(error.url().host(), error.description()));
    });
}

QWebEnginePage *AuthPage::createWindow(WebWindowType)
{
    return nullptr;
}

void AuthPage::setEndAddresses(const QString &successAddress, const QString &failedAddress)
{
    m_successAddress = successAddress;
    m_failedAddress = failedAddress;
}

bool AuthPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // The address is tested and signalled in the fully encoded form, so the receiver sees exactly
    // what was matched.
    const QString address = url.toString(QUrl::FullyEncoded);
    if (IsSignInEndAddress(address, m_successAddress, m_failedAddress)) {
        // Reported once the engine has the refusal: the window's pause must not run inside it.
        if (isMainFrame)
            QMetaObject::invokeMethod(
                this, [this, address] { Q_EMIT endAddressReached(address); }, Qt::QueuedConnection);
        // Subframe navigations to an end address are refused too, but only the main frame's is
        // reported.
        return false;
    }
    const QString scheme = url.scheme();
    // Any other scheme, such as file or data, is refused without a signal.
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
           || url == QUrl(QStringLiteral("about:blank"));
}

// The console message is dropped entirely, so its source address never reaches the log.
void AuthPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &)
{}
