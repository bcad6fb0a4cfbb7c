// The synchronous call and the time and size limits of every request: a server that stalls,
// trickles, stays silent or breaks off ends as a failed transfer with an empty body.
#include "app/appstate.h"
#include "client/fbcallback.h"
#include "client/httpcall.h"
#include "client/netaccess.h"
#include "request_fixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

namespace {

using Mode = RawHttpFixture::Mode;

class Limits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.requestTransferTimeoutMs = 400;
        state.requestDeadlineMs = 1500;
        fixture.route("/ok", {200, "<a>\xc3\xa9</a>", "text/xml"});
        fixture.route("/latin1", {200, "caf\xe9", "text/plain; charset=ISO-8859-1"});
        fixture.route("/stall", {200, "never sent", "text/plain", Mode::Stall});
        fixture.route("/silent", {200, "", "text/plain", Mode::Silent});
        fixture.route("/trickle", {200, QByteArray(100, 'x'), "text/plain", Mode::Trickle, 0, 100});
        fixture.route("/cut", {200, QByteArray(1000, 'x'), "text/plain", Mode::Truncate});
    }

    AppState state;
    RawHttpFixture fixture;
};

TEST_F(Limits, SynchronousCallGivesStatusAndText)
{
    SyncHttpRequest call(state);
    const HttpAnswer ok = call.call(QStringLiteral("GET"), fixture.base() + QStringLiteral("/ok"));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.text(), QStringLiteral("<a>\u00e9</a>")); // UTF-8 when no charset is named
    EXPECT_FALSE(ok.transferFailed());
    EXPECT_EQ(fixture.requests().last().headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(fixture.requests().last().body.isEmpty());

    EXPECT_EQ(call.call(QStringLiteral("GET"), fixture.base() + QStringLiteral("/latin1")).text(), QStringLiteral("caf\u00e9"));

    const HttpAnswer missing = call.call(QStringLiteral("DELETE"), fixture.base() + QStringLiteral("/nowhere"));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.text(), QStringLiteral("no such path"));
    EXPECT_EQ(fixture.requests().last().method, "DELETE");

    const HttpAnswer bad = call.call(QStringLiteral("GET"), QStringLiteral("nonsense"));
    EXPECT_EQ(bad.status, 0);
    EXPECT_TRUE(bad.transferFailed());
}

TEST_F(Limits, EveryBrokenAnswerEndsAsAFailedTransferWithinTheDeadline)
{
    SyncHttpRequest call(state);
    for (const char *path : {"/stall", "/silent", "/trickle", "/cut"}) {
        QElapsedTimer clock;
        clock.start();
        const HttpAnswer a = call.call(QStringLiteral("GET"), fixture.base() + QString::fromLatin1(path));
        EXPECT_LT(clock.elapsed(), 5000) << path; // the deadline is 1.5 s; generous for a busy machine
        EXPECT_EQ(a.status, 0) << path;
        EXPECT_TRUE(a.body.isEmpty()) << path;
        EXPECT_TRUE(a.transferFailed()) << path;
    }

    // The asynchronous object hands the same case on as an empty body.
    clsFBCallback request(state);
    request.setCurrentOperation(3);
    QSignalSpy spy(&request, &clsFBCallback::Response);
    request.Post(fixture.base() + QStringLiteral("/trickle"), {}, QStringLiteral("GET"), {}, QStringLiteral("t"));
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.first().at(0).toString(), QString());
    EXPECT_EQ(spy.first().at(3).toString(), QStringLiteral("t"));
}

TEST_F(Limits, StalledConnectivityCheckCountsAsNoConnection)
{
    fixture.route("/me", {400, "{}", "text/javascript", Mode::Stall});
    clsFBCallback request(state);
    request.setCurrentOperation(11);
    QSignalSpy spy(&request, &clsFBCallback::Response);
    request.Post(fixture.base() + QStringLiteral("/me"), {}, QStringLiteral("GET"), {}, {});
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_TRUE(state.ConnectivityAnswered);
    EXPECT_FALSE(state.InternetAvailable);
}

TEST_F(Limits, AnswerLargerThanTheCapFails)
{
    fixture.route("/big", {200, QByteArray(5000, 'x')});
    RequestLimits limits;
    limits.maxBytes = 1000;
    QUrl url;
    ASSERT_TRUE(parseRequestAddress(fixture.base() + QStringLiteral("/big"), &url, nullptr));
    std::unique_ptr<QNetworkReply> reply(startRequest(QStringLiteral("GET"), url, QStringLiteral("text/plain"), {}, limits));
    QSignalSpy spy(reply.get(), &QNetworkReply::finished);
    ASSERT_TRUE(spy.wait(5000));
    const HttpAnswer a = takeAnswer(reply.get());
    EXPECT_TRUE(a.transferFailed());
    EXPECT_TRUE(a.body.isEmpty());
    EXPECT_TRUE(a.errorText.contains(QStringLiteral("1000"))) << a.errorText.toStdString();
}

} // namespace
