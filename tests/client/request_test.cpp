// The request object against the local service: the answer handed back unchanged whatever its
// status, operation 11, the no-internet prompt and the routing of answers to slots.
#include "base/roles/internetprompt.h"
#include "base/roles/busyindicator.h"
#include "client/connectivityprobe.h"
#include "client/fbcallback.h"
#include "network_idle.h"
#include "request_service.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <optional>

namespace {

// Records each call on the prompt and busy roles in order, so a test can check which calls ran and
// in what sequence.
struct RoleRecorder final : InternetPrompt, BusyIndicator
{
    QStringList events;
    void showModal() override { events << QStringLiteral("prompt"); }
    void showBusy(const QString &) override { events << QStringLiteral("busy"); }
    void closeBusy() override { events << QStringLiteral("closeBusy"); }
};

// Holds the four arguments of one Response signal.
struct Answer
{
    QString body, method, tag;
    qint32 operation = 0;
};

class Request : public ServiceTest
{
protected:
    // Posts through a fresh request object and waits for its one answer.
    Answer post(qint32 operation, const QString &address, const QString &method = QStringLiteral("GET"),
                const QString &tag = {})
    {
        clsFBCallback request(access);
        request.setCurrentOperation(operation);
        QSignalSpy spy(&request, &clsFBCallback::Response);
        const Result<void> sent = request.Post(address, {}, method, {}, tag);
        EXPECT_TRUE(sent) << sent.error().toStdString();
        EXPECT_TRUE(spy.wait(15000));
        // Returns an empty Answer if no signal came within 15 s, so the later checks fail instead
        // of reading an empty list.
        if (spy.isEmpty())
            return {};
        const QList<QVariant> args = spy.takeFirst();
        // Response sends body, method, operation, tag, so the operation is taken from index 2 and
        // the tag from index 3.
        return {args[0].toString(), args[1].toString(), args[3].toString(), args[2].toInt()};
    }
};

TEST_F(Request, BodyMethodOperationAndTagComeBackUnchanged)
{
    // The tag mixes non-ASCII text, a character outside the BMP, a tab, slashes, pipes and quotes,
    // to show that it comes back exactly as given.
    const QString tag = QStringLiteral("12345_678//Owner \u00e9 \U0001F600 ||\t\"x\"");
    // The method comes back lower-case as given, although the headers test shows it goes on the
    // wire upper-case.
    const Answer a = post(8, url(QStringLiteral("/me")), QStringLiteral("get"), tag);
    EXPECT_TRUE(a.body.contains(QStringLiteral("An active access token must be used"))) << a.body.toStdString();
    EXPECT_EQ(a.method, QStringLiteral("get"));
    EXPECT_EQ(a.operation, 8);
    EXPECT_EQ(a.tag, tag);
}

TEST_F(Request, StatusIsNotJudgedForOrdinaryOperations)
{
    fault(QStringLiteral("kind=500&path=/err"));
    setting(QStringLiteral("fql_error_status=400"));
    // A 500 page, a 404 page and an FQL error answer each reach the handler as their body.
    EXPECT_TRUE(post(3, url(QStringLiteral("/err"))).body.contains(QStringLiteral("Internal Server Error")));
    EXPECT_TRUE(post(7, url(QStringLiteral("/nowhere"))).body.contains(QStringLiteral("Nothing is served")));
    EXPECT_TRUE(post(4, url(QStringLiteral("/method/fql.query?query=SELECT%20uid%20FROM%20user&access_token=bad")))
                    .body.contains(QStringLiteral("<error_response")));
    // Ordinary operations leave the connectivity flag set.
    EXPECT_TRUE(connectivity.InternetAvailable);
}

TEST_F(Request, ConnectivityOperationTrustsOnlyStatus400)
{
    // Closing the server right after it starts listening leaves a port with no listener, so
    // connecting to it is refused.
    QTcpServer closed; // a port that refuses: listen, note the port, stop listening
    closed.listen(QHostAddress::LocalHost, 0);
    const QString refused = QStringLiteral("http://127.0.0.1:%1/me").arg(closed.serverPort());
    closed.close();
    fault(QStringLiteral("kind=500&path=/five"));
    fault(QStringLiteral("kind=close&path=/closed"));

    const struct
    {
        QString address;
        bool available;
    } cases[] = {
        {url(QStringLiteral("/me")), true},                                  // 400
        {url(QStringLiteral("/me?access_token=") + service.token()), false}, // 200
        {url(QStringLiteral("/nowhere")), false},                            // 404
        {url(QStringLiteral("/five")), false},                               // 500
        {url(QStringLiteral("/closed")), false},                             // no answer
        {refused, false},                                                    // refused
    };
    for (const auto &c : cases) {
        // The flag is first set to the opposite of the expected value, so the check passes only if
        // operation 11 sets it.
        connectivity.InternetAvailable = !c.available;
        const Answer a = post(11, c.address);
        EXPECT_EQ(connectivity.InternetAvailable, c.available) << c.address.toStdString();
        EXPECT_EQ(a.operation, 11);
    }
}

TEST_F(Request, WithoutConnectionPromptFirstExceptForTheCheck)
{
    RoleRecorder roles;
    access.internetPrompt = &roles;
    access.busy = &roles;
    connectivity.InternetAvailable = false;

    // With no connection, operation 3 closes the busy indicator, shows the prompt and still sends
    // the request.
    EXPECT_FALSE(post(3, url(QStringLiteral("/me"))).body.isEmpty()) << "sent after the prompt, whatever was chosen";
    EXPECT_EQ(roles.events, QStringList({QStringLiteral("closeBusy"), QStringLiteral("prompt")}));

    roles.events.clear();
    // Operation 11 neither prompts nor touches the busy indicator.
    post(11, url(QStringLiteral("/me")));
    EXPECT_TRUE(roles.events.isEmpty());
}

TEST_F(Request, AnswerToAReplacedRequestReachesNobody)
{
    // /slow is delayed 300 ms, so the first request is still waiting when the slot is given a new
    // one.
    fault(QStringLiteral("kind=delay&ms=300&path=/slow"));
    FBCallbackSlot slot;
    QStringList heard;
    auto listen = [&](clsFBCallback *request, const QString &address, const QString &tag) {
        slot.reset(request);
        request->setCurrentOperation(8);
        // The request is the context object, so the connection goes away with the request.
        QObject::connect(request, &clsFBCallback::Response, request,
                         [&heard](const QString &, const QString &, qint32, const QString &t) { heard << t; });
        ASSERT_TRUE(request->Post(address, {}, QStringLiteral("GET"), {}, tag));
    };

    listen(new clsFBCallback(access), url(QStringLiteral("/slow")), QStringLiteral("first"));
    // A second LoadAlbum before the first answer: the slot gets a new request object.
    listen(new clsFBCallback(access), url(QStringLiteral("/me")), QStringLiteral("second"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.isEmpty(); }, 5000));
    // The first request has ended too, so its answer would have been heard by now.
    ASSERT_TRUE(waitForNetworkIdle());
    EXPECT_EQ(heard, QStringList({QStringLiteral("second")}));
}

