/*
 * Builds the sign-in dialog: a banner with wait text and a close glyph, above a web view showing
 * an AuthPage. A blank page is loaded first; the caller then sets the end addresses and navigates.
 * When the page reports an end address, onEndAddress records it and closes the dialog, at once for
 * the success address and after kClosePauseMs otherwise. An application-wide event filter handles
 * keys for this window and its descendants. It swallows F5, Ctrl+N and Ctrl+O, and ends the
 * program on Escape or a click on the close glyph.
 */
#include "frmauthbrowser.h"

#include "authpage.h"

#include "base/connectivity.h"
#include "base/errorreport.h"
#include "base/eventbudget.h"
#include "base/programend.h"
#include "base/roles/internetprompt.h"
#include "base/waitwithoutinput.h"
#include "client/signinaddress.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

// The banner's fixed height, in pixels.
constexpr int kBannerHeight = 86;
// The longest wait for the initial blank page, in milliseconds.
constexpr int kBlankLoadLimitMs = 10000;

} // namespace

frmAuthBrowser::frmAuthBrowser(const Connectivity &connectivity, InternetPrompt *internetPrompt,
                               QWebEngineProfile *profile, QWidget *parent, const ErrorReporter *reporter)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_connectivity(connectivity),
      m_internetPrompt(internetPrompt), m_reporter(reporter)
{
    setObjectName(QStringLiteral("frmAuthBrowser"));
    setWindowTitle(QStringLiteral("Grant Access to Tessaro"));
    setWindowIcon(QApplication::windowIcon());

    // The layout exists before buildBanner runs, which reaches it through layout() and adds the
    // banner first, above the browser.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildBanner();

    AuthBrowser = new QWebEngineView(this);
    AuthBrowser->setObjectName(QStringLiteral("AuthBrowser"));
    // The page is the view's child: it goes with the window, long before the shared profile.
    m_page = new AuthPage(profile, AuthBrowser);
    AuthBrowser->setPage(m_page);
    AuthBrowser->setContextMenuPolicy(Qt::NoContextMenu);
    AuthBrowser->setAcceptDrops(false);
    layout->addWidget(AuthBrowser, 1);

    // Keys reach the browser's inner widgets, which change with the renderer: watch them all here.
    qApp->installEventFilter(this);

    // Start from a blank, complete document so the first finished load is not the dialog's.
    AuthBrowser->load(QUrl(QStringLiteral("about:blank")));
    // The blank page's load completes before onLoadFinished is connected, so that load never
    // reaches the internet check.
    WaitWithoutInput(AuthBrowser, &QWebEngineView::loadFinished, kBlankLoadLimitMs);

    connect(AuthBrowser, &QWebEngineView::loadFinished, this, &frmAuthBrowser::onLoadFinished);
    connect(m_page, &AuthPage::endAddressReached, this, &frmAuthBrowser::onEndAddress);
    connect(m_page, &AuthPage::certificateRefused, this, &frmAuthBrowser::onCertificateRefused);
    // Any override cursor in effect is changed to the arrow while this window is up; fitToWorkArea
    // repeats this on each show and activation.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
}

frmAuthBrowser::~frmAuthBrowser()
{
    // Stops the application-wide key watching once the window goes.
    qApp->removeEventFilter(this);
}

void frmAuthBrowser::buildBanner()
{
    auto *banner = new QWidget(this);
    banner->setObjectName(QStringLiteral("fraBanner"));
    banner->setFixedHeight(kBannerHeight);
    banner->setAutoFillBackground(true);
    // The style is scoped by object name, so only the banner and its labels take the gradient and
    // the white text.
    banner->setStyleSheet(QStringLiteral(
        "#fraBanner { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3b5998, stop:1 #2d4373); }"
        "#fraBanner QLabel { color: white; }"));

    auto *product = new QLabel(QStringLiteral("Kivra"), banner);
    product->setObjectName(QStringLiteral("lblProduct"));
    QFont productFont = product->font();
    productFont.setPointSize(22);
    productFont.setBold(true);
    product->setFont(productFont);

    lblWait = new QLabel(QStringLiteral("Kivra is establishing a connection with Facebook. Depending on your Internet "
                                        "connection, this may take a while. Please do be patient. "),
                         banner);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    lblWait->setWordWrap(true);
    auto *lblPrivacy = new QLabel(QStringLiteral("This program does not store your Facebook credentials."), banner);
    lblPrivacy->setObjectName(QStringLiteral("lblPrivacy"));
    QFont privacyFont = lblPrivacy->font();
    privacyFont.setBold(true);
    lblPrivacy->setFont(privacyFont);

    // The glyph of a symbol font's "r": a multiplication X.
    lblClose = new QLabel(QStringLiteral("\u2715"), banner);
    lblClose->setObjectName(QStringLiteral("lblClose"));
    lblClose->setCursor(Qt::PointingHandCursor);
    lblClose->setToolTip(QStringLiteral("Close"));
    QFont closeFont = lblClose->font();
    closeFont.setPointSize(14);
    lblClose->setFont(closeFont);
    lblClose->installEventFilter(this);

    auto *texts = new QVBoxLayout;
    texts->addStretch(1);
    texts->addWidget(lblWait);
    texts->addWidget(lblPrivacy);
    texts->addStretch(1);
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(18, 6, 12, 6);
    row->setSpacing(24);
    row->addWidget(product);
    row->addLayout(texts, 1);
    row->addWidget(lblClose, 0, Qt::AlignTop);
    // This is the QVBoxLayout created in the constructor before this call.
    static_cast<QVBoxLayout *>(layout())->addWidget(banner);
}

