// Opening an album: the photo list kept in tblResponse, the viewer made, filled and shown through
// its role, message 602 for an album without photos, against the local service.
#include "network_idle.h"
#include "sync_fixture.h"

#include "base/roles/busyindicator.h"
#include "base/roles/usermessagebox.h"
#include "base/roles/albumviewerhost.h"
#include "client/catalogue.h"
#include "store/connection.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTest>

namespace {

// Records every AlbumViewerHost call as one string in log, so a test can compare the whole call
// sequence with a single EXPECT_EQ.
class RecordingViewer final : public AlbumViewerHost
{
public:
    void closeViewer() override { log << QStringLiteral("close"); }
    void prepareViewer(const AlbumViewerInput &input) override
    {
        // Counts the photo records in the PhotoXML that the loader hands over. The prepare entry
        // therefore shows how many photos reached the viewer, which the tests compare with the
        // album's photo_count.
        const auto photos = Fql::ReadAnswer(input.PhotoXML, u"photo").records.size();
        // The entry has the form "prepare:album|photo|owner|count". An empty PhotoID leaves two
        // bars in a row. AlbumWithPhotosOpensAFreshViewer expects that even though it passed
        // "ignored" as the photo.
        log << QStringLiteral("prepare:%1|%2|%3|%4").arg(input.AlbumID, input.PhotoID, input.OwnerName).arg(photos);
    }
    void setViewerDetails(const QString &albumXml, clsFacebook *client) override
    {
        const auto records = Fql::ReadAnswer(albumXml, u"album").records;
        // An album answer without records logs "details:" with nothing after it, instead of
        // reading the first element of an empty list.
        log << QStringLiteral("details:%1").arg(records.isEmpty() ? QString() : records.constFirst().text(u"name"));
        // Kept so a test can check that the viewer was given the fixture's own client.
        detailsClient = client;
    }
    void showViewer() override { log << QStringLiteral("show"); }
    void warmUpViewer() override { warmLog << QStringLiteral("warm"); }
    void releaseWarmViewer() override { warmLog << QStringLiteral("release"); }

    QStringList log;
    QStringList warmLog; // apart, so the order of the calls above reads the same with or without it
    clsFacebook *detailsClient = nullptr;
};

// Logs shows and closes of the busy indicator in call order. An opened viewer leaves "busy:Busy"
// alone. A load that ends in a message adds "closeBusy" after it.
class RecordingBusy final : public BusyIndicator
{
public:
    void showBusy(const QString &message) override { log << QStringLiteral("busy:") + message; }
    void closeBusy() override { log << QStringLiteral("closeBusy"); }
    QStringList log;
};

class RecordingMessages final : public UserMessageBox
{
public:
    // Logs "flags|title|text" and always answers OK, so a message never holds up the load. Both
    // k602 and the "0||Error " prefix in the failure test use this format.
    MsgAnswer showMessage(const QString &text, MessageStyle style, const QString &title) override
    {
        log << QStringLiteral("%1|%2|%3").arg(style.flags()).arg(title, text);
        return MsgAnswer::OK;
    }
    QStringList log;
};

// The complete logged line for message 602 in RecordingMessages' format: style flags, title and
// text joined by bars.
const QString k602 =
    QStringLiteral("64|Kivra|Unable to retrieve Album. This could be due to reasons like Privacy "
                   "settings, Photos deleted by user, or no Internet connection. Please select another Album.");

class LoadAlbum : public ::testing::Test
{
protected:
    // Starts one local service for the whole suite. A fixture local to this function picks the
    // sample user's first album with photo_count "0" and first album with more than three photos.
    // The isEmpty checks keep only the first match of each kind.
    static void SetUpTestSuite()
    {
        s_service = new testenv::Service();
        SyncFixture f(*s_service);
        for (const Fql::Record &r : f.ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album").records) {
            if (r.text(u"photo_count") == u"0" && s_empty.isEmpty())
                s_empty = r.text(u"aid");
            if (r.text(u"photo_count").toInt() > 3 && s_full.isEmpty()) {
                s_full = r.text(u"aid");
                // The name and count of the full album become parts of the expected viewer entries
                // in later tests.
                s_fullName = r.text(u"name");
                s_fullCount = r.text(u"photo_count").toInt();
            }
        }
    }
    static void TearDownTestSuite()
    {
        delete s_service;
        s_service = nullptr;
    }