TEST_F(Request, HandlerMayReplaceItsOwnSlotToChainTheNextRequest)
{
    FBCallbackSlot slot;
    QList<qint32> heard;
    // Each answer below operation 5 posts the next operation from inside its handler, so 3, 4 and
    // 5 are heard and then the chain stops.
    std::function<void(qint32)> send = [&](qint32 operation) {
        auto *request = new clsFBCallback(access);
        slot.reset(request);
        request->setCurrentOperation(operation);
        QObject::connect(request, &clsFBCallback::Response, request,
                         [&](const QString &, const QString &, qint32 op, const QString &) {
                             heard << op;
                             if (op < 5)
                                 send(op + 1); // replaces the object that is emitting right now
                         });
        static_cast<void>(request->Post(url(QStringLiteral("/me")), {}, QStringLiteral("GET"), {}, {}));
    };
    send(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 3; }, 5000));
    EXPECT_EQ(heard, QList<qint32>({3, 4, 5}));
}

TEST_F(Request, ErrorEventIsNeverRaised)
{
    fault(QStringLiteral("kind=500&path=/err"));
    fault(QStringLiteral("kind=truncate&path=/cut"));
    fault(QStringLiteral("kind=close&path=/closed"));
    clsFBCallback request(access);
    int errors = 0;
    // Counts Error signals; the 500, the truncated answer and the closed connection all arrive
    // through Response instead.
    QObject::connect(&request, &clsFBCallback::Error, &request, [&errors] { ++errors; });
    QSignalSpy spy(&request, &clsFBCallback::Response);
    for (const char *path : {"/err", "/cut/me", "/closed"}) {
        static_cast<void>(request.Post(url(QString::fromLatin1(path)), {}, QStringLiteral("GET"), {}, {}));
        ASSERT_TRUE(spy.wait(5000)) << path;
    }
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(spy.size(), 3);
    // Index 1 is /cut/me and index 2 is /closed; both broken transfers give an empty body.
    EXPECT_EQ(spy.at(1).at(0).toString(), QString()) << "a broken-off transfer hands on an empty body";
    EXPECT_EQ(spy.at(2).at(0).toString(), QString());
}

