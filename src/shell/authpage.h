#pragma once

#include <QWebEnginePage>

// The page of the sign-in window: opens no new windows and loads only web and blank addresses. It
// never loads the sign-in's end addresses: the navigation to one is stopped and reported, so the
// token in its fragment reaches no page, script or server.
class AuthPage final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthPage)

public:
    AuthPage(QWebEngineProfile *profile, QObject *parent);

    void setEndAddresses(const QString &successAddress, const QString &failedAddress);

Q_SIGNALS:
    // The main frame was about to go to an end address (fully encoded); sent from the event loop
    // after the navigation was refused.
    void endAddressReached(const QString &address);
    // The engine refused a server's certificate: "The certificate of <host> was refused: <why>".
    void certificateRefused(const QString &text);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    // The default prints each message with its source address, which may carry the token.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    QString m_successAddress;
    QString m_failedAddress;
};
