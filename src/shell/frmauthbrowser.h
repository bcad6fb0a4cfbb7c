#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QWebEngineProfile;
class QWebEngineView;
struct AppState;

// The sign-in window: the service's OAuth dialog in an embedded browser below a banner. It closes
// itself two seconds after the browser reaches the success or the failure address; Escape and the
// close glyph end the program.
class frmAuthBrowser final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAuthBrowser)

public:
    // `profile` must outlive the window. Loading the window sets state.SignInWindowShown.
    frmAuthBrowser(AppState &state, QWebEngineProfile *profile, QWidget *parent = nullptr);
    ~frmAuthBrowser() override;

    void setSuccessURL(const QString &address) { m_successUrl = address; }
    void setFailedURL(const QString &address) { m_failedUrl = address; }
    void navigate(const QString &address);
    QWebEngineView *authBrowser() const { return AuthBrowser; }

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

    AppState &m_state;
    QString m_successUrl;
    QString m_failedUrl;
    bool m_closing = false;
    QWebEngineView *AuthBrowser = nullptr;
    QLabel *lblClose = nullptr;
};
