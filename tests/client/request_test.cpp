// The request object against a raw HTTP fixture on 127.0.0.1: headers as sent, the answer handed
// back unchanged, operation 11, the no-internet prompt and the routing of answers to slots.
#include "app/appstate.h"
#include "app/roles.h"
#include "client/connectivityprobe.h"
#include "client/fbcallback.h"
#include "request_fixture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTcpServer>

namespace {

using Mode = RawHttpFixture::Mode;

struct RoleRecorder final : InternetPrompt, BusyIndicator
{
    QStringList events;
    void showModal() override { events << QStringLiteral("prompt"); }
    void showBusy(const QString &) override { events << QStringLiteral("busy"); }
    void closeBusy() override { events << QStringLiteral("closeBusy"); }
};

struct Answer
{
    QString body, method, tag;
    qint32 operation = 0;
};

class Request : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.requestTransferTimeoutMs = 5000;
        state.requestDeadlineMs = 10000;
        fixture.route("/echo", {200, "hello \xc3\xa9", "text/plain; charset=utf-8"});
    }

    // Posts through a fresh request object and waits for its one answer.
    Answer post(qint32 operation, const QString &path, const QString &method = QStringLiteral("GET"),
                const QString &contentType = {}, const QString &tag = {})
    {
        clsFBCallback request(state);
        request.setCurrentOperation(operation);
        QSignalSpy spy(&request, &clsFBCallback::Response);
        QString error;
        EXPECT_TRUE(request.Post(fixture.base() + path, {}, method, contentType, tag, true, &error)) << error.toStdString();
        EXPECT_TRUE(spy.wait(15000));
        if (spy.isEmpty())
            return {};
        const QList<QVariant> args = spy.takeFirst();
        return {args[0].toString(), args[1].toString(), args[3].toString(), args[2].toInt()};
    }

    AppState state;
    RawHttpFixture fixture;
};

TEST_F(Request, DefaultContentTypeAndEverythingHandedBackUnchanged)
{
    const QString tag = QStringLiteral("12345_678//Owner \u00e9 ||\t\"x\"");
    const Answer a = post(8, QStringLiteral("/echo?x=1"), QStringLiteral("get"), {}, tag);
    EXPECT_EQ(a.body, QStringLiteral("hello \u00e9"));
    EXPECT_EQ(a.method, QStringLiteral("get"));
    EXPECT_EQ(a.operation, 8);
    EXPECT_EQ(a.tag, tag);
    ASSERT_EQ(fixture.requests().size(), 1);
    const auto &sent = fixture.requests().first();
    EXPECT_EQ(sent.method, "GET"); // standard methods go out upper-case, as browsers send them
    EXPECT_EQ(sent.target, "/echo?x=1");
    EXPECT_EQ(sent.headers.value("content-type"), "application/x-www-form-urlencoded");

    post(3, QStringLiteral("/echo"), QStringLiteral("POST"), QStringLiteral("text/xml"));
    EXPECT_EQ(fixture.requests().last().method, "POST");
    EXPECT_EQ(fixture.requests().last().headers.value("content-type"), "text/xml");
}

TEST_F(Request, StatusIsNotJudgedForOrdinaryOperations)
{
    fixture.route("/err", {500, "<html>Internal error</html>", "text/html"});
    fixture.route("/missing", {404, "{\"error\":\"gone\"}", "text/javascript"});
    EXPECT_EQ(post(3, QStringLiteral("/err")).body, QStringLiteral("<html>Internal error</html>"));
    EXPECT_EQ(post(7, QStringLiteral("/missing")).body, QStringLiteral("{\"error\":\"gone\"}"));
    EXPECT_TRUE(state.InternetAvailable);
    EXPECT_FALSE(state.ConnectivityAnswered);
}

TEST_F(Request, ConnectivityOperationTrustsOnlyStatus400)
{
    QTcpServer closed; // a port that refuses: listen, note the port, stop listening
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 refusedPort = closed.serverPort();
    closed.close();

    const struct {
        int status;
        bool refused;
        bool available;
    } cases[] = {{400, false, true}, {200, false, false}, {404, false, false}, {500, false, false}, {0, true, false}};
    for (const auto &c : cases) {
        fixture.route("/me", {c.status, "{\"error\":{}}", "text/javascript"});
        state.InternetAvailable = !c.available;
        state.ConnectivityAnswered = false;
        clsFBCallback request(state);
        request.setCurrentOperation(11);
        QSignalSpy spy(&request, &clsFBCallback::Response);
        const QString address = c.refused ? QStringLiteral("http://127.0.0.1:%1/me").arg(refusedPort)
                                          : fixture.base() + QStringLiteral("/me");
        ASSERT_TRUE(request.Post(address, {}, QStringLiteral("GET"), {}, {}));
        ASSERT_TRUE(spy.wait(15000)) << c.status;
        EXPECT_TRUE(state.ConnectivityAnswered) << c.status;
        EXPECT_EQ(state.InternetAvailable, c.available) << c.status;
        EXPECT_EQ(spy.first().at(2).toInt(), 11);
    }
}

TEST_F(Request, WithoutConnectionPromptFirstExceptForTheCheck)
{
    RoleRecorder roles;
    state.internetPrompt = &roles;
    state.busyIndicator = &roles;
    state.InternetAvailable = false;

    post(3, QStringLiteral("/echo"));
    EXPECT_EQ(roles.events, QStringList({QStringLiteral("closeBusy"), QStringLiteral("prompt")}));
    EXPECT_EQ(fixture.requests().size(), 1) << "sent after the prompt closed, whatever was chosen";

    roles.events.clear();
    fixture.route("/me", {400, "{}"});
    post(11, QStringLiteral("/me"));
    EXPECT_TRUE(roles.events.isEmpty());
    EXPECT_EQ(fixture.requests().size(), 2);
}