    void SetUp() override
    {
        // A service that did not start, or a sample without both kinds of album, stops each test
        // here with the service's error text, instead of causing unclear failures later.
        ASSERT_TRUE(s_service->isRunning()) << s_service->errorText().toStdString();
        ASSERT_FALSE(s_empty.isEmpty());
        ASSERT_FALSE(s_full.isEmpty());
        // Each test gets a new fixture wired to its own recorders. The roles are passed in the
        // order messages, viewer, busy.
        f = std::make_unique<SyncFixture>(*s_service, SyncRoles{&messages, &viewer, &busy});
        // Cleared so that every waitFor on this flag can only be satisfied by the current test's
        // load.
        f->browsing.AlbumViewerReady = false;
    }
    // The recorders are declared after f and are destroyed before it. Resetting f here ends the
    // fixture while the roles it points to still exist.
    void TearDown() override { f.reset(); }

    // All rows of tblResponse read through a static helper, so the check needs no fixture.
    static QStringList responses() { return SyncFixture::tableRows(QStringLiteral("tblResponse")); }
    // Waits for the viewer to be shown or for a message, whichever the case expects.
    bool waitFor(const std::function<bool()> &done) { return QTest::qWaitFor(done, 20000); }

    static testenv::Service *s_service;
    static QString s_empty, s_full, s_fullName;
    static int s_fullCount;
    std::unique_ptr<SyncFixture> f;
    RecordingViewer viewer;
    RecordingBusy busy;
    RecordingMessages messages;
};
testenv::Service *LoadAlbum::s_service = nullptr;
QString LoadAlbum::s_empty, LoadAlbum::s_full, LoadAlbum::s_fullName;
int LoadAlbum::s_fullCount = 0;

// waitForNetworkIdle, not a fixed delay, proves that no request was still pending before the logs
// and tblResponse are checked.
TEST_F(LoadAlbum, EmptyAlbumIdentifierDoesNothing)
{
    f->client->LoadAlbum(QString(), QStringLiteral("p"), QStringLiteral("Ada"));
    ASSERT_TRUE(waitForNetworkIdle());
    EXPECT_TRUE(busy.log.isEmpty());
    EXPECT_TRUE(viewer.log.isEmpty());
    EXPECT_TRUE(messages.log.isEmpty());
    EXPECT_TRUE(responses().isEmpty());
}

TEST_F(LoadAlbum, AlbumWithPhotosOpensAFreshViewer)
{
    // A stale row goes in first. The single row left at the end must be the new photo list, so the
    // load replaces earlier answers instead of adding to them.
    SyncFixture::exec(QStringLiteral("INSERT INTO tblResponse (strResponseText) VALUES ('an older answer')"));
    // A pending switch is what puts "close" at the head of the viewer's calls. The flag is
    // expected to be cleared by the end.
    f->browsing.AlbumSwitchPending = true;
    f->client->LoadAlbum(s_full, QStringLiteral("ignored"), QStringLiteral("Zoë D'Angelo"));
    ASSERT_TRUE(waitFor([&] { return f->browsing.AlbumViewerReady; }));
    EXPECT_EQ(viewer.log, (QStringList{QStringLiteral("close"),
                                       QStringLiteral("prepare:%1||Zoë D'Angelo|%2").arg(s_full).arg(s_fullCount),
                                       QStringLiteral("details:") + s_fullName, QStringLiteral("show")}));
    EXPECT_EQ(viewer.detailsClient, f->client.get());
    // The viewer could get ready while the photo list was on its way, and took what it made.
    EXPECT_EQ(viewer.warmLog, QStringList{QStringLiteral("warm")});
    EXPECT_EQ(f->events, QStringList{QStringLiteral("LoadComplete")});
    EXPECT_FALSE(f->browsing.AlbumSwitchPending);
    EXPECT_EQ(busy.log, QStringList{QStringLiteral("busy:Busy")});
    EXPECT_TRUE(messages.log.isEmpty());
    const QStringList kept = responses();
    ASSERT_EQ(kept.size(), 1);
    // The kept row parses to exactly as many photo records as the album's photo_count.
    EXPECT_EQ(Fql::ReadAnswer(kept.constFirst(), u"photo").records.size(), s_fullCount);
}

TEST_F(LoadAlbum, AlbumWithoutPhotosShowsMessage602)
{
    // Each case opens the empty album for a different caller. callerCalls is what the fixture's
    // caller should log. viewerCalls holds "close" only when a switch was pending. "FRMMAIN" shows
    // that the caller's name is matched without regard to case.
    struct Case
    {
        const char *name;
        QString callerName;
        bool switchPending;
        QStringList callerCalls;
        QStringList viewerCalls;
    } cases[] = {
        {"main_window",
         QStringLiteral("frmMain"),
         false,
         {QStringLiteral("controls:1"), QStringLiteral("enabled:1")},
         {}},
        {"main_window_any_case",
         QStringLiteral("FRMMAIN"),
         false,
         {QStringLiteral("controls:1"), QStringLiteral("enabled:1")},
         {}},
        {"album_browser", QStringLiteral("ctlFriendAlbum"), false, {}, {}},
        {"viewer_switching", QStringLiteral("frmMain"), true, {}, {QStringLiteral("close")}},
    };
    // Every log and flag is reset per case so that nothing leaks from one case into the next.
    // BrowserBusy is set to true so that the check on it can tell whether the load cleared it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f->caller.log.clear();
        f->caller.name = c.callerName;
        f->browsing.AlbumSwitchPending = c.switchPending;
        f->browsing.BrowserBusy = true;
        f->browsing.AlbumViewerReady = false;
        viewer.log.clear();
        viewer.warmLog.clear();
        busy.log.clear();
        messages.log.clear();

        f->client->LoadAlbum(s_empty, QString(), QStringLiteral("Ada"));
        // AlbumViewerReady is set even though no viewer opens, so it marks the end of the load in
        // both outcomes.
        ASSERT_TRUE(waitFor([&] { return f->browsing.AlbumViewerReady; }));
        EXPECT_EQ(messages.log, QStringList{k602});
        EXPECT_EQ(busy.log, (QStringList{QStringLiteral("busy:Busy"), QStringLiteral("closeBusy")}));
        EXPECT_EQ(f->caller.log, c.callerCalls);
        // For the main-window callers, which receive calls, BrowserBusy ends false. For the others
        // it stays true.
        EXPECT_EQ(f->browsing.BrowserBusy, c.callerCalls.isEmpty());
        EXPECT_EQ(viewer.log, c.viewerCalls);
        // Nothing will take a viewer made ready for this album.
        EXPECT_EQ(viewer.warmLog, (QStringList{QStringLiteral("warm"), QStringLiteral("release")}));
        EXPECT_FALSE(f->browsing.AlbumSwitchPending);
        EXPECT_TRUE(f->events.isEmpty());
    }
}