TEST_F(Request, SynchronousPostAnswersBeforeReturning)
{
    clsFBCallback request(access);
    request.setCurrentOperation(10);
    QSignalSpy spy(&request, &clsFBCallback::Response);
    // With false as the last argument, Response is emitted before Post returns, so no wait is
    // needed.
    ASSERT_TRUE(request.Post(url(QStringLiteral("/me")), {}, QStringLiteral("GET"), {}, {}, false));
    EXPECT_EQ(spy.size(), 1);
}

TEST_F(Request, UnusableAddressSendsNothingAndSaysWhyWithoutTheQuery)
{
    clsFBCallback request(access);
    QSignalSpy spy(&request, &clsFBCallback::Response);
    // A non-URL, a file address and a relative address with a fragment are each refused.
    for (const QString &address :
         {QStringLiteral("not an address?access_token=SECRET"), QStringLiteral("file:///etc/passwd"),
          QStringLiteral("/relative#access_token=SECRET")}) {
        const Result<void> sent = request.Post(address, {}, QStringLiteral("GET"), {}, {});
        EXPECT_FALSE(sent);
        EXPECT_FALSE(sent.error().isEmpty());
        // The error text leaves out the query and the fragment, so "SECRET" never appears in it.
        EXPECT_FALSE(sent.error().contains(QStringLiteral("SECRET")));
    }
    // Waits for network activity to end, so a request sent by mistake would have answered before
    // the spy is checked.
    ASSERT_TRUE(waitForNetworkIdle());
    EXPECT_TRUE(spy.isEmpty());
}

TEST_F(Request, ConnectivityProbeAsksGraphMeWithoutToken)
{
    GraphConnectivityProbe probe(access);
    fault(QStringLiteral("kind=stall&path=/stalled"));
    const struct
    {
        QString graph;
        bool available;
    } cases[] = {{service.base(), true},
                 {QStringLiteral("not a base"), false},
                 {service.base() + QStringLiteral("/stalled"), false},
                 {service.base(), true}};
    for (const auto &c : cases) {
        state.endpoints.graph = c.graph;
        connectivity.InternetAvailable = !c.available;
        std::optional<bool> answered;
        // The callback gets the result, and the connectivity flag is set to the same value.
        probe.send([&answered](bool available) { answered = available; });
        ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered.has_value(); }, 10000));
        EXPECT_EQ(*answered, c.available) << c.graph.toStdString();
        EXPECT_EQ(connectivity.InternetAvailable, c.available) << c.graph.toStdString();
    }
}

} // namespace
