// Bad answers and faults of the service during the album updates: each ends in a defined outcome,
// never hangs, never leaves tblAlbums or tblFacebook half-written.
#include "sync_fixture.h"

#include "store/transaction.h"

#include "client/catalogue.h"
#include "store/connection.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>

namespace {

const QString kFriends = QStringLiteral("Retrieving Friends from Facebook...");
const QString kPages = QStringLiteral("Retrieving Pages from Facebook...");
const QStringList kCompleted{QStringLiteral("Completed")};
const QStringList kCancelled{QStringLiteral("Cancelled")};

// The query string is sent as is to the fault endpoint for fql.query, before the update starts.
std::function<void(SyncFixture &)> fault(const QString &query)
{
    return [query](SyncFixture &f) { setFqlFault(f, query); };
}

// Ids of one AccountType in tblFacebook; a failed query is reported and an empty set is returned.
QSet<QString> storedIds(const QString &accountType)
{
    QSet<QString> ids;
    QSqlQuery query(AppDatabase());
    query.prepare(QStringLiteral("SELECT strFaceBookID FROM tblFacebook WHERE AccountType = ?"));
    query.addBindValue(accountType);
    EXPECT_TRUE(query.exec());
    while (query.next())
        ids << query.value(0).toString();
    return ids;
}

// When `rolledBack` is set, the tables must equal the seeded snapshot; `check` gets the owner that
// was actually used.
struct FaultCase
{
    const char *name;
    bool ownerUpdate;
    std::function<void(SyncFixture &)> arrange;
    QStringList events;
    bool rolledBack; // else `check` says what was stored
    std::function<void(SyncFixture &, const QString &owner)> check = nullptr;
    const char *owner = nullptr; // instead of the first album's owner
};

const FaultCase kCases[] = {
    {"full_500_at_albums", false, fault(QStringLiteral("kind=500&count=1")), kCancelled, true},
    {"full_truncated_albums", false, fault(QStringLiteral("kind=truncate&count=1")), kCancelled, true},
    {"full_connection_closed_at_albums", false, fault(QStringLiteral("kind=close")), kCancelled, true},
    {"full_not_xml_at_friends", false, faultAtStep(kFriends, QStringLiteral("kind=notxml&count=1")), kCancelled, true},
    {"full_stall_at_friends", false, faultAtStep(kFriends, QStringLiteral("kind=stall&count=1")), kCancelled, true},
    {"full_error_response_at_pages", false, faultAtStep(kPages, QStringLiteral("kind=error&code=190&count=1")),
     kCancelled, true},
    {"owner_error_response", true, fault(QStringLiteral("kind=error&code=190&count=1")), kCancelled, true},
    {"owner_error_response_status_400", true, fault(QStringLiteral("kind=error&code=2&status=400&count=1")), kCancelled,
     true},
    {"owner_empty", true, fault(QStringLiteral("kind=empty&count=1")), kCancelled, true},
    {"owner_stall", true, fault(QStringLiteral("kind=stall&count=1")), kCancelled, true},
    // A real, empty result is committed: the owner has no albums any more.
    {"owner_without_albums", true, nullptr, kCompleted, false,
     [](SyncFixture &, const QString &) {
         // Owner 42 has no albums on the service, so its seeded old_1 row is deleted.
         EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums WHERE AlbumOwner = '42'")), 0);
         // Only the seeded real album under owner 43 remains.
         EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums")), 1);
     },
     "42"},
    // Records that lack a field, or whose numbers are missing, are skipped; the rest goes on.
    {"full_albums_missing_created", false, fault(QStringLiteral("kind=dropfield&field=created&count=1")), kCompleted,
     false,
     [](SyncFixture &f, const QString &) {
         // Every album record lacks `created`, so none is stored, but friends and pages still are.
         // Users are the friends plus the signed-in user and seeded 42.
         EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums")), 0);
         EXPECT_EQ(storedIds(QStringLiteral("page")).size(), 10);
         EXPECT_EQ(storedIds(QStringLiteral("user")).size(),
                   f.ask(Catalogue::FriendsQuery(kSampleUid), u"user").records.size() + 2);
     }},
    {"full_friends_missing_name", false, faultAtStep(kFriends, QStringLiteral("kind=dropfield&field=name&count=1")),
     kCompleted, false,
     [](SyncFixture &f, const QString &) {
         // Every friend lacks a name, so only the two users written by hand remain; pages and
         // albums are complete.
         EXPECT_EQ(storedIds(QStringLiteral("user")), (QSet<QString>{kSampleUid, QStringLiteral("42")}));
         EXPECT_EQ(storedIds(QStringLiteral("page")).size(), 10);
         EXPECT_EQ(storedAlbumKeys(), albumKeys(f.ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album").records));
     }},
    {"owner_albums_missing_photo_count", true, fault(QStringLiteral("kind=dropfield&field=photo_count&count=1")),
     kCompleted, false,
     [](SyncFixture &, const QString &owner) {
         // Every owner album is skipped, so the owner's old rows are removed and none replace
         // them.
         EXPECT_EQ(
             SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums WHERE AlbumOwner = '%1'").arg(owner)),
             0);
         // The two seeded rows, neither of them under this owner, are all that is left.
         EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums")), 2);
     }},
    {"full_50_MB_album_answer", false, fault(QStringLiteral("kind=pad&bytes=50000000&count=1")), kCompleted, false,
     [](SyncFixture &f, const QString &) {
         EXPECT_EQ(storedAlbumKeys(), albumKeys(f.ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album").records));
     }},
};

// Shares one local service across all fault cases.
class SyncFaults : public SharedServiceSuite<::testing::TestWithParam<FaultCase>>
{
};

TEST_P(SyncFaults, EndsInItsOutcome)
{
    const FaultCase &c = GetParam();
    ASSERT_TRUE(s_service->isRunning()) << s_service->errorText().toStdString();
    SyncFixture f(*s_service);
    const Fql::Answer all = f.ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album");
    ASSERT_FALSE(all.records.isEmpty());
    const QString owner = c.owner ? QString::fromLatin1(c.owner) : all.records.constFirst().text(u"owner");
    f.seedCatalogue(all.records.constFirst().text(u"aid"), owner);
    const QStringList before = SyncFixture::catalogue();
    if (c.arrange)
        c.arrange(f);

    // Measured only for the failure message when the wait runs out.
    QElapsedTimer clock;
    clock.start();
    if (c.ownerUpdate) {
        ASSERT_TRUE(f.client->GetAlbumsForOwnerID(owner));
    } else {
        f.client->GetAlbums();
    }
    // 30000 ms leaves room for the stall cases, which must end through the fixture's 1500 ms
    // transfer timeout and 20000 ms deadline.
    EXPECT_TRUE(f.waitForEvents(int(c.events.size()), 30000)) << "no end after " << clock.elapsed() << " ms";
    EXPECT_EQ(f.events, c.events);
    // Faults must not leave a transaction open.
    EXPECT_EQ(TransactionDepth(), 0);
    if (c.rolledBack) {
        EXPECT_EQ(SyncFixture::catalogue(), before);
    }
    if (c.check)
        c.check(f, owner);
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncFaults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

// Long and non-ASCII names and markup go in and come out unchanged; only the link is escaped, and
// no cover address carries the access token.
TEST(SyncContent, LongNonAsciiAndMarkupNamesAreStoredIntact)
{
    // Each --hostile flag takes one mode, so two pairs switch on long names and markup.
    testenv::Service service({QStringLiteral("--hostile"), QStringLiteral("long-name"), QStringLiteral("--hostile"),
                              QStringLiteral("markup")});
    ASSERT_TRUE(service.isRunning()) << service.errorText().toStdString();
    SyncFixture f(service);
    f.client->GetAlbums();
    ASSERT_TRUE(f.waitForEvents(1));
    ASSERT_EQ(f.events, kCompleted);

    const Fql::Answer all = f.ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album");
    EXPECT_EQ(storedAlbumKeys(), albumKeys(all.records));
    QSqlQuery query(AppDatabase());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT AlbumName, AlbumLink, AlbumCover, object_id FROM tblAlbums")));
    int long_ = 0, markup = 0;
    while (query.next()) {
        const QString name = query.value(0).toString();
        // The one 10000-character name.
        if (name.size() == 10000) {
            ++long_;
            // The progress caption showed it shortened: 46 characters, "...", the last 4.
            const QString shown = QStringLiteral("caption:") + (QStringLiteral("Updating... ") + name).left(46)
                                  + QStringLiteral("...") + name.right(4);
            // The shortened caption may not be shown when the throttle held it back, so a "timer"
            // line is accepted instead.
            EXPECT_TRUE(f.caller.log.contains(shown) || f.caller.count(QStringLiteral("timer")) > 0);
        }
        if (name.contains(QLatin1String("<script>")))
            ++markup;
        // Stored links contain no raw space or '<'.
        EXPECT_FALSE(query.value(1).toString().contains(u' '));
        EXPECT_FALSE(query.value(1).toString().contains(u'<'));
        // Every cover is base/object_id/picture?type=small.
        EXPECT_EQ(query.value(2).toString(), service.base() + QLatin1Char('/') + query.value(3).toString()
                                                 + QStringLiteral("/picture?type=small"));
    }
    EXPECT_EQ(long_, 1);
    EXPECT_EQ(markup, 1);
    EXPECT_EQ(
        SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums WHERE AlbumCover LIKE '%access_token%'")), 0);

    // Friends' names as the service sends them, non-ASCII ones included.
    QStringList sent, stored;
    for (const Fql::Record &r : f.ask(Catalogue::FriendsQuery(kSampleUid), u"user").records)
        sent << r.text(u"uid") + u'|' + r.text(u"name");
    // strUserName is expected to equal strFullName for each friend.
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT strFaceBookID, strFullName, strUserName FROM tblFacebook"
                                          " WHERE IsFriend = 1")));
    while (query.next()) {
        stored << query.value(0).toString() + u'|' + query.value(1).toString();
        EXPECT_EQ(query.value(1), query.value(2));
    }
    sent.sort();
    stored.sort();
    EXPECT_EQ(stored, sent);
    // At least one Greek name must come through to prove non-ASCII survives.
    EXPECT_TRUE(stored.join(u'\n').contains(QStringLiteral("Παπαδοπούλου")));
}

// Whatever sequence of updates, cancels and failures ran, every album and every identity is stored
// once, and a final full update leaves exactly the service's catalogue.
TEST(SyncContent, UniquenessHoldsAfterASequenceOfUpdates)
{
    testenv::Service service;
    ASSERT_TRUE(service.isRunning()) << service.errorText().toStdString();
    SyncFixture f(service);
    const Fql::Answer all = f.ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album");
    const QString ownerA = all.records.constFirst().text(u"owner");
    const QString ownerB = all.records.constLast().text(u"owner");
    // Seeds the rows under ownerA.
    f.seedCatalogue(all.records.constFirst().text(u"aid"), ownerA);

    // Each step clears the events, starts one update, waits for the given number of events and
    // checks that no transaction is open.
    auto run = [&f](const std::function<void()> &start, int events) {
        f.events.clear();
        start();
        EXPECT_TRUE(f.waitForEvents(events));
        EXPECT_EQ(TransactionDepth(), 0);
    };
    run([&] { f.client->GetAlbums(); }, 1);
    run([&] { static_cast<void>(f.client->GetAlbumsForOwnerID(ownerA)); }, 1);
    // Cancels at the first progress value of the next owner update, which ends in two events.
    f.caller.at(QStringLiteral("value:1"), 1, [&f] { f.pressCancelLater(); });
    run([&] { static_cast<void>(f.client->GetAlbumsForOwnerID(ownerB)); }, 2);
    run([&] { static_cast<void>(f.client->GetAlbumsForOwnerID(ownerB)); }, 1);
    // Cancels at the third "value:1", the page step of the full update, which ends in three
    // events.
    f.caller.at(QStringLiteral("value:1"), 3, [&f] { f.pressCancelLater(); });
    run([&] { f.client->GetAlbums(); }, 3);
    // One error answer makes this owner update end with a single event.
    setFqlFault(f, QStringLiteral("kind=error&count=1"));
    run([&] { static_cast<void>(f.client->GetAlbumsForOwnerID(ownerA)); }, 1);
    // The final full update must end with only "Completed".
    run([&] { f.client->GetAlbums(); }, 1);
    EXPECT_EQ(f.events, kCompleted);

    // count(*) minus the distinct count is zero only when no id repeats.
    EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT count(*) - count(DISTINCT AlbumID) FROM tblAlbums")), 0);
    EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT count(*) - count(DISTINCT strFaceBookID) FROM tblFacebook")),
              0);
    EXPECT_EQ(storedAlbumKeys(), albumKeys(all.records));
    // Only the signed-in user's row carries a token.
    EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblFacebook WHERE strAccessToken <> ''")), 1);
}

} // namespace
