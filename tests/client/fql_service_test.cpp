// FQL requests against the local service: the query text arrives exactly as written, and a real
// answer reads as records.
#include "client/fbcallback.h"
#include "client/fql.h"
#include "request_service.h"

#include <QSignalSpy>
#include <QXmlStreamReader>

namespace {

// Fixture whose tests send FQL queries to the local service through the same request object the
// client uses. Each test then reads the raw answer text.
class FqlService : public ServiceTest
{
protected:
    // Posts one GET to the built address and waits up to ten seconds for the Response signal. It
    // returns that signal's first argument, or an empty string when nothing arrived, so a silent
    // service fails the wait and the later reads instead of crashing.
    QString fetch(const QString &query, const QString &token)
    {
        clsFBCallback request(access);
        request.setCurrentOperation(8);
        QSignalSpy spy(&request, &clsFBCallback::Response);
        EXPECT_TRUE(
            request.Post(Fql::QueryAddress(state.endpoints.fql, query, token), {}, QStringLiteral("GET"), {}, {}));
        EXPECT_TRUE(spy.wait(10000));
        return spy.isEmpty() ? QString() : spy.first().at(0).toString();
    }
};

// The service's error answer repeats the request's parameters as it decoded them.
QHash<QString, QString> echoedArguments(const QString &errorAnswer)
{
    // Pairs each value element with the latest key element read before it. A value with no key
    // before it lands under an empty key, and a repeated key keeps its last value, because insert
    // replaces.
    QHash<QString, QString> args;
    QXmlStreamReader xml(errorAnswer);
    QString key;
    while (!xml.atEnd()) {
        // Only start elements matter. readElementText consumes the element's text and its end tag,
        // so the loop carries on after it.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"key")
            key = xml.readElementText();
        else if (xml.name() == u"value")
            args.insert(key, xml.readElementText());
    }
    return args;
}

TEST_F(FqlService, QueryAndTokenArriveIntact)
{
    // The query holds characters that mean something in a URL (+, =, &, #, %, quotes) and
    // non-ASCII text, one character of it needing a surrogate pair. The unknown table makes the
    // service answer with an error that echoes the decoded parameters, which is how the test sees
    // what arrived.
    const QString query =
        QStringLiteral("SELECT aid FROM nosuch WHERE a='1+1=2 & b#c' AND n=\"\u00e9\u4e2d\U0001F600\" % 100");
    const QString body = fetch(query, service.token());
    ASSERT_TRUE(Fql::ContainsErrorResponse(body)) << body.toStdString();
    const QHash<QString, QString> args = echoedArguments(body);
    EXPECT_EQ(args.value(QStringLiteral("query")), query);
    EXPECT_EQ(args.value(QStringLiteral("access_token")), service.token());
    // An error answer reads as ErrorResponse, not as a list with no records.
    EXPECT_EQ(Fql::ReadAnswer(body, u"album").kind, Fql::Answer::Kind::ErrorResponse);
}

TEST_F(FqlService, AlbumAnswerReadsAsRecords)
{
    const QString body =
        fetch(QStringLiteral("SELECT aid, owner, name, created, photo_count FROM album WHERE owner=100001234567890"),
              service.token());
    const Fql::Answer answer = Fql::ReadAnswer(body, u"album");
    ASSERT_EQ(answer.kind, Fql::Answer::Kind::Records) << answer.problem.toStdString() << body.left(500).toStdString();
    ASSERT_FALSE(answer.records.isEmpty());
    for (const Fql::Record &album : answer.records) {
        // Every album id starts with the owner from the WHERE clause, then an underscore.
        EXPECT_TRUE(album.text(u"aid").startsWith(QStringLiteral("100001234567890_")));
        EXPECT_TRUE(album.hasField(u"photo_count"));
        // Only selected columns become fields.
        EXPECT_FALSE(album.hasField(u"description")) << "not selected";
    }
}

TEST_F(FqlService, BadTokenAndBrokenAnswersReadAsZeroRecords)
{
    // Each fault is used by one request, in the order registered. The first answer is not XML and
    // the second is cut short, and both read as NotXml.
    fault(QStringLiteral("kind=notxml&count=1&path=/method/fql.query"));
    fault(QStringLiteral("kind=truncate&count=1&path=/method/fql.query"));
    const QString query = QStringLiteral("SELECT aid FROM album WHERE owner=100001234567890");
    EXPECT_EQ(Fql::ReadAnswer(fetch(query, service.token()), u"album").kind, Fql::Answer::Kind::NotXml);
    EXPECT_EQ(Fql::ReadAnswer(fetch(query, service.token()), u"album").kind, Fql::Answer::Kind::NotXml);
    // The service rejects this token, and its error answer yields no records.
    const QString expired = fetch(query, QStringLiteral("not-a-token"));
    EXPECT_TRUE(Fql::ContainsErrorResponse(expired));
    EXPECT_TRUE(Fql::ReadAnswer(expired, u"album").records.isEmpty());
    // The fourth request finds no fault left and gets a normal answer.
    EXPECT_FALSE(Fql::ReadAnswer(fetch(query, service.token()), u"album").records.isEmpty()) << "faults used up";
}

} // namespace