TEST_F(Request, AnswerToAReplacedRequestReachesNobody)
{
    fixture.route("/slow", {200, "old answer", "text/plain", Mode::Normal, 300});
    FBCallbackSlot slot;
    QStringList heard;
    auto listen = [&](clsFBCallback *request) {
        slot.reset(request);
        QObject::connect(request, &clsFBCallback::Response, request,
                         [&heard](const QString &body, const QString &, qint32 op, const QString &) {
                             heard << QString::number(op) + u':' + body;
                         });
    };

    listen(new clsFBCallback(state));
    slot->setCurrentOperation(8);
    ASSERT_TRUE(slot->Post(fixture.base() + QStringLiteral("/slow"), {}, QStringLiteral("GET"), {}, QStringLiteral("first")));
    listen(new clsFBCallback(state)); // a second LoadAlbum before the first answer
    slot->setCurrentOperation(8);
    QSignalSpy spy(slot.get(), &clsFBCallback::Response);
    ASSERT_TRUE(slot->Post(fixture.base() + QStringLiteral("/echo"), {}, QStringLiteral("GET"), {}, QStringLiteral("second")));
    ASSERT_TRUE(spy.wait(5000));
    QTest::qWait(600); // well past the first answer's arrival
    EXPECT_EQ(heard, QStringList({QStringLiteral("8:hello \u00e9")}));
}

TEST_F(Request, HandlerMayReplaceItsOwnSlotToChainTheNextRequest)
{
    FBCallbackSlot slot;
    QList<qint32> heard;
    std::function<void(qint32)> send = [&](qint32 operation) {
        auto *request = new clsFBCallback(state);
        slot.reset(request);
        request->setCurrentOperation(operation);
        QObject::connect(request, &clsFBCallback::Response, request,
                         [&](const QString &, const QString &, qint32 op, const QString &) {
                             heard << op;
                             if (op < 5)
                                 send(op + 1); // replaces the object that is emitting right now
                         });
        request->Post(fixture.base() + QStringLiteral("/echo"), {}, QStringLiteral("GET"), {}, {});
    };
    send(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 3; }, 5000));
    EXPECT_EQ(heard, QList<qint32>({3, 4, 5}));
}

TEST_F(Request, ErrorEventIsNeverRaised)
{
    fixture.route("/err", {500, "x"});
    fixture.route("/cut", {200, QByteArray(1000, 'x'), "text/plain", Mode::Truncate});
    clsFBCallback request(state);
    int errors = 0;
    QObject::connect(&request, &clsFBCallback::Error, &request, [&errors] { ++errors; });
    QSignalSpy spy(&request, &clsFBCallback::Response);
    for (const char *path : {"/err", "/cut", "/nowhere"}) {
        request.Post(fixture.base() + QString::fromLatin1(path), {}, QStringLiteral("GET"), {}, {});
        ASSERT_TRUE(spy.wait(5000));
    }
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(spy.size(), 3);
    EXPECT_EQ(spy.at(1).at(0).toString(), QString()) << "a broken-off transfer hands on an empty body";
}

TEST_F(Request, SynchronousPostAnswersBeforeReturning)
{
    clsFBCallback request(state);
    request.setCurrentOperation(10);
    QSignalSpy spy(&request, &clsFBCallback::Response);
    ASSERT_TRUE(request.Post(fixture.base() + QStringLiteral("/echo"), {}, QStringLiteral("GET"), {}, {}, false));
    EXPECT_EQ(spy.size(), 1);
}

TEST_F(Request, UnusableAddressSendsNothingAndSaysWhyWithoutTheQuery)
{
    clsFBCallback request(state);
    QSignalSpy spy(&request, &clsFBCallback::Response);
    for (const QString &address : {QStringLiteral("not an address?access_token=SECRET"),
                                   QStringLiteral("file:///etc/passwd"), QStringLiteral("/relative#access_token=SECRET")}) {
        QString error;
        EXPECT_FALSE(request.Post(address, {}, QStringLiteral("GET"), {}, {}, true, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains(QStringLiteral("SECRET")));
    }
    QTest::qWait(50);
    EXPECT_TRUE(spy.isEmpty());
}

TEST_F(Request, ConnectivityProbeSendsGraphMeWithoutToken)
{
    fixture.route("/me", {400, "{\"error\":{\"code\":2500}}", "text/javascript"});
    state.endpoints.graph = fixture.base();
    GraphConnectivityProbe probe;
    const struct {
        QString graph;
        bool available;
    } cases[] = {{fixture.base(), true}, {QStringLiteral("not a base"), false}};
    for (const auto &c : cases) {
        state.endpoints.graph = c.graph;
        state.InternetAvailable = !c.available;
        state.ConnectivityAnswered = false;
        probe.send(state);
        ASSERT_TRUE(QTest::qWaitFor([this] { return state.ConnectivityAnswered; }, 5000));
        EXPECT_EQ(state.InternetAvailable, c.available) << c.graph.toStdString();
    }
    ASSERT_EQ(fixture.requests().size(), 1);
    EXPECT_EQ(fixture.requests().first().target, "/me");
}

} // namespace
