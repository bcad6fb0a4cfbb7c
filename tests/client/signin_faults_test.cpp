// Sign-in and the stored sign-in under the service's faults: a failure after the dialog is shown,
// logged and ends the program with status 1; only a definite refusal signs the user out; the
// token file is read only when it is a private regular file of this user.
#include "signin_fixture.h"

#include "client/clsfacebook.h"
#include "client/tokenstore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A stall or a cut answer ends in well under a second.
void shortenTimeLimits(SignInFixture &f)
{
    f.state.requestTransferTimeoutMs = 500;
    f.state.requestDeadlineMs = 2000;
}

// Signs the service's sample user in; false when that failed.
bool signInOnce(SignInFixture &f)
{
    ScriptedSignIn allow(ScriptedSignIn::Answer::Allow);
    f.signInWindow = &allow;
    clsFacebook client(f.access, f.windows(), f.browsing);
    const bool ok = client.CreateFacebookAccount();
    f.signInWindow = nullptr;
    return ok;
}

TEST(SignInFaults, AFailureAfterAllowIsShownLoggedAndEndsWithStatusOne)
{
    const struct
    {
        const char *name;
        QString fault;       // a fault rule of the service, or empty
        bool blockTokenFile; // the token file cannot be written
        QString saysWhat;    // part of the message and the log record
    } cases[] = {
        {"the token check stalls", QStringLiteral("kind=stall&path=/me"), false,
         QStringLiteral("The service did not answer in time")},
        {"the token check is cut off", QStringLiteral("kind=close&path=/me"), false,
         QStringLiteral("The service could not be reached")},
        {"the token check fails on the service", QStringLiteral("kind=500&path=/me"), false,
         QStringLiteral("could not be used (HTTP 500)")},
        {"the profile query is refused", QStringLiteral("kind=error&code=4&path=/method/fql.query"), false,
         QStringLiteral("The service refused the profile query (error 4")},
        {"the token cannot be stored", QString(), true, QStringLiteral("access-token.new could not be created")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SignInFixture f;
        ASSERT_TRUE(f.service->isRunning());
        shortenTimeLimits(f);
        if (!c.fault.isEmpty())
            f.control(QStringLiteral("fault"), c.fault);
        if (c.blockTokenFile) { // a folder where the file goes: no write succeeds, not even root's
            ASSERT_TRUE(QDir().mkpath(f.state.DataFolder + QStringLiteral("access-token.new")));
        }
        RecordingMessageBox box;
        f.messageBox = &box;
        ScriptedSignIn allow(ScriptedSignIn::Answer::Allow);
        f.signInWindow = &allow;
        clsFacebook client(f.access, f.windows(), f.browsing);

        EXPECT_FALSE(client.CreateFacebookAccount());
        EXPECT_EQ(f.endCodes, QList<int>{1});
        ASSERT_EQ(box.texts.size(), 1);
        EXPECT_TRUE(box.texts[0].startsWith(QStringLiteral("Kivra could not complete the sign-in")));
        EXPECT_TRUE(box.texts[0].contains(c.saysWhat)) << box.texts[0].toStdString();
        EXPECT_EQ(box.styles, QList<int>{16});
        const QString log = f.errorLog();
        EXPECT_TRUE(log.contains(QStringLiteral("Procedure: CreateFacebookAccount"))) << log.toStdString();
        EXPECT_TRUE(log.contains(c.saysWhat)) << log.toStdString();
        if (!client.AccessToken().isEmpty()) {
            EXPECT_FALSE(log.contains(client.AccessToken()));
            EXPECT_FALSE(box.texts[0].contains(client.AccessToken()));
        }
        EXPECT_TRUE(f.facebookRows().isEmpty());
    }
}

TEST(SignInFaults, OnlyADefiniteRefusalSignsOut)
{
    const struct
    {
        const char *name;
        QString fault;
        bool revoke;
        StoredSignIn verdict;
    } cases[] = {
        {"accepted", QString(), false, StoredSignIn::Accepted},
        {"too many calls (error 4)", QStringLiteral("kind=error&code=4&contains=is_app_user"), false,
         StoredSignIn::Unanswered},
        {"a server error", QStringLiteral("kind=500&contains=is_app_user"), false, StoredSignIn::Unanswered},
        {"a stall", QStringLiteral("kind=stall&contains=is_app_user"), false, StoredSignIn::Unanswered},
        {"not XML", QStringLiteral("kind=notxml&contains=is_app_user"), false, StoredSignIn::Unanswered},
        {"the token refused (error 190)", QStringLiteral("kind=error&code=190&contains=is_app_user"), false,
         StoredSignIn::Refused},
        {"the token revoked at the service", QString(), true, StoredSignIn::Refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SignInFixture f;
        ASSERT_TRUE(f.service->isRunning());
        shortenTimeLimits(f);
        ASSERT_TRUE(signInOnce(f));
        clsFacebook client(f.access, f.windows(), f.browsing);
        if (c.revoke)
            client.Signout(); // withdraws the permissions at the service, and forgets the secret
        if (!c.fault.isEmpty())
            f.control(QStringLiteral("fault"), c.fault);
        EXPECT_EQ(client.CheckStoredSignIn(), c.verdict);
        EXPECT_EQ(client.IsAuthoriseUserExist(), c.verdict == StoredSignIn::Accepted);
    }
}

TEST(SignInFaults, RemovingTheStoredSignInRemovesItsSecret)
{
    SignInFixture f;
    ASSERT_TRUE(f.service->isRunning());
    ASSERT_TRUE(signInOnce(f));
    const QString tokenFile = f.state.DataFolder + QStringLiteral("access-token");
    ASSERT_TRUE(QFile::exists(tokenFile));
    clsFacebook client(f.access, f.windows(), f.browsing);
    const Result<void> removed = client.RemoveStoredSignIn();
    ASSERT_TRUE(removed) << removed.error().toStdString();
    EXPECT_FALSE(QFile::exists(tokenFile));
    EXPECT_TRUE(f.facebookRows().isEmpty());
    EXPECT_EQ(client.CheckStoredSignIn(), StoredSignIn::Missing);
}

TEST(SignInFaults, TheTokenFileIsReadOnlyWhenItIsAPrivateRegularFileOfThisUser)
{
    SignInFixture f;
    ASSERT_TRUE(f.service->isRunning());
    ASSERT_TRUE(signInOnce(f));
    const QString tokenFile = f.state.DataFolder + QStringLiteral("access-token");
    const QByteArray path = QFile::encodeName(tokenFile);

    // Readable by others: used, made private again, and the error log says so.
    ASSERT_EQ(::chmod(path.constData(), 0644), 0);
    {
        clsFacebook client(f.access, f.windows(), f.browsing);
        EXPECT_FALSE(client.AccessToken().isEmpty());
        struct stat status = {};
        ASSERT_EQ(::stat(path.constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_TRUE(f.errorLog().contains(tokenFile + QStringLiteral(" was readable by others (mode 0644)")))
            << f.errorLog().toStdString();
        EXPECT_EQ(client.CheckStoredSignIn(), StoredSignIn::Accepted);
    }

    // A FIFO in its place: refused at once, never waited on; the service then refuses the empty token.
    const QByteArray token = [&] {
        QFile file(tokenFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_TRUE(QFile::remove(tokenFile));
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    {
        clsFacebook client(f.access, f.windows(), f.browsing);
        EXPECT_TRUE(client.AccessToken().isEmpty());
        EXPECT_TRUE(f.errorLog().contains(tokenFile + QStringLiteral(" is not a regular file")))
            << f.errorLog().toStdString();
    }

    // Someone else's file: refused, whatever it holds.
    if (::getuid() != 0)
        GTEST_SKIP() << "handing a file to another user needs root";
    ASSERT_TRUE(QFile::remove(tokenFile));
    {
        QFile file(tokenFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(token);
    }
    ASSERT_EQ(::chmod(path.constData(), 0600), 0);
    ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);
    clsFacebook client(f.access, f.windows(), f.browsing);
    EXPECT_TRUE(client.AccessToken().isEmpty());
    EXPECT_TRUE(f.errorLog().contains(tokenFile + QStringLiteral(" belongs to another user")))
        << f.errorLog().toStdString();
}

} // namespace
