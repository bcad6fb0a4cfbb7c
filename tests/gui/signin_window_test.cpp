// The sign-in window under Xvfb, driven through the local service's dialog: Allow stores the user
// with a token; Cancel and the failure address give none and end the program. Also the window's
// own behaviour: its keys, its close glyph, the pause before it closes.
#include "signin_fixture.h"

#include "base/programend.h"
#include "shell/authbrowsersignin.h"
#include "shell/frmauthbrowser.h"
#include "client/clsfacebook.h"
#include "client/signinaddress.h"
#include "base/roles/internetprompt.h"
#include "client/connectivityprobe.h"
#include "shell/frminternetconnection.h"
#include "selfsignedserver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

frmAuthBrowser *openWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<frmAuthBrowser *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << "no result of " << script.toStdString();
    return result;
}

// The page has painted once its view shows more than one colour (before, it is blank).
bool showsAPage(QWidget *view)
{
    const QImage image = view->grab().toImage();
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return true;
    return false;
}

// Every address the page engine asks for (runs on the GUI thread).
class RequestLog final : public QWebEngineUrlRequestInterceptor
{
public:
    void interceptRequest(QWebEngineUrlRequestInfo &info) override { paths << info.requestUrl().path(); }
    QStringList paths;
};

int liveWebViews()
{
    int views = 0;
    for (QWidget *widget : QApplication::allWidgets())
        views += qobject_cast<QWebEngineView *>(widget) != nullptr;
    return views;
}

// Once the dialog's button is on screen, press it (from the event loop the modal window runs).
void pressWhenShown(const QString &buttonId, const QString &screenshot = {})
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, buttonId, screenshot] {
        frmAuthBrowser *window = openWindow();
        if (!window || !window->authBrowser()->url().path().startsWith(QLatin1String("/dialog/oauth")))
            return;
        poll->stop();
        QWebEnginePage *page = window->authBrowser()->page();
        const QString find = QStringLiteral("!!document.getElementById('%1')").arg(buttonId);
        if (!QTest::qWaitFor([&] { return evaluate(page, find).toBool(); }, 10000)) {
            ADD_FAILURE() << "the dialog shows no button " << buttonId.toStdString();
            window->reject();
        } else {
            if (!screenshot.isEmpty()) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return showsAPage(window->authBrowser()); }, 10000))
                    << "the dialog never painted";
                window->grab().save(screenshot);
            }
            page->runJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(buttonId));
        }
        poll->deleteLater();
    });
    poll->start(50);
}

class SignInWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profile = new QWebEngineProfile(qApp); // no storage name: off the record
        ASSERT_TRUE(profile->isOffTheRecord());
    }
    void TearDown() override
    {
        // Windows and their pages go before the profile.
        QApplication::closeAllWindows();
        EXPECT_TRUE(QTest::qWaitFor([] { return liveWebViews() == 0; }, 5000)) << "a web view outlived its test";
        delete profile;
    }
    QWebEngineProfile *profile = nullptr;
};

} // namespace

TEST_F(SignInWindowTest, AllowStoresTheUserWithAToken)
{
    SignInFixture f;
    ASSERT_TRUE(f.service->isRunning());
    AuthBrowserSignIn launcher(f.connectivity, nullptr, profile);
    f.signInWindow = &launcher;
    clsFacebook client(f.access, f.windows(), f.browsing);
    RequestLog requests;
    profile->setUrlRequestInterceptor(&requests);
    pressWhenShown(QStringLiteral("allow"), QStringLiteral("/tmp/kivra-signin-window.png"));
    ASSERT_TRUE(client.CreateFacebookAccount());
    profile->setUrlRequestInterceptor(nullptr);
    EXPECT_EQ(f.programEnds, 0);
    EXPECT_FALSE(client.AccessToken().isEmpty());
    // The token came from the address the dialog sent the browser to; the page there was never
    // asked for, so no script of it could read the address.
    EXPECT_TRUE(requests.paths.contains(QStringLiteral("/dialog/oauth/confirm")))
        << requests.paths.join(u' ').toStdString();
    EXPECT_FALSE(requests.paths.contains(QStringLiteral("/connect/login_success.html")))
        << requests.paths.join(u' ').toStdString();
    // A second showing answers the first one's end address without opening a window.
    const QString endAddress = launcher.showModal(QString(), QString(), QString());
    EXPECT_TRUE(endAddress.startsWith(LoginSuccessAddress(f.state.endpoints) + QStringLiteral("#access_token=")));
    const QStringList rows = f.facebookRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.at(0).startsWith(client.userId() + QLatin1Char('|')));
    EXPECT_FALSE(rows.at(0).contains(client.AccessToken()));
    EXPECT_EQ(openWindow(), nullptr);

    // Shown at most once per run: a second sign-in reuses the address and opens no window.
    clsFacebook again(f.access, f.windows(), f.browsing);
    EXPECT_TRUE(again.CreateFacebookAccount());
}

