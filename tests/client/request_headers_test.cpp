// What goes on the wire, seen by a raw HTTP fixture (the service does not echo requests): the
// Content-Type header, the method's case, a body text in another charset, and an error page that
// breaks off (the transport error is masked by the HTTP error status).
#include "base/appstate.h"
#include "base/connectivity.h"
#include "client/serviceaccess.h"
#include "client/fbcallback.h"
#include "client/httpcall.h"
#include "request_fixture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

class Headers : public ::testing::Test
{
protected:
    void SetUp() override { fixture.route("/echo", {200, "caf\xe9", "text/plain; charset=ISO-8859-1"}); }

    void post(const QString &method, const QString &contentType)
    {
        clsFBCallback request(access);
        request.setCurrentOperation(8);
        QSignalSpy spy(&request, &clsFBCallback::Response);
        ASSERT_TRUE(request.Post(fixture.base() + QStringLiteral("/echo?x=1"), {}, method, contentType, {}));
        ASSERT_TRUE(spy.wait(5000));
        EXPECT_EQ(spy.first().at(0).toString(), QStringLiteral("caf\u00e9")); // by the named charset
    }

    AppState state;
    Connectivity connectivity;
    ServiceAccess access{state, connectivity};
    RawHttpFixture fixture;
};

TEST_F(Headers, ContentTypeDefaultsToFormEncoding)
{
    post(QStringLiteral("get"), {});
    post(QStringLiteral("POST"), QStringLiteral("text/xml"));
    SyncHttpRequest(state).call(QStringLiteral("delete"), fixture.base() + QStringLiteral("/echo"));

    ASSERT_EQ(fixture.requests().size(), 3);
    const auto &first = fixture.requests().at(0);
    EXPECT_EQ(first.method, "GET"); // standard methods go out upper-case, as browsers send them
    EXPECT_EQ(first.target, "/echo?x=1");
    EXPECT_EQ(first.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(fixture.requests().at(1).method, "POST");
    EXPECT_EQ(fixture.requests().at(1).headers.value("content-type"), "text/xml");
    EXPECT_EQ(fixture.requests().at(2).method, "DELETE");
    EXPECT_EQ(fixture.requests().at(2).headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(fixture.requests().at(2).body.isEmpty());
}

TEST_F(Headers, ErrorPageThatBreaksOffIsAFailedTransfer)
{
    using Mode = RawHttpFixture::Mode;
    fixture.route("/cut404", {404, QByteArray(1000, 'x'), "text/html", Mode::Truncate});
    fixture.route("/cut200", {200, QByteArray(1000, 'x'), "text/html", Mode::Truncate});
    for (const char *path : {"/cut404", "/cut200"}) {
        const HttpAnswer a =
            SyncHttpRequest(state).call(QStringLiteral("GET"), fixture.base() + QString::fromLatin1(path));
        EXPECT_EQ(a.status, 0) << path;
        EXPECT_TRUE(a.body.isEmpty()) << path;
        EXPECT_TRUE(a.transferFailed()) << path;
    }
}

} // namespace
