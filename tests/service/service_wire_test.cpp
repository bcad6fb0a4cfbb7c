// The emulated service's answers held to the wire formats the program was written against.

#include "httpfetch.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QUrlQuery>

namespace {

// Id the tests treat as the signed-in user: queries filter on it, and the /me answer is expected
// to begin with the same id.
const QString kMe = QStringLiteral("100001234567890");
// client_id that the login dialog accepts; the dialog test swaps in another value and expects a
// 400.
const QString kAppId = QStringLiteral("152369014528707");
// Every FQL answer, whether records or an error, is expected to begin with this declaration,
// compared byte for byte with its newline.
const QByteArray kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Root element of a successful FQL answer, with its namespace attributes and list="true"; an
// answer with no records is just this line followed by the closing tag.
const QByteArray kRootOpen = "<fql_query_response xmlns=\"http://api.facebook.com/1.0/\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" list=\"true\">\n";

// One emulated service is shared by every test in the suite, so any state a test changes on it
// (revoked tokens, the cancel setting) carries into later tests unless the test sets it back.
class ServiceWire : public ::testing::Test
{
protected:
    // Started once before the first test; SetUp checks that it is running, so a failed start shows
    // up in each test with the service's error text instead of as requests that go nowhere.
    static void SetUpTestSuite() { s_service = new testenv::Service(); }
    static void TearDownTestSuite() { delete s_service; }
    // ASSERT ends the test body at once, so no request is sent to a service that is not running.
    void SetUp() override { ASSERT_TRUE(s_service->isRunning()) << s_service->errorText().toStdString(); }

    // The default argument is evaluated on each call, so a query uses the suite's token unless a
    // test passes its own, as the revocation test does.
    static Fetched query(const QString &fql, const QString &token = s_service->token())
    {
        return fetch(fqlUrl(s_service->base(), fql, token));
    }
    // pathAndQuery is appended to the base as plain text, so it must start with '/' and already
    // carry any encoding it needs.
    static QUrl url(const QString &pathAndQuery) { return QUrl(s_service->base() + pathAndQuery); }

