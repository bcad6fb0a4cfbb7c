/*
 * Checks the FQL helpers without a network. QueryAddress must percent-encode the query and token
 * so they pass through QUrl unchanged and decode back. ReadAnswer must turn a response document
 * into records of the requested element name at any depth, or into a kind and problem text saying
 * why there are none. ContainsErrorResponse must spot the error marker anywhere in the text. Test
 * answers are built by wrapping record markup between a fixed head and tail, so each test spells
 * out only its records.
 */
#include "client/fql.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

namespace {

// Declares the xsi prefix, so records carrying xsi:nil attributes stay well-formed XML.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<fql_query_response xmlns=\"http://api.facebook.com/1.0/\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" list=\"true\">\n";
const char kTail[] = "</fql_query_response>\n";

// The body is read as UTF-8, so non-ASCII text in it must be UTF-8 encoded.
QString answer(const char *body)
{
    return QString::fromUtf8(kHead) + QString::fromUtf8(body) + QString::fromUtf8(kTail);
}

TEST(FqlAddress, EscapesEveryReservedCharacterOfQueryAndToken)
{
    const QString query = QStringLiteral("SELECT a FROM t WHERE n='x+y & z#1=2' AND m=\"\u00e9\u4e2d\"");
    const QString address =
        Fql::QueryAddress(QStringLiteral("http://127.0.0.1:8080"), query, QStringLiteral("AA+b/c=="));
    EXPECT_EQ(
        address.toStdString(),
        "http://127.0.0.1:8080/method/fql.query?query=SELECT%20a%20FROM%20t%20WHERE%20n%3D%27x%2By%20%26%20z%231%3D2%27"
        "%20AND%20m%3D%22%C3%A9%E4%B8%AD%22&access_token=AA%2Bb%2Fc%3D%3D");
    // The address survives the URL parsing of the request layer unchanged, and decodes back.
    const QUrl url(address);
    // QUrl must neither re-encode nor decode any part of the address, so the request layer sends
    // exactly what QueryAddress built.
    EXPECT_EQ(url.toEncoded().toStdString(), address.toStdString());
    const QUrlQuery items(url);
    EXPECT_EQ(items.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded), query);
    EXPECT_EQ(items.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded), QStringLiteral("AA+b/c=="));
}

TEST(FqlRead, RecordsAtAnyDepthInDocumentOrderWithFirstDirectChild)
{
    const QString text = answer(
        "  <user>\n    <uid>1</uid>\n    <name>Ada &amp; Co</name>\n"
        "    <affiliations list=\"true\"><affiliation><name>Inner</name></affiliation></affiliations>\n"
        "    <name>Second name</name>\n  </user>\n"
        "  <group><user><uid>2</uid><name>Nested</name></user></group>\n"
        "  <user><uid>3</uid><pic xsi:nil=\"true\"/><caption/><quote>line1&#13;\nline2 \"q\" \u00e9</quote></user>\n");
    const Fql::Answer a = Fql::ReadAnswer(text, u"user");
    ASSERT_EQ(a.kind, Fql::Answer::Kind::Records);
    ASSERT_EQ(a.records.size(), 3);
    // The first user has two direct name children and the first one wins. The name inside the
    // affiliation is not a direct child, so it does not count either.
    EXPECT_EQ(a.records[0].field(u"name"), QStringLiteral("Ada & Co"));
    // A field holding nested elements reads as the text inside them.
    EXPECT_EQ(a.records[0].field(u"affiliations"), QStringLiteral("Inner"));
    // The user wrapped in a group element is still a record, kept in document order between the
    // other two.
    EXPECT_EQ(a.records[1].field(u"uid"), QStringLiteral("2"));
    EXPECT_EQ(a.records[1].field(u"name"), QStringLiteral("Nested"));
    // nil, self-closed and missing: the first two are present and empty, the last is absent.
    EXPECT_EQ(a.records[2].field(u"pic"), QString());
    EXPECT_EQ(a.records[2].field(u"caption"), QString());
    EXPECT_FALSE(a.records[2].hasField(u"name"));
    // text() gives an empty string for a missing field just as for an empty one, so only hasField
    // tells the two apart.
    EXPECT_EQ(a.records[2].text(u"name"), QString());
    // The character reference decodes to a carriage return that stays before the literal newline.
    EXPECT_EQ(a.records[2].field(u"quote"), QStringLiteral("line1\r\nline2 \"q\" \u00e9"));

    // "//name" finds the name inside the affiliation too, in document order.
    const Fql::Answer names = Fql::ReadAnswer(text, u"name");
    // The four name elements are the first user's name, the affiliation's name, the second name
    // and the nested user's name. The second of these has only text and no child elements, so its
    // fields are empty.
    ASSERT_EQ(names.records.size(), 4);
    EXPECT_TRUE(names.records[1].fields.isEmpty());
}

