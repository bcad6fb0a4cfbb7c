// The service misbehaving on purpose, as client tests rely on it.

#include "httpfetch.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTimer>

namespace {

// This asks for one user's name. A healthy answer holds exactly "Ada Example".
const QString kQuery = QStringLiteral("SELECT name FROM user WHERE uid=100001234567890");

// One service is shared by the whole suite. SetUp clears its faults before each test, so a fault
// left over from one test cannot reach the next.
class ServiceFaults : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_service = new testenv::Service(); }
    static void TearDownTestSuite() { delete s_service; }
    void SetUp() override
    {
        ASSERT_TRUE(s_service->isRunning());
        ASSERT_TRUE(s_service->clearFaults());
    }
    // This sends kQuery with GET and a transfer timeout that a test can shorten.
    static Fetched ask(int timeoutMs = 20000)
    {
        return fetch(fqlUrl(s_service->base(), kQuery, s_service->token()), "GET", {}, {}, timeoutMs);
    }
    static testenv::Service *s_service;
};

testenv::Service *ServiceFaults::s_service = nullptr;

TEST_F(ServiceFaults, ContentFaultsReplaceOneAnswerEach)
{
    const struct
    {
        const char *fault;
        int status;
        QString root; // empty: not well-formed XML
        bool emptyBody;
    } cases[] = {
        {"kind=500", 500, QStringLiteral("html"), false},
        {"kind=empty", 200, QString(), true},
        {"kind=notxml", 200, QString(), false},
        {"kind=error&code=2", 200, QStringLiteral("error_response"), false},
        {"kind=error&code=190&status=400", 400, QStringLiteral("error_response"), false},
        {"kind=dropfield&field=name", 200, QStringLiteral("fql_query_response"), false},
    };
    // Each content fault is set with count=1, so it spoils exactly one answer. A 500 fault answers
    // with HTML, an error fault with error_response, and dropfield keeps the fql_query_response
    // envelope but removes the names.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(s_service->setFault(QString::fromLatin1(c.fault) + QStringLiteral("&count=1")));
        const Fetched faulty = ask();
        EXPECT_EQ(faulty.status, c.status);
        EXPECT_EQ(faulty.body.isEmpty(), c.emptyBody);
        EXPECT_EQ(xmlRoot(faulty.body), c.root);
        EXPECT_TRUE(xmlTexts(faulty.body, QStringLiteral("name")).isEmpty());
        // count=1: the next answer is whole again.
        EXPECT_EQ(xmlTexts(ask().body, QStringLiteral("name")), QStringList{QStringLiteral("Ada Example")});
    }
}

