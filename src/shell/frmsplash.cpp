/*
 * A frameless splash window. It shows splash.png from the share directory, or, if that cannot be
 * loaded, a gradient with the title, plus a status line driven by an 800 ms timer. Each tick
 * cycles the trailing dots and adds the interval to the elapsed time. Once Connectivity reports
 * the Internet available and more than 2999 ms have passed, the splash closes itself. A click or
 * key press closes it at once. SplashHost makes it delete itself on close, shapes it to the
 * picture if it can, and centres it in the screen's available area.
 */
#include "frmsplash.h"

#include "base/appstate.h"
#include "base/connectivity.h"
#include "base/twips.h"
#include "shell/windowhelpers.h"

#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QTimer>

frmSplash::frmSplash(const AppState &state, const Connectivity &connectivity, const QString &shareDir, QWidget *parent)
    // Kept above the windows start-up opens after it for its few seconds; the Internet prompt,
    // the one window that may come while it stays, is kept above as well.
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_connectivity(connectivity),
      m_status(new QLabel(this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(state.AppTitle);
    setFocusPolicy(Qt::StrongFocus);
    auto *background = new QLabel(this);
    background->setObjectName(QStringLiteral("Picture"));
    const QString picturePath = shareDir + QStringLiteral("/splash.png");
    if (QFileInfo::exists(picturePath))
        m_picture.load(picturePath);
    if (!m_picture.isNull()) {
        // The window takes the image's device-independent size: a 1200-pixel-wide image at ratio 2
        // gives a 600-pixel window.
        setFixedSize(m_picture.deviceIndependentSize().toSize());
        background->setPixmap(QPixmap::fromImage(m_picture));
    } else {
        setFixedSize(TwipsToPixels(7200), TwipsToPixels(4500));
        background->setText(state.AppTitle);
        background->setAlignment(Qt::AlignCenter);
        background->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                                 " stop:0 rgb(91,123,192), stop:1 rgb(59,89,153));"
                                                 " color: white; font-size: 36pt; font-weight: bold;"));
    }
    background->setGeometry(rect());
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->raise(); // over the picture made after it
    // The status text is white on the fallback gradient and blue on the picture.
    m_status->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                .arg(m_picture.isNull() ? QStringLiteral("white") : QStringLiteral("rgb(59,89,153)")));
    // The status line is inset 600 twips on each side, 900 twips above the bottom edge, and 300
    // twips high.
    m_status->setGeometry(TwipsToPixels(600), height() - TwipsToPixels(900), width() - TwipsToPixels(1200),
                          TwipsToPixels(300));
    AddDropShadow(this);
    m_timer->setInterval(800);
    connect(m_timer, &QTimer::timeout, this, &frmSplash::tick);
    m_timer->start();
}

QString frmSplash::statusText() const
{
    return m_status->text();
}

void frmSplash::tick()
{
    // The dots count 1, 2, 3 and then return to 1.
    m_dots = m_dots == 3 ? 1 : m_dots + 1;
    m_elapsedMs += m_timer->interval();
    // The elapsed time after each tick is 800, 1600, 2400, 3200 ms, so the earliest close is on
    // the fourth tick. While the Internet is unavailable, the ticks go on until the user closes
    // the window.
    if (m_connectivity.InternetAvailable && m_elapsedMs > 2999) {
        m_timer->stop();
        close();
        return;
    }
    m_status->setText(QStringLiteral("Connecting to the Internet. Please wait ") + QString(m_dots, QLatin1Char('.')));
}

void frmSplash::mousePressEvent(QMouseEvent *)
{
    close();
}

void frmSplash::keyPressEvent(QKeyEvent *)
{
    close();
}

void frmSplash::closeEvent(QCloseEvent *event)
{
    // Stopping the timer keeps any further tick from running after the window closes.
    m_timer->stop();
    QWidget::closeEvent(event);
}

void SplashHost::showSplash()
{
    m_window = new frmSplash(m_state, m_connectivity, m_shareDir);
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    // The shaper runs only when the picture loaded; the fallback window stays rectangular.
    if (m_shaper && !m_window->picture().isNull())
        m_shaper(m_window, m_window->picture());
    const QRect area = m_window->screen()->availableGeometry();
    // Subtracting the window's own centre puts its centre on the centre of the available area.
    m_window->move(area.center() - m_window->rect().center());
    m_window->show();
    // Activating the window gives it focus, so a key press can close it.
    m_window->activateWindow();
}
