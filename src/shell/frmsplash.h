#pragma once

#include "base/roles/splashwindow.h"

#include <functional>

#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;
struct AppState;
struct Connectivity;

// The splash window. Every 800 ms it animates its status line; once connected and 3 s have
// passed it closes itself. A click or a key closes it at once. It shows <share>/splash.png when
// that exists, else a plain panel; its shape (the picture's magenta as transparent) is applied
// from outside through picture().
class frmSplash final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSplash)
public:
    frmSplash(const AppState &state, const Connectivity &connectivity, const QString &shareDir,
              QWidget *parent = nullptr);
    QImage picture() const { return m_picture; }
    QTimer *timer() const { return m_timer; }
    QString statusText() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void tick();

    const Connectivity &m_connectivity;
    QImage m_picture;
    QLabel *m_status = nullptr;
    QTimer *m_timer = nullptr;
    int m_dots = 0;
    int m_elapsedMs = 0;
};

// The SplashWindow role: creates the splash and shows it without waiting.
class SplashHost final : public SplashWindow
{
public:
    // Gives the new window its shape from its picture before it is shown.
    using Shaper = std::function<void(QWidget *window, const QImage &picture)>;

    SplashHost(const AppState &state, const Connectivity &connectivity, QString shareDir)
        : m_state(state), m_connectivity(connectivity), m_shareDir(std::move(shareDir))
    {}
    void setShaper(Shaper shaper) { m_shaper = std::move(shaper); }
    void showSplash() override;
    frmSplash *window() const { return m_window; }

private:
    const AppState &m_state;
    const Connectivity &m_connectivity;
    QString m_shareDir;
    Shaper m_shaper;
    QPointer<frmSplash> m_window;
};