    static testenv::Service *s_service;
};

// Set only between SetUpTestSuite and TearDownTestSuite; every test body reads it through the
// fixture.
testenv::Service *ServiceWire::s_service = nullptr;

// A repeated column comes back as a second element under the same tag, and an expression column
// such as uid + 0 comes back as <anon>, all in SELECT-list order with two spaces of indentation
// per level.
TEST_F(ServiceWire, RecordsKeepSelectOrderRepeatsAndAnonymousExpressions)
{
    const Fetched answer =
        query(QStringLiteral("SELECT name, uid, name, uid + 0 FROM user WHERE uid IN (%1)").arg(kMe));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(answer.body, kXmlHead + kRootOpen
                               + "  <user>\n    <name>Ada Example</name>\n    <uid>100001234567890</uid>\n"
                                 "    <name>Ada Example</name>\n    <anon>100001234567890</anon>\n  </user>\n"
                                 "</fql_query_response>\n");

    // A WHERE that matches nothing still yields a well-formed answer: the root element with no
    // records inside it.
    const Fetched empty = query(QStringLiteral("SELECT name FROM user WHERE uid = 1"));
    EXPECT_EQ(empty.body, kXmlHead + kRootOpen + "</fql_query_response>\n");
}

TEST_F(ServiceWire, ProfileRecordCarriesNilEmptyNestedAndEscapedValues)
{
    // The program's own profile query, exactly as it sends it.
    const Fetched answer =
        query(QStringLiteral("select uid, first_name, last_name, name, pic_square, pic_big, affiliations, timezone, "
                             "birthday_date, sex, relationship_status,hometown_location, current_location, activities, "
                             "interests, music, tv, movies, books,quotes,about_me, hs_info, education_history, "
                             "work_history, family, website, email FROM user where uid=")
              + kMe);
    // Checked as raw byte fragments, each showing one encoding rule: an empty value as xsi:nil, an
    // empty list as list="true", a nested record written inline, quotes as &quot;, and non-ASCII
    // text as raw UTF-8.
    const QByteArray &xml = answer.body;
    EXPECT_TRUE(xml.contains("    <tv xsi:nil=\"true\"/>\n"));
    EXPECT_TRUE(xml.contains("    <family list=\"true\"/>\n"));
    EXPECT_TRUE(xml.contains("<affiliations list=\"true\"><affiliation><nid>50453093</nid><name>Developers</name>"));
    EXPECT_TRUE(xml.contains("<current_location><city>Berlin</city>"));
    EXPECT_TRUE(xml.contains("<music>Jazz, &quot;Kind of Blue&quot;</music>"));
    EXPECT_TRUE(xml.contains("&#13;\n")); // CR as an entity, the LF after it raw
    EXPECT_TRUE(xml.contains("<movies>Amélie</movies>"));
    // The record's direct <name> comes before the nested ones.
    EXPECT_EQ(xmlTexts(xml, QStringLiteral("name")).value(0), QStringLiteral("Ada Example"));
}

// Sends the program's queries word for word, with their odd spacing and casing; album and photo
// ids come from the first answer, so the test relies on no fixed ids.
TEST_F(ServiceWire, EveryQueryOfTheProgramRunsAsWritten)
{
    const Fetched albums = query(
        QStringLiteral(
            "SELECT aid, owner, name, created, cover_pid, object_id, modified, photo_count, link FROM album WHERE "
            "owner in (SELECT target_id FROM connection WHERE source_id=%1)")
            .arg(kMe));
    ASSERT_EQ(xmlRoot(albums.body), QStringLiteral("fql_query_response"));
    const QStringList aids = xmlTexts(albums.body, QStringLiteral("aid"));
    EXPECT_EQ(aids.size(), 150); // the small preset: 150 albums of friends and pages
    const QStringList counts = xmlTexts(albums.body, QStringLiteral("photo_count"));
    const QStringList owners = xmlTexts(albums.body, QStringLiteral("owner"));
    // The first album with three photos; its aid and owner feed the per-owner and per-album
    // queries below, which is why both photo queries expect three records.
    const qsizetype withPhotos = counts.indexOf(QStringLiteral("3"));
    ASSERT_GE(withPhotos, 0);
    const QString aid = aids.at(withPhotos);
    const QString owner = owners.at(withPhotos);

    // Records are counted as the elements named after the table, one per record in the answer.
    const struct
    {
        QString text;
        QString table;
        qsizetype expected; // -1: at least one
    } queries[] = {
        {QStringLiteral("SELECT is_app_user FROM user WHERE uid=") + kMe, QStringLiteral("user"), 1},
        {QStringLiteral("select uid,  name FROM user where uid In (SELECT target_id FROM connection WHERE "
                        "source_id=%1 and is_following=1) ")
             .arg(kMe),
         QStringLiteral("user"), 29},
        {QStringLiteral("select page_id,name FROM page where page_id In (SELECT target_id FROM connection "
                        "WHERE source_id=%1 and is_following=1) ")
             .arg(kMe),
         QStringLiteral("page"), 10},
        {QStringLiteral("SELECT aid, owner, name, created, cover_pid, object_id, modified, photo_count, link "
                        "FROM album WHERE owner =")
             + owner,
         QStringLiteral("album"), -1},
        {QStringLiteral("SELECT pid, src_big, src, caption, object_id, created, link FROM photo WHERE aid='%1' "
                        "order by created desc")
             .arg(aid),
         QStringLiteral("photo"), 3},
        {QStringLiteral("SELECT pid, src_big, src, caption, object_id, created, link FROM photo WHERE aid='%1'")
             .arg(aid),
         QStringLiteral("photo"), 3},
        {QStringLiteral("SELECT owner, name, created, object_id FROM album WHERE aid='%1'").arg(aid),
         QStringLiteral("album"), 1},
    };
    // SCOPED_TRACE tags any failure with the query text, so a mismatch names its statement.
    for (const auto &q : queries) {
        SCOPED_TRACE(q.text.toStdString());
        const Fetched answer = query(q.text);
        EXPECT_EQ(xmlRoot(answer.body), QStringLiteral("fql_query_response"));
        const qsizetype records = xmlTexts(answer.body, q.table).size();
        if (q.expected < 0)
            EXPECT_GT(records, 0);
        else
            EXPECT_EQ(records, q.expected);
    }
    // "order by created desc" is honoured.
    const QStringList created = xmlTexts(query(queries[4].text).body, QStringLiteral("created"));
    // queries[4] is the photo query with ORDER BY created DESC; its three values are compared as
    // integers, so timestamps with different numbers of digits still compare correctly, and none
    // may rise from one record to the next.
    ASSERT_EQ(created.size(), 3);
    EXPECT_GE(created.at(0).toLongLong(), created.at(1).toLongLong());
    EXPECT_GE(created.at(1).toLongLong(), created.at(2).toLongLong());
}

// Errors still arrive with HTTP 200; the failure is carried in the body as an error_response
// holding a code, a message and the request's arguments echoed back.
TEST_F(ServiceWire, ErrorResponsesCarryCodeMessageAndRequestArguments)
{
    // Positions count from 0: in the two-statement case the ';' follows "SELECT name FROM user
    // WHERE uid=1", which is 33 characters long, so it sits at position 33. A subquery on the
    // engine's own table is refused with the same 603 as any unknown name.
    const struct
    {
        const char *name;
        QString query;
        QString token;
        int code;
        QString message;
    } cases[] = {
        {"no token", QStringLiteral("SELECT name FROM user WHERE uid=1"), QString(), 190,
         QStringLiteral("Invalid OAuth 2.0 Access Token")},
        {"unknown token", QStringLiteral("SELECT name FROM user WHERE uid=1"), QStringLiteral("AAADnotissued"), 190,
         QStringLiteral("Invalid OAuth 2.0 Access Token")},
        {"not a select", QStringLiteral("DELETE FROM album WHERE 1"), s_service->token(), 601,
         QStringLiteral("Parser error: unexpected 'delete' at position 0.")},
        {"two statements", QStringLiteral("SELECT name FROM user WHERE uid=1; DROP TABLE album"), s_service->token(),
         601, QStringLiteral("Parser error: unexpected ';' at position 33.")},
        {"unknown column", QStringLiteral("SELECT nmae FROM user WHERE uid=1"), s_service->token(), 602,
         QStringLiteral("nmae is not a member of the user table.")},
        {"unknown table", QStringLiteral("SELECT name FROM friends WHERE uid=1"), s_service->token(), 603,
         QStringLiteral("Unknown table: friends")},
        {"engine table", QStringLiteral("SELECT name FROM user WHERE uid IN (SELECT rootpage FROM sqlite_master)"),
         s_service->token(), 603, QStringLiteral("Unknown table: sqlite_master")},
        {"no where", QStringLiteral("SELECT name FROM user"), s_service->token(), 604,
         QStringLiteral("Your statement is not indexable. The WHERE clause must contain an indexable column.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a token the URL is built by hand, so the request carries no access_token
        // parameter at all, not even an empty one.
        const QUrl address = c.token.isEmpty()
                                 ? QUrl::fromEncoded(s_service->base().toUtf8()
                                                     + "/method/fql.query?query=" + QUrl::toPercentEncoding(c.query))
                                 : fqlUrl(s_service->base(), c.query, c.token);
        const Fetched answer = fetch(address);
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(
            answer.body.startsWith(kXmlHead
                                   + "<error_response xmlns=\"http://api.facebook.com/1.0/\" "
                                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation="
                                     "\"http://api.facebook.com/1.0/ http://api.facebook.com/1.0/facebook.xsd\">\n"
                                     "  <error_code>"))
            << answer.body.left(400).toStdString();
        EXPECT_EQ(xmlTexts(answer.body, QStringLiteral("error_code")), QStringList{QString::number(c.code)});
        EXPECT_EQ(xmlTexts(answer.body, QStringLiteral("error_msg")), QStringList{c.message});
        // request_args echoes the parameters in order: method, then query, then access_token only
        // when one was sent. This is why value(1) is the query text.
        QStringList keys = {QStringLiteral("method"), QStringLiteral("query")};
        if (!c.token.isEmpty())
            keys << QStringLiteral("access_token");
        EXPECT_EQ(xmlTexts(answer.body, QStringLiteral("key")), keys);
        EXPECT_EQ(xmlTexts(answer.body, QStringLiteral("value")).value(1), c.query);
        EXPECT_TRUE(answer.body.contains("<request_args list=\"true\">"));
    }
}

// Unlike the FQL errors, /me errors are JSON with HTTP 400: code 2500 when no token is sent and
// 190 for a token that was never issued.
TEST_F(ServiceWire, MeAnswersAsTheGraphApiDid)
{
    const Fetched none = fetch(url(QStringLiteral("/me")));
    EXPECT_EQ(none.status, 400);
    EXPECT_EQ(none.body, "{\"error\":{\"message\":\"An active access token must be used to query information about "
                         "the current user.\",\"type\":\"OAuthException\",\"code\":2500}}");
    EXPECT_EQ(none.header("WWW-Authenticate"),
              "OAuth \"Facebook Platform\" \"invalid_request\" \"An active access token must be used to query "
              "information about the current user.\"");
    // The error is served as text/javascript rather than as a JSON type, and the WWW-Authenticate
    // header repeats the message.
    EXPECT_EQ(none.header("Content-Type"), "text/javascript; charset=UTF-8");

    const Fetched bad = fetch(url(QStringLiteral("/me?access_token=AAADnotissued")));
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.body,
              "{\"error\":{\"message\":\"Invalid OAuth access token.\",\"type\":\"OAuthException\",\"code\":190}}");

    const Fetched good = fetch(url(QStringLiteral("/me?access_token=") + s_service->token()));
    EXPECT_EQ(good.status, 200);
    EXPECT_TRUE(good.body.startsWith("{\"id\":\"100001234567890\",\"name\":\"Ada Example\","))
        << good.body.toStdString();
    // Slashes inside JSON strings are escaped as \/, and the profile link points back at the local
    // emulated service.
    EXPECT_TRUE(good.body.contains("\"link\":\"http:\\/\\/127.0.0.1:"));
}

// The dialog page, its app check, and both outcomes of the confirm form, followed by the service
// switch that sends a cancel to the failure page instead.
TEST_F(ServiceWire, DialogRedirectsForAllowCancelAndTheFailureSwitch)
{
    const QString success = s_service->base() + QStringLiteral("/connect/login_success.html");
    QUrlQuery dialog;
    dialog.addQueryItem(QStringLiteral("client_id"), kAppId);
    dialog.addQueryItem(QStringLiteral("redirect_uri"), success);
    dialog.addQueryItem(QStringLiteral("scope"), QStringLiteral("user_photos,friends_photos"));
    dialog.addQueryItem(QStringLiteral("response_type"), QStringLiteral("token"));
    dialog.addQueryItem(QStringLiteral("display"), QStringLiteral("popup"));
    const Fetched page = fetch(url(QStringLiteral("/dialog/oauth?") + dialog.query(QUrl::FullyEncoded)));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("id=\"allow\"") && page.body.contains("id=\"cancel\""));
    EXPECT_TRUE(page.body.contains("Ada Example"));

    // A copy of the dialog query with only client_id replaced, so the 400 can come only from the
    // unknown app.
    QUrlQuery wrongApp = dialog;
    wrongApp.removeQueryItem(QStringLiteral("client_id"));
    wrongApp.addQueryItem(QStringLiteral("client_id"), QStringLiteral("999"));
    EXPECT_EQ(fetch(url(QStringLiteral("/dialog/oauth?") + wrongApp.query(QUrl::FullyEncoded))).status, 400);

    // Posts the dialog's confirm form with an empty state; decision picks the button that was
    // pressed.
    const auto confirm = [&](const char *decision) {
        const QByteArray form = "client_id=" + kAppId.toUtf8() + "&redirect_uri=" + QUrl::toPercentEncoding(success)
                                + "&state=&decision=" + decision;
        return fetch(url(QStringLiteral("/dialog/oauth/confirm")), "POST", form, "application/x-www-form-urlencoded");
    };
    const Fetched allowed = confirm("allow");
    EXPECT_EQ(allowed.status, 302);
    const QByteArray location = allowed.header("Location");
    ASSERT_TRUE(location.startsWith(success.toUtf8() + "#access_token=")) << location.toStdString();
    EXPECT_TRUE(location.endsWith("&expires_in=0"));
    // The token is the text after the first '=' up to the next '&'; the test then shows that /me
    // accepts it.
    const QByteArray token = location.mid(location.indexOf('=') + 1).split('&').value(0);
    EXPECT_EQ(fetch(url(QStringLiteral("/me?access_token=") + QString::fromLatin1(token))).status, 200);

    const Fetched denied = confirm("cancel");
    EXPECT_EQ(denied.status, 302);
    // A cancel puts the error in the query string, whereas the granted token came in the fragment.
    EXPECT_EQ(denied.header("Location"), success.toUtf8()
                                             + "?error_reason=user_denied&error=access_denied"
                                               "&error_description=The+user+denied+your+request.");
    // Makes cancelling redirect to /login_failure.html; it is switched back two lines later
    // because the service is shared with the tests that follow.
    ASSERT_TRUE(s_service->control(QStringLiteral("settings?cancel=failure"))) << s_service->errorText().toStdString();
    EXPECT_EQ(confirm("cancel").header("Location"), s_service->base().toUtf8() + "/login_failure.html");
    ASSERT_TRUE(s_service->control(QStringLiteral("settings?cancel=redirect")));

    // Every page the program can be redirected or linked to must load.
    for (const char *path : {"/connect/login_success.html", "/login_failure.html", "/sharer/sharer.php?u=x",
                             "/profile.php?id=100001234567890"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(fetch(url(QString::fromLatin1(path))).status, 200);
    }
}

// Revokes a fresh token taken from the control channel, so the suite's own token stays usable for
// the other tests.
TEST_F(ServiceWire, DeletingPermissionsRevokesTheToken)
{
    QString token;
    ASSERT_TRUE(s_service->control(QStringLiteral("token"), &token));
    const QString me = QStringLiteral("/me?access_token=") + token;
    ASSERT_EQ(fetch(url(me)).status, 200);
    // Revocation is a DELETE on /me/permissions, and it answers with the bare text true.
    const Fetched deleted = fetch(url(QStringLiteral("/me/permissions?access_token=") + token), "DELETE");
    EXPECT_EQ(deleted.status, 200);
    EXPECT_EQ(deleted.body, "true");
    EXPECT_EQ(fetch(url(me)).status, 400);
    // After revocation, FQL returns an error body with code 190, the same as for a token that was
    // never issued.
    const Fetched fql = query(QStringLiteral("SELECT is_app_user FROM user WHERE uid=") + kMe, token);
    EXPECT_EQ(xmlTexts(fql.body, QStringLiteral("error_code")), QStringList{QStringLiteral("190")});
    // Other tokens are untouched.
    EXPECT_EQ(fetch(url(QStringLiteral("/me?access_token=") + s_service->token())).status, 200);
}

// Cover pictures redirect with a 302 to a JPEG that must decode. An album with three photos and
// one with none are both checked, so even an empty album must have a cover.
TEST_F(ServiceWire, PicturesRedirectToRealImages)
{
    const Fetched albums = query(QStringLiteral("SELECT object_id, photo_count FROM album WHERE owner IN "
                                                "(SELECT target_id FROM connection WHERE source_id=%1)")
                                     .arg(kMe));
    const QStringList objects = xmlTexts(albums.body, QStringLiteral("object_id"));
    const QStringList counts = xmlTexts(albums.body, QStringLiteral("photo_count"));
    const qsizetype full = counts.indexOf(QStringLiteral("3"));
    const qsizetype empty = counts.indexOf(QStringLiteral("0"));
    ASSERT_GE(full, 0);
    ASSERT_GE(empty, 0);
    for (const qsizetype index : {full, empty}) {
        const Fetched cover = fetch(url(QStringLiteral("/%1/picture?type=small").arg(objects.at(index))));
        EXPECT_EQ(cover.status, 302);
        const Fetched image = fetch(QUrl::fromEncoded(cover.header("Location")));
        EXPECT_EQ(image.header("Content-Type"), "image/jpeg");
        const QImage picture = QImage::fromData(image.body, "JPG");
        EXPECT_FALSE(picture.isNull());
        // A small cover fits within 130 pixels on its longer side.
        EXPECT_LE(qMax(picture.width(), picture.height()), 130);
    }
    // An unknown object id answers with the literal text false.
    EXPECT_EQ(fetch(url(QStringLiteral("/1234/picture"))).body, "false");
    // With redirect=false the image URL comes back as JSON instead of as a 302.
    const Fetched me = fetch(url(QStringLiteral("/") + kMe + QStringLiteral("/picture?redirect=false")));
    EXPECT_TRUE(me.body.startsWith("{\"data\":{\"url\":\"http:\\/\\/")) << me.body.toStdString();
    // Static resource paths are served with the content type that matches their extension.
    EXPECT_EQ(fetch(url(QStringLiteral("/rsrc.php/z5HB7/hash/ecyu2wwn.gif"))).header("Content-Type"), "image/gif");
    EXPECT_EQ(fetch(url(QStringLiteral("/rsrc.php/v1/yH/r/eIpbnVKI9lR.png"))).header("Content-Type"), "image/png");
}

} // namespace