// A failed or unusable photo list reads as an album without photos.
TEST_F(LoadAlbum, FaultsOfThePhotoListEndInMessage602)
{
    // Each string is passed to setFqlFault as the service's fault setting for the photo-list
    // query.
    const char *faults[] = {"kind=empty",
                            "kind=500",
                            "kind=notxml",
                            "kind=error&code=190",
                            "kind=truncate",
                            "kind=stall",
                            "kind=dropfield&field=pid"};
    for (const char *fault : faults) {
        SCOPED_TRACE(fault);
        // Removes the previous case's fault on the service before the next one is set, so each
        // load meets exactly one fault.
        serviceControl(*s_service, "DELETE", QStringLiteral("fault"));
        setFqlFault(*f, QString::fromLatin1(fault));
        f->browsing.AlbumViewerReady = false;
        messages.log.clear();
        viewer.log.clear();
        f->client->LoadAlbum(s_full, QString(), QStringLiteral("Ada"));
        const bool ended = waitFor([&] { return f->browsing.AlbumViewerReady; });
        if (QByteArray(fault).startsWith("kind=dropfield")) {
            // Photo records without a pid are still photos: the viewer opens.
            EXPECT_TRUE(ended);
            EXPECT_TRUE(messages.log.isEmpty());
            // value(3) gives an empty string when the log has fewer than four entries, so a short
            // log fails here instead of crashing.
            EXPECT_EQ(viewer.log.value(3), QStringLiteral("show"));
            continue;
        }
        EXPECT_TRUE(ended);
        EXPECT_EQ(messages.log, QStringList{k602});
        EXPECT_TRUE(viewer.log.isEmpty());
        // Even a faulty answer leaves exactly one row in tblResponse.
        EXPECT_EQ(responses().size(), 1);
    }
}

