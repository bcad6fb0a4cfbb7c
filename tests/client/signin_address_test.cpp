// Addresses of the sign-in: the dialog address, the end-of-sign-in test and the token taken out of
// the final address.
#include "base/endpoints.h"
#include "client/signinaddress.h"

#include "testenv.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

Endpoints localEndpoints()
{
    Endpoints endpoints;
    endpoints.web = QStringLiteral("http://127.0.0.1:4000");
    endpoints.staticContent = QStringLiteral("https://static.example:8443");
    return endpoints;
}

QString writeFile(const QByteArray &bytes)
{
    const QString path = testenv::makeDir(QStringLiteral("res")) + QStringLiteral("/auth.txt");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

TEST(SignInAddress, ApplicationIdComesFromAuthTxtUpToTheFirstTab)
{
    const Result<QString> builtIn = ApplicationIdFromFile(testenv::root() + QStringLiteral("/missing/auth.txt"));
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(*builtIn, QString::fromLatin1(kBuiltInApplicationId));
    EXPECT_EQ(builtIn->size(), 15);

    const Result<QString> upToTab = ApplicationIdFromFile(writeFile("123456789012345\tsecret notes\tmore"));
    ASSERT_TRUE(upToTab);
    EXPECT_EQ(*upToTab, QStringLiteral("123456789012345"));
    const Result<QString> whole = ApplicationIdFromFile(writeFile("987"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, QStringLiteral("987"));
}

TEST(SignInAddress, DialogAndEndAddresses)
{
    const Endpoints endpoints = localEndpoints();
    EXPECT_EQ(LoginSuccessAddress(endpoints), QStringLiteral("http://127.0.0.1:4000/connect/login_success.html"));
    EXPECT_EQ(LoginFailureAddress(endpoints), QStringLiteral("http://127.0.0.1:4000/login_failure.html"));
    const QString dialog = OAuthDialogAddress(endpoints, QStringLiteral("42"));
    EXPECT_TRUE(dialog.startsWith(
        QStringLiteral("http://127.0.0.1:4000/dialog/oauth?client_id=42&redirect_uri=http://127.0.0.1:4000/connect/"
                       "login_success.html&scope=publish_stream,offline_access,user_about_me,")));
    EXPECT_TRUE(dialog.contains(QStringLiteral("user_interests, friends_interests,user_likes, friends_likes,")));
    EXPECT_TRUE(dialog.endsWith(QStringLiteral(",manage_pages&response_type=token&display=popup")));
    EXPECT_EQ(DefaultSilhouetteAddress(endpoints),
              QStringLiteral("http://static.example:8443/rsrc.php/z5HB7/hash/ecyu2wwn.gif"));

    // A web host over https: the end addresses, and so the token's redirect, stay on https.
    Endpoints secure = endpoints;
    secure.web = QStringLiteral("https://127.0.0.1:4443");
    EXPECT_EQ(LoginSuccessAddress(secure), QStringLiteral("https://127.0.0.1:4443/connect/login_success.html"));
    EXPECT_EQ(LoginFailureAddress(secure), QStringLiteral("https://127.0.0.1:4443/login_failure.html"));
    EXPECT_TRUE(OAuthDialogAddress(secure, QStringLiteral("42"))
                    .startsWith(QStringLiteral("https://127.0.0.1:4443/dialog/oauth?client_id=42&redirect_uri=https://"
                                               "127.0.0.1:4443/connect/login_success.html&")));

    // The real service: dialog and end addresses over HTTPS.
    const Endpoints real;
    EXPECT_TRUE(OAuthDialogAddress(real, QStringLiteral("1"))
                    .startsWith(QStringLiteral(
                        "https://www.facebook.com/dialog/oauth?client_id=1&redirect_uri=https://www.facebook.com/")));
    EXPECT_EQ(LoginFailureAddress(real), QStringLiteral("https://www.facebook.com/login_failure.html"));
}

TEST(SignInAddress, EndOfSignInIsRecognised)
{
    const QString success = QStringLiteral("http://web.test/connect/login_success.html");
    const QString failed = QStringLiteral("http://web.test/login_failure.html");
    const struct
    {
        const char *name;
        const char *address;
        bool ends;
    } cases[] = {
        {"success with token", "http://web.test/connect/login_success.html#access_token=T&expires_in=0", true},
        {"success over https", "https://web.test/connect/login_success.html#access_token=T", true},
        {"other letter case", "HTTP://WEB.TEST/Connect/Login_Success.html?error=access_denied", true},
        {"failure", "http://web.test/login_failure.html", true},
        {"failure over https", "https://web.test/login_failure.html", true},
        {"the dialog itself", "http://web.test/dialog/oauth?redirect_uri=http://web.test/connect/login_success.html",
         false},
        {"blank page", "about:blank", false},
        {"other host", "http://evil.test/connect/login_success.html", false},
        {"shorter than the success address", "http://web.test/connect/", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsSignInEndAddress(QString::fromLatin1(c.address), success, failed), c.ends);
    }
    // Over an https web host, the same addresses over plain http end the window too (it stops there
    // rather than let a page on that address run).
    const QString secureSuccess = QStringLiteral("https://web.test/connect/login_success.html");
    const QString secureFailed = QStringLiteral("https://web.test/login_failure.html");
    for (const char *address :
         {"https://web.test/connect/login_success.html#access_token=T",
          "http://web.test/connect/login_success.html#access_token=T", "HTTP://web.test/login_failure.html"}) {
        SCOPED_TRACE(address);
        EXPECT_TRUE(IsSignInEndAddress(QString::fromLatin1(address), secureSuccess, secureFailed));
    }
    EXPECT_FALSE(IsSignInEndAddress(QStringLiteral("https://web.test/dialog/oauth"), secureSuccess, secureFailed));
    // Without a success address nothing ends the window; an empty failure address matches nothing.
    EXPECT_FALSE(IsSignInEndAddress(QStringLiteral("http://web.test/login_failure.html"), QString(), failed));
    EXPECT_FALSE(IsSignInEndAddress(QStringLiteral("about:blank"), success, QString()));
}

TEST(SignInAddress, TokenIsTakenOnlyFromTheFragmentOfTheEndAddress)
{
    const QString success = QStringLiteral("http://web.test:8080/connect/login_success.html");
    const struct
    {
        const char *name;
        const char *address;
        bool found;
        QString token;
    } cases[] = {
        {"token then more parameters",
         "http://web.test:8080/connect/login_success.html#access_token=AAAD123&expires_in=0", true,
         QStringLiteral("AAAD123")},
        {"token after another parameter",
         "http://web.test:8080/connect/login_success.html#expires_in=0&access_token=abc", true, QStringLiteral("abc")},
        {"over https, host in capitals", "https://WEB.TEST:8080/connect/login_success.html#access_token=abc", true,
         QStringLiteral("abc")},
        {"percent escapes become characters",
         "http://web.test:8080/connect/login_success.html#access_token=a%7Cb%2fc%41", true, QStringLiteral("a|b/cA")},
        {"an escaped ampersand stays in the token",
         "http://web.test:8080/connect/login_success.html#access_token=a%26b", true, QStringLiteral("a&b")},
        {"plus becomes a space", "http://web.test:8080/connect/login_success.html#access_token=a+b", true,
         QStringLiteral("a b")},
        {"high byte is one character", "http://web.test:8080/connect/login_success.html#access_token=%E9t", true,
         QStringLiteral("\u00e9t")},
        {"a token hidden in the query loses to the fragment",
         "http://web.test:8080/connect/login_success.html?x=%23access_token%3DEVIL#access_token=good", true,
         QStringLiteral("good")},
        {"a token in the query only", "http://web.test:8080/connect/login_success.html?x=%23access_token%3DEVIL", false,
         QStringLiteral("previous")},
        {"encoded in the fragment is no token",
         "http://web.test:8080/connect/login_success.html#x=%26access_token%3DEVIL", false, QStringLiteral("previous")},
        {"two tokens", "http://web.test:8080/connect/login_success.html#access_token=a&access_token=b", false,
         QStringLiteral("previous")},
        {"another host", "http://evil.test:8080/connect/login_success.html#access_token=abc", false,
         QStringLiteral("previous")},
        {"another port", "http://web.test:9999/connect/login_success.html#access_token=abc", false,
         QStringLiteral("previous")},
        {"another path", "http://web.test:8080/login_failure.html#access_token=abc", false, QStringLiteral("previous")},
        {"user info before the host", "http://web.test:8080@evil.test/connect/login_success.html#access_token=abc",
         false, QStringLiteral("previous")},
        {"another scheme", "file://web.test/connect/login_success.html#access_token=abc", false,
         QStringLiteral("previous")},
        {"denied: no token",
         "http://web.test:8080/connect/login_success.html?error_reason=user_denied&error=access_denied", false,
         QStringLiteral("previous")},
        {"empty token", "http://web.test:8080/connect/login_success.html#access_token=&expires_in=0", false,
         QStringLiteral("previous")},
        {"bad escape", "http://web.test:8080/connect/login_success.html#access_token=ab%zz", false,
         QStringLiteral("previous")},
        {"short escape at the end", "http://web.test:8080/connect/login_success.html#access_token=ab%4", false,
         QStringLiteral("previous")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString token = QStringLiteral("previous");
        EXPECT_EQ(TokenFromEndAddress(QString::fromLatin1(c.address), success, &token), c.found);
        EXPECT_EQ(token, c.token);
    }

    // An https web host: the token only over https, never from the same address over plain http.
    const QString secure = QStringLiteral("https://web.test:8443/connect/login_success.html");
    const struct
    {
        const char *name;
        const char *address;
        bool found;
    } secureCases[] = {
        {"over https", "https://web.test:8443/connect/login_success.html#access_token=abc", true},
        {"over plain http, same host and port", "http://web.test:8443/connect/login_success.html#access_token=abc",
         false},
        {"over https, another port", "https://web.test:443/connect/login_success.html#access_token=abc", false},
    };
    for (const auto &c : secureCases) {
        SCOPED_TRACE(c.name);
        QString token = QStringLiteral("previous");
        EXPECT_EQ(TokenFromEndAddress(QString::fromLatin1(c.address), secure, &token), c.found);
        EXPECT_EQ(token, c.found ? QStringLiteral("abc") : QStringLiteral("previous"));
    }
}