TEST_F(SignInWindowTest, CancelAndTheFailureAddressGiveNoToken)
{
    for (const bool toFailure : {false, true}) {
        SCOPED_TRACE(toFailure ? "cancel ends at the failure address" : "cancel ends at the success address");
        SignInFixture f(toFailure ? QStringList{QStringLiteral("--cancel-to-failure")} : QStringList{});
        ASSERT_TRUE(f.service->isRunning());
        AuthBrowserSignIn launcher(f.connectivity, nullptr, profile);
        f.signInWindow = &launcher;
        clsFacebook client(f.access, f.windows(), f.browsing);
        pressWhenShown(QStringLiteral("cancel"));
        EXPECT_FALSE(client.CreateFacebookAccount());
        EXPECT_EQ(f.programEnds, 1);
        EXPECT_TRUE(client.AccessToken().isEmpty());
        EXPECT_TRUE(f.facebookRows().isEmpty());
        const QString end = toFailure ? LoginFailureAddress(f.state.endpoints) : LoginSuccessAddress(f.state.endpoints);
        const QString endAddress = launcher.showModal(QString(), QString(), QString());
        EXPECT_TRUE(endAddress.startsWith(end)) << endAddress.toStdString();
    }
}

TEST_F(SignInWindowTest, WindowLayoutKeysAndCloseGlyph)
{
    SignInFixture f;
    ASSERT_TRUE(f.service->isRunning());
    frmAuthBrowser window(f.connectivity, nullptr, profile);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Grant Access to Tessaro"));
    EXPECT_EQ(window.authBrowser()->url(), QUrl(QStringLiteral("about:blank")));
    EXPECT_EQ(window.authBrowser()->contextMenuPolicy(), Qt::NoContextMenu);
    QStringList texts;
    for (QLabel *label : window.findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "Kivra is establishing a connection with Facebook. Depending on your Internet connection, this may "
        "take a while. Please do be patient. ")));
    EXPECT_TRUE(texts.contains(QStringLiteral("This program does not store your Facebook credentials.")));

    window.setSuccessURL(LoginSuccessAddress(f.state.endpoints));
    window.setFailedURL(LoginFailureAddress(f.state.endpoints));
    QSignalSpy loaded(window.authBrowser(), &QWebEngineView::loadFinished);
    window.navigate(OAuthDialogAddress(f.state.endpoints, QString::fromLatin1(kBuiltInApplicationId)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(loaded.wait(15000));
    EXPECT_EQ(window.geometry(), window.screen()->availableGeometry());

    // Keys reaching the document: the page lists their codes (the Ctrl key itself passes).
    QWebEnginePage *page = window.authBrowser()->page();
    const QString keys = QStringLiteral("window.keys.join(',')");
    evaluate(page,
             QStringLiteral(
                 "window.keys = []; document.addEventListener('keydown', e => window.keys.push(e.keyCode), true); 0"));
    QWidget *inner = window.authBrowser()->focusProxy();
    ASSERT_NE(inner, nullptr);
    inner->setFocus();
    QTest::keyClick(inner, Qt::Key_F5);
    QTest::keyClick(inner, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(inner, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(inner, Qt::Key_A);
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(page, keys).toString().endsWith(QStringLiteral("65")); }, 5000))
        << "the page never saw the key A: " << evaluate(page, keys).toString().toStdString();
    const QStringList seen = evaluate(page, keys).toString().split(QLatin1Char(','));
    for (const char *code : {"116", "78", "79"})
        EXPECT_FALSE(seen.contains(QLatin1String(code))) << "key code " << code << " reached the page";
    EXPECT_EQ(f.programEnds, 0);

    QTest::keyClick(inner, Qt::Key_Escape);
    EXPECT_EQ(f.programEnds, 1);
    EXPECT_TRUE(window.isVisible()) << "Escape is the program's end, not a dialog rejection";

    auto *glyph = window.findChild<QLabel *>(QStringLiteral("lblClose"));
    ASSERT_NE(glyph, nullptr);
    QTest::mouseClick(glyph, Qt::LeftButton);
    EXPECT_EQ(f.programEnds, 2);
}

TEST_F(SignInWindowTest, EndAddressClosesAfterAPauseThatKeepsTheLoopRunning)
{
    SignInFixture f;
    ASSERT_TRUE(f.service->isRunning());
    frmAuthBrowser window(f.connectivity, nullptr, profile);
    window.setSuccessURL(LoginSuccessAddress(f.state.endpoints));
    window.setFailedURL(LoginFailureAddress(f.state.endpoints));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] { ++ticks; });
    ticker.start(20);
    QElapsedTimer clock;
    bool closed = false;
    QObject::connect(&window, &QDialog::finished, &window, [&] { closed = true; });
    // The failure address in other letters: still the end.
    const QString failure = LoginFailureAddress(f.state.endpoints).toUpper();
    clock.start();
    window.navigate(failure);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 20000));
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, frmAuthBrowser::kClosePauseMs);
    EXPECT_GT(ticks, 50) << "the event loop stood still during the pause";
    EXPECT_EQ(window.resultAddress().compare(failure, Qt::CaseInsensitive), 0) << window.resultAddress().toStdString();
    EXPECT_EQ(f.programEnds, 0);
}

