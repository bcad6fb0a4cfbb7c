// The synchronous call and the time and size limits of every request, against the local
// service's faults: a server that stalls, trickles or breaks off ends as a failed transfer with an
// empty body within the deadline.
#include "client/fbcallback.h"
#include "client/json.h"
#include "client/netaccess.h"
#include "request_service.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QUrl>

namespace {

class Limits : public ServiceTest
{
protected:
    // Runs the base SetUp first, then sets shorter limits than its values of 2000 and 6000, so
    // every fault ends within about 1.5 s.
    void SetUp() override
    {
        ServiceTest::SetUp();
        state.requestTransferTimeoutMs = 400;
        state.requestDeadlineMs = 1500;
    }
};

TEST_F(Limits, SynchronousCallGivesStatusAndText)
{
    SyncHttpRequest call(state);
    const HttpAnswer me = call.call(QStringLiteral("GET"), url(QStringLiteral("/me?access_token=") + service.token()));
    EXPECT_EQ(me.status, 200);
    EXPECT_FALSE(me.transferFailed());
    // The sign-in reads "id" of this answer: a 15-digit text, not a number.
    const JSON::ParseResult parsed = JSON::Parse(me.text());
    ASSERT_TRUE(parsed.root && parsed.root->dictionary()) << parsed.diagnostic.toStdString();
    const JsonValue *id = parsed.root->dictionary()->value(QStringLiteral("id"));
    ASSERT_TRUE(id);
    EXPECT_EQ(id->type(), JsonValue::Type::String);
    EXPECT_EQ(id->toString().size(), 15);

    // A 400 with an OAuthException body is handed back with its status and text.
    const HttpAnswer noToken = call.call(QStringLiteral("GET"), url(QStringLiteral("/me")));
    EXPECT_EQ(noToken.status, 400);
    EXPECT_TRUE(noToken.text().contains(QStringLiteral("OAuthException")));

    // An address that is not a URL gives status 0 and a failed transfer.
    const HttpAnswer bad = call.call(QStringLiteral("GET"), QStringLiteral("nonsense"));
    EXPECT_EQ(bad.status, 0);
    EXPECT_TRUE(bad.transferFailed());
}

TEST_F(Limits, BrokenAnswersEndAsFailedTransfersWithinTheDeadline)
{
    fault(QStringLiteral("kind=stall&path=/stall"));
    fault(QStringLiteral("kind=trickle&ms=100&path=/trickle"));
    fault(QStringLiteral("kind=truncate&path=/cut"));
    fault(QStringLiteral("kind=close&path=/closed"));
    SyncHttpRequest call(state);
    // Stall, trickle, truncate and close each end with status 0, an empty body and a failed
    // transfer.
    for (const char *path : {"/stall/me", "/trickle/me", "/cut/me", "/closed/me"}) {
        QElapsedTimer clock;
        clock.start();
        const HttpAnswer a = call.call(QStringLiteral("GET"), url(QString::fromLatin1(path)));
        EXPECT_LT(clock.elapsed(), 5000) << path; // the deadline is 1.5 s; generous for a busy machine
        EXPECT_EQ(a.status, 0) << path;
        EXPECT_TRUE(a.body.isEmpty()) << path;
        EXPECT_TRUE(a.transferFailed()) << path;
    }

    // The asynchronous object hands the same case on as an empty body.
    clsFBCallback request(access);
    // The Response arguments used below are the body at index 0 and the tag at index 3.
    request.setCurrentOperation(3);
    QSignalSpy spy(&request, &clsFBCallback::Response);
    static_cast<void>(
        request.Post(url(QStringLiteral("/trickle/me")), {}, QStringLiteral("GET"), {}, QStringLiteral("t")));
    ASSERT_TRUE(spy.wait(5000));
    // The broken transfer reaches the signal as an empty body, and the tag "t" comes back
    // unchanged.
    EXPECT_EQ(spy.first().at(0).toString(), QString());
    EXPECT_EQ(spy.first().at(3).toString(), QStringLiteral("t"));
}

TEST_F(Limits, EmptyBodyIsAnAnswerNotAFailure)
{
    // A 200 with no body is a complete answer, so an empty body alone does not mean a failure.
    fault(QStringLiteral("kind=empty&path=/empty"));
    const HttpAnswer a = SyncHttpRequest(state).call(QStringLiteral("GET"), url(QStringLiteral("/empty")));
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(a.body.isEmpty());
    EXPECT_FALSE(a.transferFailed());
}

TEST_F(Limits, AnswerLargerThanTheCapFails)
{
    // The service pads this answer to 200000 bytes, twice the 100000-byte cap set below.
    fault(QStringLiteral("kind=pad&bytes=200000&path=/method/fql.query"));
    RequestLimits limits;
    limits.maxBytes = 100000;
    // parseRequestAddress returns a Result that is false for an unusable address; it is
    // dereferenced only after the check.
    const Result<QUrl> address = parseRequestAddress(
        url(QStringLiteral("/method/fql.query?query=SELECT%20uid%20FROM%20user&access_token=") + service.token()));
    ASSERT_TRUE(address);
    // The unique_ptr owns the reply, so the reply is deleted when the test ends.
    std::unique_ptr<QNetworkReply> reply(
        startRequest(QStringLiteral("GET"), *address, QStringLiteral("text/plain"), {}, limits));
    QSignalSpy spy(reply.get(), &QNetworkReply::finished);
    ASSERT_TRUE(spy.wait(5000));
    // Over the cap, takeAnswer gives a failed transfer with no body and an error text that names
    // the cap, 100000.
    const HttpAnswer a = takeAnswer(reply.get());
    EXPECT_TRUE(a.transferFailed());
    EXPECT_TRUE(a.body.isEmpty());
    EXPECT_TRUE(a.errorText.contains(QStringLiteral("100000"))) << a.errorText.toStdString();
}

} // namespace
