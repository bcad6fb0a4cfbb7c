// Owner names and pictures, the members that store nothing, existing rows kept as they are, and
// an update whose caller window is missing or goes away.
#include "network_idle.h"
#include "sync_fixture.h"

#include "store/transaction.h"

#include "client/catalogue.h"
#include "store/connection.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

class SyncProfiles : public SharedServiceSuite<>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_service->isRunning()) << s_service->errorText().toStdString();
        f = std::make_unique<SyncFixture>(*s_service);
    }
    std::unique_ptr<SyncFixture> f;
};

TEST_F(SyncProfiles, NamesAndPicturesOfOwners)
{
    SyncFixture::exec(
        QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName, strUserName, AccountType, IsFriend)"
                       " VALUES ('77', 'Full', 'Zoë ''Z'' D''Angelo', 'user', 1)"));
    EXPECT_EQ(f->client->GetFBAccountName(QStringLiteral("77"), false), QStringLiteral("Zoë 'Z' D'Angelo"));
    EXPECT_EQ(f->client->GetFBAccountName(QStringLiteral("78"), false), QString());
    EXPECT_EQ(f->client->GetFBAccountName(QStringLiteral("78"), true), QString());
    EXPECT_EQ(f->client->GetFBAccountName(QStringLiteral("' OR ''='"), true), QString());
    EXPECT_FALSE(f->client->GetFBProfileByUIDSaveToDB(QStringLiteral("77"), true, QStringLiteral("a"),
                                                      QStringLiteral("b"), true));

    f->state.endpoints.graph = QStringLiteral("https://graph.example:8443");
    EXPECT_EQ(f->client->GetFBAccountPhotoURL(QStringLiteral("77")),
              QStringLiteral("http://graph.example:8443/77/picture"));
    EXPECT_EQ(f->client->GetAuthFBOnlineImgURL(),
              QStringLiteral("http://graph.example:8443/") + kSampleUid + QStringLiteral("/picture"));

    const QStringList before = SyncFixture::tableRows(QStringLiteral("tblFacebook"));
    EXPECT_FALSE(f->client->UpdateFBActor(QStringLiteral("77")));
    EXPECT_FALSE(f->client->UpdateFBActor(QStringLiteral("no such id")));
    EXPECT_EQ(SyncFixture::tableRows(QStringLiteral("tblFacebook")), before);
}

// A friend or page stored earlier keeps its row as it was, and the signed-in user keeps the token.
TEST_F(SyncProfiles, ExistingRowsAreNotRewritten)
{
    const Fql::Answer friends = f->ask(Catalogue::FriendsQuery(kSampleUid), u"user");
    ASSERT_FALSE(friends.records.isEmpty());
    const QString uid = friends.records.constFirst().text(u"uid");
    SyncFixture::exec(
        QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName, strUserName, AccountType, IsFriend)"
                       " VALUES ('%1', 'Earlier Name', 'Earlier Name', 'page', 0)")
            .arg(uid));
    f->client->GetAlbums();
    ASSERT_TRUE(f->waitForEvents(1));
    ASSERT_EQ(f->events, QStringList{QStringLiteral("Completed")});
    EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblFacebook WHERE strFaceBookID = '%1'"
                                                " AND strUserName = 'Earlier Name' AND AccountType = 'page'")
                                     .arg(uid)),
              1);
    EXPECT_EQ(
        SyncFixture::count(
            QStringLiteral("SELECT count(*) FROM tblFacebook WHERE strAccessToken = '%1'").arg(s_service->token())),
        1);
}

TEST_F(SyncProfiles, WithoutACallerWindowNothingStarts)
{
    f->client->objCallerForm(nullptr);
    const QStringList before = SyncFixture::catalogue();
    f->client->GetAlbums();
    ASSERT_TRUE(waitForNetworkIdle());
    EXPECT_TRUE(f->events.isEmpty());
    EXPECT_EQ(TransactionDepth(), 0);
    EXPECT_EQ(SyncFixture::catalogue(), before);
}

// The caller window closing during an update: the update goes on without progress and ends.
TEST_F(SyncProfiles, CallerWindowGoingAwayMidUpdate)
{
    auto *window = new FakeCallerWindow;
    f->client->objCallerForm(window);
    window->at(QStringLiteral("caption:Retrieving Friends from Facebook..."), 1, [window] { delete window; });
    f->client->GetAlbums();
    ASSERT_TRUE(f->waitForEvents(1));
    EXPECT_EQ(f->events, QStringList{QStringLiteral("Completed")});
    EXPECT_EQ(TransactionDepth(), 0);
    EXPECT_GT(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums")), 100);
    EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblFacebook WHERE AccountType = 'page'")), 10);
}

// The window's events run at the first album and then about once a frame, not once per album:
// with a page engine on screen each run costs milliseconds.
TEST_F(SyncProfiles, WindowEventsRunOnATimeBudgetNotPerAlbum)
{
    f->client->GetAlbums();
    ASSERT_TRUE(f->waitForEvents(1));
    ASSERT_EQ(f->events, QStringList{QStringLiteral("Completed")});
    const int albums = SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums"));
    ASSERT_GT(albums, 100);
    const int runs = f->caller.count(QStringLiteral("timer"));
    EXPECT_GE(runs, 1);
    EXPECT_LT(runs, albums / 2);
}

} // namespace
