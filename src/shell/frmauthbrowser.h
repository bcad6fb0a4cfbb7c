#pragma once

#include <QDialog>
#include <QString>

class AuthPage;
class ErrorReporter;
class QLabel;
class QWebEngineProfile;
class QWebEngineView;
class InternetPrompt;
struct Connectivity;

// The sign-in window: the service's OAuth dialog in an embedded browser below a banner. It closes
// itself two seconds after the browser is sent to the success or the failure address, which it
// never loads; Escape and the close glyph end the program.
class frmAuthBrowser final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAuthBrowser)

public:
    // `profile` must outlive the window. A failed load while the connection is known to be down
    // shows `internetPrompt`. A refused certificate is said in the banner and logged through
    // `reporter`.
    frmAuthBrowser(const Connectivity &connectivity, InternetPrompt *internetPrompt, QWebEngineProfile *profile,
                   QWidget *parent = nullptr, const ErrorReporter *reporter = nullptr);
    ~frmAuthBrowser() override;

    void setSuccessURL(const QString &address);
    void setFailedURL(const QString &address);
    void navigate(const QString &address);
    QWebEngineView *authBrowser() const { return AuthBrowser; }
    // The end address the browser was sent to; without one, the address it showed when the window
    // closed.
    QString resultAddress() const { return m_resultUrl; }

    // How long the refusal address stays on screen before the window closes.
    static constexpr int kClosePauseMs = 2000;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildBanner();
    void fitToWorkArea();
    void onLoadFinished(bool ok);
    void onEndAddress(const QString &address);
    void onCertificateRefused(const QString &text);
    bool handleKey(QEvent *event);

    const Connectivity &m_connectivity;
    InternetPrompt *m_internetPrompt;
    const ErrorReporter *m_reporter;
    QString m_successUrl;
    QString m_resultUrl;
    QString m_failedUrl;
    bool m_closing = false;
    QWebEngineView *AuthBrowser = nullptr;
    AuthPage *m_page = nullptr;
    QLabel *lblClose = nullptr;
    QLabel *lblWait = nullptr;
};
