// The event sequences the album browser relies on, for the full and the owner album update, each
// against the local service and a real database file.
#include "sync_fixture.h"

#include "store/transaction.h"

#include "client/catalogue.h"

#include <gtest/gtest.h>

#include "store/connection.h"

#include <QSet>
#include <QSqlQuery>

namespace {

enum class Outcome { FullCommitted, OwnerCommitted, RolledBack };

// One scenario: `arrange` runs after seeding and before the update starts, `events` is the exact
// list of end signals, and `check` adds case-specific expectations.
struct EventCase
{
    const char *name;
    bool ownerUpdate;
    std::function<void(SyncFixture &)> arrange;
    QStringList events;
    Outcome outcome;
    std::function<void(SyncFixture &)> check = nullptr;
};

std::function<void(SyncFixture &)> offlineAtStep(const QString &caption)
{
    return [caption](SyncFixture &f) {
        // The first time the step's caption is shown, the connection is marked as gone, so the
        // checks that follow in that step see no connection.
        f.caller.at(QStringLiteral("caption:") + caption, 1, [&f] { f.connectivity.InternetAvailable = false; });
    };
}

// The reader's first progress value of its `step`-th answer (1 albums, 2 friends, 3 pages).
std::function<void(SyncFixture &)> cancelInStep(int step)
{
    // Arms the cancel on the `step`-th "value:1" line. pressCancelLater defers the cancel until
    // control returns to the event loop.
    return [step](SyncFixture &f) { f.caller.at(QStringLiteral("value:1"), step, [&f] { f.pressCancelLater(); }); };
}

const QString kFriends = QStringLiteral("Retrieving Friends from Facebook...");
const QString kPages = QStringLiteral("Retrieving Pages from Facebook...");
const QStringList kCompleted{QStringLiteral("Completed")};
const QStringList kCancelled{QStringLiteral("Cancelled")};
const QStringList kCancelledTwice{QStringLiteral("Cancelled"), QStringLiteral("Cancelled")};

// One cancel yields two "Cancelled" events here. A cancel during pages still ends with "Completed"
// as well, yet nothing is committed.
const EventCase kCases[] = {
    {"full_succeeds", false, nullptr, kCompleted, Outcome::FullCommitted},
    {"full_no_connection_at_start", false, [](SyncFixture &f) { f.connectivity.InternetAvailable = false; }, kCancelled,
     Outcome::RolledBack},
    {"full_no_connection_before_friends", false, offlineAtStep(kFriends), kCancelled, Outcome::RolledBack},
    {"full_no_connection_before_pages", false, offlineAtStep(kPages), kCancelled, Outcome::RolledBack},
    {"full_empty_album_answer", false, [](SyncFixture &f) { setFqlFault(f, QStringLiteral("kind=empty&count=1")); },
     kCancelled, Outcome::RolledBack},
    {"full_empty_friend_answer", false, faultAtStep(kFriends, QStringLiteral("kind=empty&count=1")), kCancelled,
     Outcome::RolledBack},
    {"full_empty_page_answer", false, faultAtStep(kPages, QStringLiteral("kind=empty&count=1")), kCancelled,
     Outcome::RolledBack},
    {"full_cancel_during_albums", false,
     [](SyncFixture &f) { f.caller.at(QStringLiteral("timer"), 1, [&f] { f.pressCancelLater(); }); }, kCancelledTwice,
     Outcome::RolledBack},
    {"full_cancel_during_friends", false, cancelInStep(2), kCancelledTwice, Outcome::RolledBack,
     [](SyncFixture &f) { EXPECT_EQ(f.caller.count(QStringLiteral("caption:") + kPages), 0) << "no page request"; }},
    {"full_cancel_during_pages",
     false,
     cancelInStep(3),
     {QStringLiteral("Cancelled"), QStringLiteral("Cancelled"), QStringLiteral("Completed")},
     Outcome::RolledBack},
    // Cancel while the album answer is still on its way: the reader notices it before it writes.
    {"full_cancel_while_answer_outstanding", false,
     [](SyncFixture &f) {
         // Holds back one album answer for 700 ms while the cancel arrives on the second progress
         // value.
         setFqlFault(f, QStringLiteral("kind=delay&ms=700&count=1"));
         f.caller.at(QStringLiteral("value:2"), 1, [&f] { f.pressCancelLater(); });
     },
     kCancelledTwice, Outcome::RolledBack},
    {"owner_ends", true, nullptr, kCompleted, Outcome::OwnerCommitted},
    {"owner_cancelled",
     true,
     cancelInStep(1),
     {QStringLiteral("Cancelled"), QStringLiteral("Completed")},
     Outcome::RolledBack},
};

// s_service is one local service shared by all cases, and each case builds its own SyncFixture
// against it.
class SyncEvents : public SharedServiceSuite<::testing::TestWithParam<EventCase>>
{
};

TEST_P(SyncEvents, EndsWithTheEventsAndTheDatabaseOfItsCase)
{
    const EventCase &c = GetParam();
    ASSERT_TRUE(s_service->isRunning()) << s_service->errorText().toStdString();
    SyncFixture f(*s_service);

    // Reference data is read straight from the service; more than 100 albums make the progress and
    // row paths run at length.
    const Fql::Answer all = f.ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album");
    ASSERT_GT(all.records.size(), 100);
    const QString owner = all.records.constFirst().text(u"owner");
    const QString realAid = all.records.constFirst().text(u"aid");
    // Seeds old_1 under owner 42, the real album under owner 43 with a wrong name, and friend 42.
    f.seedCatalogue(realAid, owner);
    // A snapshot for the rolled-back cases, which must leave both tables exactly as seeded.
    const QStringList before = SyncFixture::catalogue();
    if (c.arrange)
        c.arrange(f);

    if (c.ownerUpdate) {
        const Result<void> started = f.client->GetAlbumsForOwnerID(owner);
        ASSERT_TRUE(started) << started.error().toStdString();
    } else {
        f.client->GetAlbums();
    }
    // The exact list is compared afterwards, so an extra or missing event fails even when the wait
    // succeeds.
    EXPECT_TRUE(f.waitForEvents(int(c.events.size())));
    EXPECT_EQ(f.events, c.events);
    // No transaction may stay open, whatever the outcome.
    EXPECT_EQ(TransactionDepth(), 0);

    if (c.check)
        c.check(f);
    switch (c.outcome) {
    case Outcome::RolledBack:
        EXPECT_EQ(SyncFixture::catalogue(), before);
        break;
    case Outcome::FullCommitted: {
        // Only the albums of the user's connections: none of the user's own, none of strangers.
        EXPECT_EQ(storedAlbumKeys(), albumKeys(all.records));
        EXPECT_EQ(SyncFixture::count(
                      QStringLiteral("SELECT count(*) FROM tblAlbums WHERE AlbumOwner = '%1'").arg(kSampleUid)),
                  0);
        // The expected identities are the signed-in user, seeded friend 42, every friend and every
        // page.
        QSet<QString> expected{kSampleUid, QStringLiteral("42")};
        for (const Fql::Record &r : f.ask(Catalogue::FriendsQuery(kSampleUid), u"user").records)
            expected << r.text(u"uid");
        for (const Fql::Record &r : f.ask(Catalogue::PagesQuery(kSampleUid), u"page").records)
            expected << r.text(u"page_id");
        QSet<QString> stored;
        for (const QString &row : SyncFixture::tableRows(QStringLiteral("tblFacebook")))
            stored << row.section(u'|', 0, 0);
        EXPECT_EQ(stored, expected);
        // The sample data has 10 pages that are not friends.
        EXPECT_EQ(SyncFixture::count(
                      QStringLiteral("SELECT count(*) FROM tblFacebook WHERE AccountType = 'page' AND IsFriend = 0")),
                  10);
        break;
    }
    case Outcome::OwnerCommitted: {
        const Fql::Answer mine = f.ask(Catalogue::OwnerAlbumsQuery(owner), u"album");
        // The owner's albums match the service's, including the real album that moved here from
        // seeded owner 43.
        EXPECT_EQ(storedAlbumKeys(QStringLiteral("WHERE AlbumOwner = '%1'").arg(owner)), albumKeys(mine.records));
        // The album stored earlier under another owner was updated in place; the others stay.
        EXPECT_EQ(
            SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums WHERE AlbumID = '%1'").arg(realAid)), 1);
        // Albums of other owners are left untouched: old_1 keeps its seeded values.
        EXPECT_EQ(storedAlbumKeys(QStringLiteral("WHERE AlbumOwner <> '%1'").arg(owner)),
                  QStringList{QStringLiteral("old_1|42|An old album|1")});
        break;
    }
    }
}

// Each case is named after its `name` field.
INSTANTIATE_TEST_SUITE_P(Cases, SyncEvents, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EventCase> &info) { return std::string(info.param.name); });

} // namespace