TEST_F(ServiceFaults, StatusFaultSendsItsStatusAndRetryAfter)
{
    const struct
    {
        const char *fault;
        int status;
        QByteArray retryAfter;
    } cases[] = {
        {"kind=status", 503, {}},
        {"kind=status&retry=2", 503, "2"},
        {"kind=status&status=429&retry=0", 429, "0"},
        {"kind=status&status=404", 404, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(s_service->setFault(QString::fromLatin1(c.fault) + QStringLiteral("&count=1")));
        const Fetched faulty = ask();
        EXPECT_EQ(faulty.status, c.status);
        // Retry-After is sent only when retry is given, with its value as written.
        EXPECT_EQ(faulty.header("Retry-After"), c.retryAfter);
        EXPECT_EQ(xmlRoot(faulty.body), QStringLiteral("html"));
        EXPECT_EQ(ask().status, 200);
    }
    // A negative retry is refused when the fault is set.
    EXPECT_FALSE(s_service->setFault(QStringLiteral("kind=status&retry=-1")));
}

TEST_F(ServiceFaults, AFaultCanPickOneRequestOfASequence)
{
    const QString pages = QStringLiteral("select page_id,name FROM page where page_id In (SELECT target_id FROM "
                                         "connection WHERE source_id=100001234567890 and is_following=1) ");
    // contains= matches the query text, so kQuery passes untouched. The first pages query is
    // emptied, and the second is whole again because count=1 is used up.
    ASSERT_TRUE(s_service->setFault(QStringLiteral("kind=empty&contains=FROM%20page&count=1")));
    EXPECT_FALSE(ask().body.isEmpty());
    EXPECT_TRUE(fetch(fqlUrl(s_service->base(), pages, s_service->token())).body.isEmpty());
    EXPECT_FALSE(fetch(fqlUrl(s_service->base(), pages, s_service->token())).body.isEmpty());

    // skip=1 lets the first matching request through, so only the second one gets the 500.
    ASSERT_TRUE(s_service->setFault(QStringLiteral("kind=500&path=/method/fql.query&skip=1&count=1")));
    EXPECT_EQ(ask().status, 200);
    EXPECT_EQ(ask().status, 500);
    EXPECT_EQ(ask().status, 200);
}

TEST_F(ServiceFaults, TruncatedBodyEndsTheConnectionEarly)
{
    ASSERT_TRUE(s_service->setFault(QStringLiteral("kind=truncate&path=/method/fql.query&count=1")));
    const Fetched cut = ask();
    // The connection closes before the body is complete. What arrived is either not XML or lacks
    // the name.
    EXPECT_EQ(cut.error, QNetworkReply::RemoteHostClosedError);
    EXPECT_TRUE(xmlRoot(cut.body).isEmpty() || xmlTexts(cut.body, QStringLiteral("name")).isEmpty());
}

TEST_F(ServiceFaults, StallSendsHeadersThenNothing)
{
    ASSERT_TRUE(s_service->setFault(QStringLiteral("kind=stall&count=1")));
    QNetworkAccessManager manager;
    // The request is built here rather than through fetch so that the arrival of headers can be
    // observed through metaDataChanged.
    QNetworkRequest request(fqlUrl(s_service->base(), kQuery, s_service->token()));
    request.setTransferTimeout(1500);
    QNetworkReply *reply = manager.get(request);
    bool sawHeaders = false;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] { sawHeaders = true; });
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(sawHeaders);
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
    EXPECT_TRUE(reply->readAll().isEmpty());
    // A transfer timeout of 1500 ms is set, so the reply must end no sooner than about 1000 ms.
    EXPECT_GE(clock.elapsed(), 1000); // cut by the client's timeout, not by the server
    delete reply;
}

TEST_F(ServiceFaults, ClientLeavingDuringADelayLeavesTheServiceServing)
{
    // count=2 makes two requests wait 1500 ms each. The first is abandoned after 200 ms and the
    // second must still be served.
    ASSERT_TRUE(s_service->setFault(QStringLiteral("kind=delay&ms=1500&count=2")));
    {
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(fqlUrl(s_service->base(), kQuery, s_service->token())));
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        reply->abort();
        delete reply;
    }
    QElapsedTimer clock;
    clock.start();
    const Fetched late = ask(); // the second delayed request
    // The second request still takes the whole delay, and its answer arrives intact.
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_EQ(xmlTexts(late.body, QStringLiteral("name")), QStringList{QStringLiteral("Ada Example")});
}

TEST(ServiceFaultFlags, AFaultFromTheCommandLineHitsOnlyItsPath)
{
    testenv::Service service({QStringLiteral("--fault"), QStringLiteral("500,path=/me")});
    ASSERT_TRUE(service.isRunning());
    // The command-line fault "500,path=/me" hits only /me. The FQL path keeps answering normally.
    EXPECT_EQ(fetch(QUrl(service.base() + QStringLiteral("/me?access_token=") + service.token())).status, 500);
    EXPECT_EQ(xmlTexts(fetch(fqlUrl(service.base(), kQuery, service.token())).body, QStringLiteral("name")),
              QStringList{QStringLiteral("Ada Example")});
}

} // namespace