TEST(FqlRead, UnusableAnswersReadAsZeroRecords)
{
    const struct
    {
        const char *name;
        QString text;
        Fql::Answer::Kind kind;
    } cases[] = {
        {"empty", QString(), Fql::Answer::Kind::NotXml},
        {"html_error_page", QStringLiteral("<html><body><p>Bad gateway<br></body></html>"), Fql::Answer::Kind::NotXml},
        {"plain_text", QStringLiteral("Service Unavailable"), Fql::Answer::Kind::NotXml},
        {"truncated", answer("<album><aid>1</aid></album><album><aid>2</a").left(150), Fql::Answer::Kind::NotXml},
        {"cut_after_complete_records", answer("<album><aid>1</aid></album><album><aid>2</aid></album>").chopped(10),
         Fql::Answer::Kind::NotXml},
        {"error_response",
         QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<error_response xmlns=\"http://api.facebook.com/1.0/\">"
             "<error_code>190</error_code><error_msg>Invalid OAuth 2.0 Access Token</error_msg>"
             "<request_args list=\"true\"><arg><key>query</key><value>SELECT aid FROM "
             "album</value></arg></request_args>"
             "</error_response>"),
         Fql::Answer::Kind::ErrorResponse},
    };
    for (const auto &c : cases) {
        const Fql::Answer a = Fql::ReadAnswer(c.text, u"album");
        EXPECT_EQ(a.kind, c.kind) << c.name;
        // Every unusable answer gives no records and a non-empty problem text that callers can
        // report.
        EXPECT_TRUE(a.records.isEmpty()) << c.name;
        EXPECT_FALSE(a.problem.isEmpty()) << c.name;
    }
}

TEST(FqlRead, EmptyResultIsARealEmptyList)
{
    // Two forms of an empty result: a root holding only a newline, and a self-closing root without
    // namespaces. Both read as Records with an empty list.
    for (const QString &text :
         {answer("\n"), QStringLiteral("<?xml version=\"1.0\"?><fql_query_response list=\"true\"/>")}) {
        const Fql::Answer a = Fql::ReadAnswer(text, u"album");
        EXPECT_EQ(a.kind, Fql::Answer::Kind::Records);
        EXPECT_TRUE(a.records.isEmpty());
    }
}

TEST(FqlRead, BytesAndTextReadAlike)
{
    const QString text = answer("<page><page_id>7</page_id><name>Caf\u00e9 \u4e2d</name></page>");
    const Fql::Answer fromText = Fql::ReadAnswer(text, u"page");
    // The UTF-8 bytes of the same document must give fields equal to those read from the text.
    const Fql::Answer fromBytes = Fql::ReadAnswer(text.toUtf8(), u"page");
    ASSERT_EQ(fromBytes.records.size(), 1);
    EXPECT_EQ(fromBytes.records[0].fields, fromText.records[0].fields);
    EXPECT_EQ(fromBytes.records[0].field(u"name"), QStringLiteral("Caf\u00e9 \u4e2d"));
}

TEST(FqlRead, SizeCapAndHostileNesting)
{
    // One character past MaxAnswerLength is refused on size alone, though the text is only spaces.
    const QString huge = QString(Fql::MaxAnswerLength + 1, u' ');
    EXPECT_EQ(Fql::ReadAnswer(huge, u"album").kind, Fql::Answer::Kind::TooLarge);

    // Records nested in each other's fields, with a long text at the bottom: refused, not slow.
    QString nested = QStringLiteral("<r>");
    // 2000 album records, each nested in the previous one's field, with 200000 characters at the
    // bottom. A reader that gathered each record's field text on its own would copy the long text
    // at every level, about 400 million characters in all.
    for (int i = 0; i < 2000; ++i)
        nested += QStringLiteral("<album><f>");
    nested += QString(200000, u'x');
    for (int i = 0; i < 2000; ++i)
        nested += QStringLiteral("</f></album>");
    nested += QStringLiteral("</r>");
    const Fql::Answer a = Fql::ReadAnswer(nested, u"album");
    EXPECT_EQ(a.kind, Fql::Answer::Kind::TooLarge);
    EXPECT_TRUE(a.records.isEmpty());

    // Legitimate nesting stays well within the budget.
    EXPECT_EQ(Fql::ReadAnswer(answer("<album><f><album><f>x</f></album></f></album>"), u"album").records.size(), 2);
}

// The marker is found after an XML declaration and with attributes on it. Text without it,
// including empty text, is not an error answer.
TEST(FqlErrorMarker, FindsTheMarkerAnywhere)
{
    EXPECT_TRUE(Fql::ContainsErrorResponse(u"<?xml version=\"1.0\"?>\n<error_response xmlns=\"x\"/>"));
    EXPECT_FALSE(Fql::ContainsErrorResponse(u"<fql_query_response list=\"true\"/>"));
    EXPECT_FALSE(Fql::ContainsErrorResponse(u""));
}

} // namespace