void frmAuthBrowser::setSuccessURL(const QString &address)
{
    m_successUrl = address;
    // Each setter passes both addresses, so the setters can be called in either order and the page
    // stays current.
    m_page->setEndAddresses(m_successUrl, m_failedUrl);
}

void frmAuthBrowser::setFailedURL(const QString &address)
{
    m_failedUrl = address;
    m_page->setEndAddresses(m_successUrl, m_failedUrl);
}

void frmAuthBrowser::navigate(const QString &address)
{
    // The end addresses must be set before this load, as showModal does, or a redirect straight to
    // one would be loaded.
    AuthBrowser->load(QUrl(address));
}

void frmAuthBrowser::fitToWorkArea()
{
    // Fills the screen's available area again on each show and on each activation.
    if (QScreen *where = screen())
        setGeometry(where->availableGeometry());
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
}

void frmAuthBrowser::showEvent(QShowEvent *event)
{
    fitToWorkArea();
    QDialog::showEvent(event);
}

void frmAuthBrowser::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        fitToWorkArea();
    QDialog::changeEvent(event);
}

void frmAuthBrowser::onLoadFinished(bool ok)
{
    // The prompt appears only for a failed load while Connectivity reports no internet; other
    // failed loads are left to the page.
    if (!ok && !m_connectivity.InternetAvailable && m_internetPrompt)
        m_internetPrompt->showModal();
}

void frmAuthBrowser::onCertificateRefused(const QString &text)
{
    // The banner's wait text becomes the refusal line followed by the note; the same line is
    // logged with code -1.
    lblWait->setText(text + QStringLiteral("\nKivra does not sign in over a connection it cannot trust."));
    if (m_reporter)
        m_reporter->LogError({QStringLiteral("Sign-in"), QStringLiteral("frmAuthBrowser"), QStringLiteral("Navigate"),
                              -1, text, QStringLiteral("Kivra")});
}

void frmAuthBrowser::onEndAddress(const QString &address)
{
    // A second report during the pause is ignored, so the window closes only once.
    if (m_closing)
        return;
    m_closing = true;
    m_resultUrl = address;
    // A refusal stays on screen a moment before the program ends; a granted sign-in has nothing to
    // read, and the main window waits behind it.
    if (IsSignInEndAddress(address, m_successUrl, QString())) {
        done(QDialog::Accepted);
        return;
    }
    // The self pointer guards against the window having been deleted while the pause ran.
    QPointer<frmAuthBrowser> self(this);
    WaitWithoutInput(kClosePauseMs);
    // Both outcomes end as Accepted; callers tell them apart through resultAddress.
    if (self)
        done(QDialog::Accepted);
}

void frmAuthBrowser::done(int result)
{
    // When the dialog closes without an end address, the result is the address the browser shows.
    if (m_resultUrl.isEmpty())
        m_resultUrl = AuthBrowser->url().toString();
    RunPendingEvents();
    QDialog::done(result);
}

bool frmAuthBrowser::handleKey(QEvent *event)
{
    auto *key = static_cast<QKeyEvent *>(event);
    // Only Ctrl, Alt and Shift count. Ctrl+N is swallowed, while Ctrl+Shift+N and Shift+F5 are
    // not.
    const auto mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const bool swallowed = (key->key() == Qt::Key_F5 && mods == Qt::NoModifier)
                           || (mods == Qt::ControlModifier && (key->key() == Qt::Key_N || key->key() == Qt::Key_O));
    // ShortcutOverride comes before KeyPress; accepting it stops the program's shortcuts and
    // delivers the key as a press.
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key so no shortcut of the program fires; the key press then comes here.
        if (swallowed || key->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return false;
    }
    if (key->key() == Qt::Key_Escape) {
        EndProgram();
        return true;
    }
    // A swallowed key returns true, so the browser never receives it; any other key passes on.
    return swallowed;
}

bool frmAuthBrowser::eventFilter(QObject *watched, QEvent *event)
{
    // Releasing the mouse on the close glyph ends the program, the same as Escape.
    if (watched == lblClose && event->type() == QEvent::MouseButtonRelease) {
        EndProgram();
        return true;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only keys aimed at this window or a widget inside it are handled, so other windows' keys
    // pass through untouched.
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    return handleKey(event);
}

void frmAuthBrowser::keyPressEvent(QKeyEvent *event)
{
    // QDialog would treat Escape as "reject"; here it ends the program.
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}
