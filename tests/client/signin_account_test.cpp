// clsFacebook's account side against the local service and a real SQLite file: creation, the
// sign-in, the token check, the stored profile, the stored sign-in and sign-out. No Secret Service
// runs here (isolated.sh), so the token goes to the 0600 file.
#include "signin_fixture.h"
#include "token_child.h"

#include "client/clsfacebook.h"
#include "client/signinaddress.h"
#include "client/tokenstore.h"
#include "store/connection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSignalSpy>

namespace {

// The marker a stored row carries when its token is kept in the file.
const QString kFileMarker = TokenStore::marker(TokenStore::Where::File);

// Reads the token file in the data folder; a file that is missing or cannot be opened gives an
// empty string.
QString fileToken(const AppState &state)
{
    QFile file(state.DataFolder + QStringLiteral("access-token"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The uid the service's sample user has.
QString sampleUid(SignInFixture &f)
{
    // Signs in through a separate client on the given fixture, so another fixture can learn the
    // sample uid before it holds any row.
    ScriptedSignIn allow(ScriptedSignIn::Answer::Allow);
    f.signInWindow = &allow;
    clsFacebook probe(f.access, f.windows(), f.browsing);
    QSignalSpy status(&probe, &clsFacebook::StatusChange);
    EXPECT_TRUE(probe.CreateFacebookAccount());
    return probe.userId();
}

} // namespace

TEST(SignInAccount, ApplicationIdAndStoredUserAtCreation)
{
    SignInFixture f;
    ASSERT_TRUE(f.service->isRunning()) << f.service->errorText().toStdString();
    {
        clsFacebook client(f.access, f.windows(), f.browsing);
        EXPECT_EQ(client.applicationId(), QString::fromLatin1(kBuiltInApplicationId));
        EXPECT_TRUE(client.AccessToken().isEmpty());
        EXPECT_TRUE(client.GetAuthFBUserInfoFromDB().isEmpty());
        EXPECT_FALSE(client.IsAuthoriseUserExist());
    }
    QFile auth(f.state.ResourcesFolder + QStringLiteral("auth.txt"));
    ASSERT_TRUE(auth.open(QIODevice::WriteOnly));
    // Only the text before the tab is taken as the application id, 777000111222333.
    auth.write("777000111222333\tnotes after the tab");
    auth.close();
    clsFacebook client(f.access, f.windows(), f.browsing);
    EXPECT_EQ(client.applicationId(), QStringLiteral("777000111222333"));
}

TEST(SignInAccount, CreationFailuresAreShownAndLeaveTheRestUndone)
{
    // Creation is broken in two ways: auth.txt is made a directory so it cannot be read, or the
    // tblFacebook table is dropped.
    for (const bool brokenAuthFile : {true, false}) {
        SCOPED_TRACE(brokenAuthFile ? "auth.txt cannot be read" : "tblFacebook is missing");
        SignInFixture f;
        RecordingMessageBox box;
        f.messageBox = &box;
        if (brokenAuthFile) {
            ASSERT_TRUE(QDir().mkpath(f.state.ResourcesFolder + QStringLiteral("auth.txt")));
        } else {
            QSqlQuery drop(AppDatabase());
            ASSERT_TRUE(drop.exec(QStringLiteral("DROP TABLE tblFacebook")));
        }
        clsFacebook client(f.access, f.windows(), f.browsing);
        // Each way shows exactly one message with this error wording and style 0, and leaves the
        // user id empty.
        ASSERT_EQ(box.texts.size(), 1);
        EXPECT_TRUE(box.texts.at(0).startsWith(QStringLiteral("Error ")));
        EXPECT_TRUE(
            box.texts.at(0).endsWith(QStringLiteral(") in procedure Class_Initialize of Class Module clsFacebook")))
            << box.texts.at(0).toStdString();
        EXPECT_EQ(box.styles.at(0), 0);
        EXPECT_TRUE(client.userId().isEmpty());
    }
}

TEST(SignInAccount, AllowStoresTheUserWithTheTokenOutOfTheDatabase)
{
    SignInFixture f;
    ASSERT_TRUE(f.service->isRunning());
    RecordingMessageBox box;
    f.messageBox = &box;
    ScriptedSignIn allow(ScriptedSignIn::Answer::Allow);
    f.signInWindow = &allow;

    clsFacebook client(f.access, f.windows(), f.browsing);
    QSignalSpy status(&client, &clsFacebook::StatusChange);
    ASSERT_TRUE(client.CreateFacebookAccount());
    // programEnds counts the requests to end the program; a successful sign-in makes none.
    EXPECT_EQ(f.programEnds, 0);
    EXPECT_EQ(allow.shown, 1);
    EXPECT_EQ(allow.dialogStatus, 200) << "the service refused the dialog address";
    EXPECT_TRUE(allow.alreadyShown);
    EXPECT_EQ(allow.successAddress, f.service->base() + QStringLiteral("/connect/login_success.html"));
    EXPECT_EQ(allow.failedAddress, f.service->base() + QStringLiteral("/login_failure.html"));
    // The first two status texts are the communicating message and then the token-check message.
    ASSERT_GE(status.count(), 2);
    EXPECT_EQ(status.at(0).at(0).toString(), QStringLiteral("Please wait- Communicating with Facebook..."));
    EXPECT_EQ(status.at(1).at(0).toString(), QStringLiteral("Please wait- Checking your Token with Facebook..."));
    EXPECT_TRUE(box.texts.isEmpty());

    const QString uid = client.userId();
    const QString token = client.AccessToken();
    ASSERT_FALSE(uid.isEmpty());
    ASSERT_FALSE(token.isEmpty());
    EXPECT_FALSE(allow.resultAddress.isEmpty());

    // One row: the user, marked by the marker; the token itself only in the 0600 file.
    const QStringList rows = f.facebookRows();
    // A row is the uid, the name, "user", 0 and the file marker, joined by pipes.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.at(0).startsWith(uid + QLatin1Char('|')));
    EXPECT_TRUE(rows.at(0).endsWith(QStringLiteral("|user|0|") + kFileMarker)) << rows.at(0).toStdString();
    EXPECT_EQ(fileToken(f.state), token);
    // Searches every file in the data folder except access-token for the token's bytes.
    EXPECT_FALSE(anyFileContains(f.state.DataFolder, token.toUtf8(), {QStringLiteral("access-token")}))
        << "the token is stored in clear outside its file";
    EXPECT_TRUE(f.profileValue(uid, QStringLiteral("ProfileHTML")).contains(QStringLiteral("<user>")));
    // The stored profile keeps the user XML but never the token.
    EXPECT_FALSE(f.profileValue(uid, QStringLiteral("ProfileHTML")).contains(token));
    EXPECT_FALSE(f.profileValue(uid, QStringLiteral("ImgURLOnline")).isEmpty());
    EXPECT_EQ(f.profileValue(uid, QStringLiteral("strFullName")), f.profileValue(uid, QStringLiteral("strUserName")));

    // The next start finds the user and the service still accepts the token.
    clsFacebook next(f.access, f.windows(), f.browsing);
    EXPECT_EQ(next.AccessToken(), token);
    EXPECT_EQ(next.userId(), uid);
    EXPECT_FALSE(next.GetAuthFBUserInfoFromDB().isEmpty());
    EXPECT_TRUE(next.IsAuthoriseUserExist());
}

TEST(SignInAccount, FailedSignInsEndTheProgramWithoutARow)
{
    const struct
    {
        const char *name;
        ScriptedSignIn::Answer answer;
        QStringList serviceArgs;
    } cases[] = {
        {"cancel back to the success address", ScriptedSignIn::Answer::Cancel, {}},
        {"cancel to the failure address", ScriptedSignIn::Answer::Cancel, {QStringLiteral("--cancel-to-failure")}},
        {"window closed on the dialog", ScriptedSignIn::Answer::CloseWindow, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own fixture and service, started with that case's arguments.
        SignInFixture f(c.serviceArgs);
        ASSERT_TRUE(f.service->isRunning());
        ScriptedSignIn window(c.answer);
        f.signInWindow = &window;
        clsFacebook client(f.access, f.windows(), f.browsing);
        // Each failed sign-in returns false, ends the program once, and leaves no token, no row
        // and no token file.
        EXPECT_FALSE(client.CreateFacebookAccount());
        EXPECT_EQ(f.programEnds, 1);
        EXPECT_TRUE(client.AccessToken().isEmpty());
        EXPECT_TRUE(f.facebookRows().isEmpty());
        EXPECT_FALSE(QFile::exists(f.state.DataFolder + QStringLiteral("access-token")));
    }
}

TEST(SignInAccount, TokenTheServiceRefusesEndsTheProgram)
{
    SignInFixture f;
    ASSERT_TRUE(f.service->isRunning());
    // The window already ran in this run: its address is used again, the window is not shown.
    ScriptedSignIn window(ScriptedSignIn::Answer::Allow);
    // With alreadyShown set, the client reuses resultAddress and does not show the window; the
    // service refuses the token in that address.
    window.alreadyShown = true;
    window.resultAddress =
        f.service->base() + QStringLiteral("/connect/login_success.html#access_token=NOTVALID&expires_in=0");
    f.signInWindow = &window;
    clsFacebook client(f.access, f.windows(), f.browsing);
    EXPECT_FALSE(client.CreateFacebookAccount());
    EXPECT_EQ(window.shown, 0);
    EXPECT_EQ(f.programEnds, 1);
    EXPECT_TRUE(f.facebookRows().isEmpty());
}

TEST(SignInAccount, NoSignInWindowIsACommunicationFailure)
{
    SignInFixture f;
    RecordingMessageBox box;
    f.messageBox = &box;
    // The fixture has no sign-in window here, so creation fails with the message below at style 16
    // and ends the program.
    clsFacebook client(f.access, f.windows(), f.browsing);
    EXPECT_FALSE(client.CreateFacebookAccount());
    EXPECT_EQ(box.texts, QStringList{QStringLiteral("Cannot communicate with Facebook.")});
    EXPECT_EQ(box.styles, QList<int>{16});
    EXPECT_EQ(f.programEnds, 1);
}

TEST(SignInAccount, ExistingRowOfTheUserGetsTheTokenAndKeepsItsName)
{
    SignInFixture first;
    ASSERT_TRUE(first.service->isRunning());
    // The first fixture only supplies the uid; the second starts with a row for that uid under
    // another name.
    const QString uid = sampleUid(first);
    ASSERT_FALSE(uid.isEmpty());

    SignInFixture f;
    f.addFriendRow(uid, QStringLiteral("Stored Earlier"));
    ScriptedSignIn allow(ScriptedSignIn::Answer::Allow);
    f.signInWindow = &allow;
    clsFacebook client(f.access, f.windows(), f.browsing);
    ASSERT_TRUE(client.CreateFacebookAccount());
    EXPECT_EQ(client.userId(), uid);
    // The existing row keeps "Stored Earlier", gets 1 in the fourth field instead of the 0 a new
    // user gets, and gains the file marker; no second row is added.
    EXPECT_EQ(f.facebookRows(), QStringList{uid + QStringLiteral("|Stored Earlier|user|1|") + kFileMarker});
    // So the next start finds the signed-in user.
    clsFacebook next(f.access, f.windows(), f.browsing);
    EXPECT_TRUE(next.IsAuthoriseUserExist());
}

TEST(SignInAccount, EmptySquarePictureStoresTheSilhouette)
{
    // The profile answer comes without pic_square: read as empty.
    SignInFixture f({QStringLiteral("--fault"), QStringLiteral("dropfield,path=/method/fql.query,field=pic_square")});
    ASSERT_TRUE(f.service->isRunning());
    ScriptedSignIn allow(ScriptedSignIn::Answer::Allow);
    f.signInWindow = &allow;
    clsFacebook client(f.access, f.windows(), f.browsing);
    ASSERT_TRUE(client.CreateFacebookAccount());
    // The stored picture address is built on the service's own port.
    EXPECT_EQ(
        f.profileValue(client.userId(), QStringLiteral("ImgURLOnline")),
        QStringLiteral("http://127.0.0.1:%1/rsrc.php/z5HB7/hash/ecyu2wwn.gif").arg(QUrl(f.service->base()).port()));
}

TEST(SignInAccount, IsAppUserFollowsTheServicesAnswer)
{
    SignInFixture f;
    ASSERT_TRUE(f.service->isRunning());
    ScriptedSignIn allow(ScriptedSignIn::Answer::Allow);
    f.signInWindow = &allow;
    clsFacebook client(f.access, f.windows(), f.browsing);
    ASSERT_TRUE(client.CreateFacebookAccount());
    EXPECT_TRUE(client.IsAppUser());

    // An error_response is a refusal; the next, normal answer is accepted again.
    f.control(QStringLiteral("fault"), QStringLiteral("kind=error&code=190&path=/method/fql.query&count=1"));
    EXPECT_FALSE(client.IsAppUser());
    EXPECT_TRUE(client.IsAppUser());
    // A transfer that fails counts as not accepted (Qt sends a GET again once on a closed
    // connection, so the service closes a few in a row).
    f.control(QStringLiteral("fault"), QStringLiteral("kind=close&path=/method/fql.query&count=3"));
    EXPECT_FALSE(client.IsAppUser());
}

TEST(SignInAccount, SignoutWithdrawsThePermissionsAndForgetsTheToken)
{
    SignInFixture f;
    ASSERT_TRUE(f.service->isRunning());
    ScriptedSignIn allow(ScriptedSignIn::Answer::Allow);
    f.signInWindow = &allow;
    clsFacebook client(f.access, f.windows(), f.browsing);
    ASSERT_TRUE(client.CreateFacebookAccount());

    // Without a connection nothing is sent: the token stays valid at the service.
    f.connectivity.InternetAvailable = false;
    // Offline, Signout removes the token file but sends nothing, so the service still accepts the
    // token.
    client.Signout();
    EXPECT_TRUE(client.IsAppUser());
    EXPECT_FALSE(QFile::exists(f.state.DataFolder + QStringLiteral("access-token")));

    f.connectivity.InternetAvailable = true;
    // Online, Signout withdraws the permissions, and IsAppUser then fails.
    client.Signout();
    EXPECT_FALSE(client.IsAppUser()) << "the service still accepts the token after sign-out";
    // The row's marker now points at nothing: the next start signs in again.
    clsFacebook next(f.access, f.windows(), f.browsing);
    EXPECT_TRUE(next.AccessToken().isEmpty());
    EXPECT_FALSE(next.IsAuthoriseUserExist());
}

TEST(SignInAccount, WithASecretServiceTheTokenLeavesNoTraceOnDisk)
{
    // Reruns the disabled keyring case below under a private bus; gtest's DISABLED_ prefix keeps
    // it from running on its own.
    runUnderPrivateBus(QStringLiteral("SignInAccountKeyring.DISABLED_*"), true, QString());
}

// Run by the case above under a private bus with gnome-keyring.
TEST(SignInAccountKeyring, DISABLED_AllowKeepsTheTokenInTheKeyring)
{
    ASSERT_TRUE(waitForSecretService());
    SignInFixture f;
    ASSERT_TRUE(f.service->isRunning());
    ScriptedSignIn allow(ScriptedSignIn::Answer::Allow);
    f.signInWindow = &allow;
    clsFacebook client(f.access, f.windows(), f.browsing);
    ASSERT_TRUE(client.CreateFacebookAccount());
    const QString token = client.AccessToken();
    const QString marker = TokenStore::marker(TokenStore::Where::SecretService);
    // section(..., 4) takes the fifth pipe-separated field, the marker.
    EXPECT_EQ(f.facebookRows().value(0).section(QLatin1Char('|'), 4), marker);
    EXPECT_FALSE(QFile::exists(f.state.DataFolder + QStringLiteral("access-token")));
    // Database, its journal, the keyring's own files: the token is nowhere in clear.
    EXPECT_FALSE(anyFileContains(testenv::root(), token.toUtf8()));

    clsFacebook next(f.access, f.windows(), f.browsing);
    EXPECT_EQ(next.AccessToken(), token);
    EXPECT_TRUE(next.IsAuthoriseUserExist());

    next.Signout();
    clsFacebook after(f.access, f.windows(), f.browsing);
    EXPECT_TRUE(after.AccessToken().isEmpty());
}

// A sign-in asked again in the middle of a run shows the dialog again (it shows once otherwise),
// keeps and stores the new token, and never ends the program: a cancelled one keeps the old token.
TEST(SignInAccount, SigningInAgainMidRunShowsTheDialogAgainAndNeverEndsTheProgram)
{
    SignInFixture f;
    ASSERT_TRUE(f.service->isRunning()) << f.service->errorText().toStdString();
    ScriptedSignIn window(ScriptedSignIn::Answer::Allow);
    f.signInWindow = &window;
    clsFacebook client(f.access, f.windows(), f.browsing);
    ASSERT_TRUE(client.CreateFacebookAccount());
    const QString first = client.AccessToken();
    const QString user = client.userId();

    // The Result holds SignedIn or Cancelled; a failure would carry an error text.
    const Result<SignInAgain> again = client.SignInAgainMidRun();
    ASSERT_TRUE(again) << again.error().toStdString();
    EXPECT_EQ(*again, SignInAgain::SignedIn);
    // The window is shown twice: once at creation and once again now.
    EXPECT_EQ(window.shown, 2);
    const QString second = client.AccessToken();
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    EXPECT_EQ(client.userId(), user);
    // The new token replaces the one in the file, and the user stays the same.
    EXPECT_EQ(fileToken(f.state), second);

    window.setAnswer(ScriptedSignIn::Answer::Cancel);
    const Result<SignInAgain> cancelled = client.SignInAgainMidRun();
    ASSERT_TRUE(cancelled) << cancelled.error().toStdString(); // a cancel is no failure
    EXPECT_EQ(*cancelled, SignInAgain::Cancelled);
    // A cancelled sign-in still shows the window, keeps the second token and does not end the
    // program.
    EXPECT_EQ(window.shown, 3);
    EXPECT_EQ(client.AccessToken(), second);
    EXPECT_EQ(f.programEnds, 0);
}
