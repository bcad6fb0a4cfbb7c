#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QWebEngineProfile;
class QWebEngineView;
class InternetPrompt;
struct Connectivity;

// The sign-in window: the service's OAuth dialog in an embedded browser below a banner. It closes
// itself two seconds after the browser reaches the success or the failure address; Escape and the
// close glyph end the program.
class frmAuthBrowser final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAuthBrowser)

public:
    // `profile` must outlive the window. A failed load while the connection is known to be down
    // shows `internetPrompt`.
    frmAuthBrowser(const Connectivity &connectivity, InternetPrompt *internetPrompt, QWebEngineProfile *profile,
                   QWidget *parent = nullptr);
    ~frmAuthBrowser() override;

    void setSuccessURL(const QString &address) { m_successUrl = address; }
    void setFailedURL(const QString &address) { m_failedUrl = address; }
    void navigate(const QString &address);
    QWebEngineView *authBrowser() const { return AuthBrowser; }
    // The address the browser showed when the window closed.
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
    bool handleKey(QEvent *event);

    const Connectivity &m_connectivity;
    InternetPrompt *m_internetPrompt;
    QString m_successUrl;
    QString m_resultUrl;
    QString m_failedUrl;
    bool m_closing = false;
    QWebEngineView *AuthBrowser = nullptr;
    QLabel *lblClose = nullptr;
};