TEST_F(LoadAlbum, FiftyMegabytePhotoListOpensTheViewer)
{
    // A padded answer this large must still be parsed down to the album's real photo count, as the
    // prepare entry checks.
    setFqlFault(*f, QStringLiteral("kind=pad&bytes=50000000&count=1"));
    f->client->LoadAlbum(s_full, QString(), QStringLiteral("Ada"));
    ASSERT_TRUE(waitFor([&] { return f->browsing.AlbumViewerReady; }));
    EXPECT_EQ(viewer.log.value(1), QStringLiteral("prepare:%1||Ada|%2").arg(s_full).arg(s_fullCount));
    EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT length(strResponseText) > 50000000 FROM tblResponse")), 1);
}

TEST_F(LoadAlbum, OnlyTheSecondOfTwoQuickOpeningsOpensAViewer)
{
    // Both answers come late, within the transfer timeout.
    f->state.requestTransferTimeoutMs = 5000;
    // Both answers are delayed 1500 ms, which is under the 5000 ms transfer timeout. Neither
    // request times out, and the second load starts before the first is answered.
    setFqlFault(*f, QStringLiteral("kind=delay&ms=1500&count=2"));
    // The empty album goes first: had its answer been handled, messages.log would hold k602.
    f->client->LoadAlbum(s_empty, QString(), QStringLiteral("first"));
    f->client->LoadAlbum(s_full, QString(), QStringLiteral("second"));
    ASSERT_TRUE(waitFor([&] { return f->browsing.AlbumViewerReady; }));
    // The first opening's request has ended as well: its answer would have been handled by now.
    ASSERT_TRUE(waitForNetworkIdle());
    EXPECT_TRUE(messages.log.isEmpty()) << "the first album's answer was delivered: "
                                        << messages.log.join(u'\n').toStdString()
                                        << " viewer: " << viewer.log.join(u'\n').toStdString();
    // Exactly one prepare: the superseded load never reached the viewer.
    EXPECT_EQ(viewer.log.filter(QStringLiteral("prepare:")).size(), 1);
    EXPECT_EQ(viewer.log.value(1), QStringLiteral("prepare:%1||second|%2").arg(s_full).arg(s_fullCount));
}

TEST_F(LoadAlbum, FailureWhileHandlingThePhotoListShowsTheErrorBox)
{
    // Without tblResponse, handling the answer fails. The expected error box has flags 0, an empty
    // title and text naming the procedure.
    SyncFixture::exec(QStringLiteral("DROP TABLE tblResponse"));
    f->client->LoadAlbum(s_full, QString(), QStringLiteral("Ada"));
    ASSERT_TRUE(waitFor([&] { return !messages.log.isEmpty(); }));
    // Waiting for idle before checking the size means a second box would have been counted as
    // well.
    ASSERT_TRUE(waitForNetworkIdle());
    ASSERT_EQ(messages.log.size(), 1);
    EXPECT_TRUE(messages.log.constFirst().startsWith(QStringLiteral("0||Error ")))
        << messages.log.constFirst().toStdString();
    EXPECT_TRUE(
        messages.log.constFirst().endsWith(QStringLiteral(") in procedure LoadAlbumXML of Class Module clsFacebook")));
    EXPECT_TRUE(viewer.log.isEmpty());
    // Unlike the 602 path, this failure leaves AlbumViewerReady unset.
    EXPECT_FALSE(f->browsing.AlbumViewerReady);
}

} // namespace