// A granted sign-in has nothing to read: the window closes when navigation reaches the success address,
// without the refusal's pause (the main window waits behind it).
TEST_F(SignInWindowTest, SuccessAddressClosesWithoutThePause)
{
    SignInFixture f;
    ASSERT_TRUE(f.service->isRunning());
    frmAuthBrowser window(f.connectivity, nullptr, profile);
    const QString success = LoginSuccessAddress(f.state.endpoints);
    window.setSuccessURL(success);
    window.setFailedURL(LoginFailureAddress(f.state.endpoints));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The end address is never loaded (its navigation is stopped), so the clock starts with the
    // navigation towards it.
    QElapsedTimer sinceAddress;
    qint64 closedAfter = -1;
    QObject::connect(&window, &QDialog::finished, &window, [&] { closedAfter = sinceAddress.elapsed(); });
    sinceAddress.start();
    window.navigate(success + QStringLiteral("#access_token=abc&expires_in=0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAfter >= 0; }, 20000));
    EXPECT_LT(closedAfter, frmAuthBrowser::kClosePauseMs);
    EXPECT_TRUE(window.resultAddress().startsWith(success, Qt::CaseInsensitive))
        << window.resultAddress().toStdString();
}

TEST_F(SignInWindowTest, FailedNavigationWithoutConnectionShowsTheNoInternetPrompt)
{
    struct CountingPrompt final : InternetPrompt
    {
        void showModal() override { ++shown; }
        int shown = 0;
    } prompt;
    SignInFixture f;
    frmAuthBrowser window(f.connectivity, &prompt, profile);
    window.setSuccessURL(LoginSuccessAddress(f.state.endpoints));
    window.setFailedURL(LoginFailureAddress(f.state.endpoints));
    window.show();
    QSignalSpy loaded(window.authBrowser(), &QWebEngineView::loadFinished);

    // Port 1 refuses: with a connection nothing is shown, without one the prompt comes.
    window.navigate(QStringLiteral("http://127.0.0.1:1/dialog/oauth"));
    ASSERT_TRUE(loaded.wait(15000));
    EXPECT_FALSE(loaded.takeFirst().at(0).toBool());
    EXPECT_EQ(prompt.shown, 0);
    f.connectivity.InternetAvailable = false;
    window.navigate(QStringLiteral("http://127.0.0.1:1/dialog/oauth?again"));
    ASSERT_TRUE(loaded.wait(15000));
    EXPECT_EQ(prompt.shown, 1);
    EXPECT_TRUE(window.isVisible());
}

// A sign-in dialog and a service behind a certificate nobody trusts: the window and the Internet
// prompt say whose certificate was refused and why, the log has it, and no request got through.
TEST_F(SignInWindowTest, ARefusedCertificateIsSaidAndLogged)
{
    SignInFixture f;
    testenv::SelfSignedServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    frmAuthBrowser window(f.connectivity, nullptr, profile, nullptr, &f.reporter);
    window.setSuccessURL(server.base() + QStringLiteral("/connect/login_success.html"));
    window.setFailedURL(server.base() + QStringLiteral("/login_failure.html"));
    window.show();
    QSignalSpy loaded(window.authBrowser(), &QWebEngineView::loadFinished);
    window.navigate(server.base() + QStringLiteral("/dialog/oauth"));
    ASSERT_TRUE(loaded.wait(15000));
    EXPECT_FALSE(loaded.takeFirst().at(0).toBool());
    auto *banner = window.findChild<QLabel *>(QStringLiteral("lblWait"));
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->text().contains(QLatin1String("refused")); }, 5000))
        << banner->text().toStdString();
    EXPECT_TRUE(banner->text().startsWith(QStringLiteral("The certificate of 127.0.0.1 was refused: ")))
        << banner->text().toStdString();
    EXPECT_TRUE(f.errorLog().contains(QStringLiteral("Description: The certificate of 127.0.0.1 was refused: ")))
        << f.errorLog().toStdString();
    EXPECT_EQ(server.requests(), 0);
    window.close();

    // The connectivity check against the same host: the prompt says it instead of the general text.
    f.state.endpoints.graph = server.base();
    GraphConnectivityProbe probe(f.access);
    ConnectivityCheck(f.connectivity, probe);
    ASSERT_FALSE(f.connectivity.InternetAvailable);
    frmInternetConnection prompt(f.connectivity, probe, &f.reporter);
    QStringList texts;
    for (QLabel *label : prompt.findChildren<QLabel *>())
        texts << label->text();
    const QString said = texts.filter(QStringLiteral("The certificate of 127.0.0.1 was refused: ")).join(QString());
    EXPECT_TRUE(said.contains(QStringLiteral("self-signed"))) << texts.join(u'|').toStdString();
    EXPECT_EQ(f.errorLog().count(QStringLiteral("Description: The certificate of 127.0.0.1 was refused: ")), 2)
        << f.errorLog().toStdString();
    EXPECT_EQ(server.requests(), 0);
}
