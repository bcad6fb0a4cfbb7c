// The access token's store: the 0600 file without a Secret Service, and a real gnome-keyring under a
// private D-Bus session. The keyring cases run in a child copy of this binary started under
// dbus-run-session, so they never touch the developer's own keyring.
#include "client/tokenstore.h"

#include "token_child.h"

#include "testenv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>

namespace {

const QString kToken = QStringLiteral("AAAD-test-token-%2F\u00e9-0123456789");

QString dataFolder()
{
    return testenv::makeDir(QStringLiteral("data")) + QLatin1Char('/');
}

mode_t modeOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

} // namespace

TEST(TokenStoreTest, FileFallbackIsPrivateFromTheStartAndRoundTrips)
{
    ASSERT_FALSE(TokenStore::secretServiceAvailable()) << "isolated.sh leaves no session bus";
    const QString folder = dataFolder();
    TokenStore store(folder);
    // Even with a permissive umask the file must be born 0600.
    const mode_t oldMask = ::umask(0);
    QString marker, error;
    const bool saved = store.save(kToken, &marker, &error);
    ::umask(oldMask);
    ASSERT_TRUE(saved) << qPrintable(error);
    EXPECT_EQ(marker, TokenStore::marker(TokenStore::Where::File));
    EXPECT_TRUE(TokenStore::isMarker(marker));
    EXPECT_FALSE(marker.contains(kToken));
    EXPECT_EQ(modeOf(store.filePath()), mode_t(0600));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("access-token")});

    QString token;
    ASSERT_TRUE(TokenStore(folder).load(marker, &token, &error)) << qPrintable(error);
    EXPECT_EQ(token, kToken);

    // A second sign-in replaces the token, still 0600.
    ASSERT_TRUE(store.save(QStringLiteral("second"), &marker, &error));
    ASSERT_TRUE(store.load(marker, &token, &error));
    EXPECT_EQ(token, QStringLiteral("second"));
    EXPECT_EQ(modeOf(store.filePath()), mode_t(0600));

    ASSERT_TRUE(store.remove(&error)) << qPrintable(error);
    EXPECT_FALSE(QFileInfo::exists(store.filePath()));
    token.clear();
    EXPECT_FALSE(store.load(marker, &token, &error));
    EXPECT_TRUE(token.isEmpty());
}

TEST(TokenStoreTest, ValuesThatAreNoMarkerGiveNoToken)
{
    const QString folder = dataFolder();
    TokenStore store(folder);
    QString marker, error, token;
    ASSERT_TRUE(store.save(kToken, &marker, &error));
    for (const QString &value : {QString(), kToken, QStringLiteral("kivra-token:elsewhere")}) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_FALSE(TokenStore::isMarker(value));
        EXPECT_FALSE(store.load(value, &token, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(token.isEmpty());
    }
    // Without a running service a keyring marker fails at once instead of waiting.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(store.load(TokenStore::marker(TokenStore::Where::SecretService), &token, &error));
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(TokenStoreTest, RealSecretServiceKeepsTheTokenOutOfFiles)
{
    runUnderPrivateBus(QStringLiteral("TokenStoreKeyring.DISABLED_*"), true, kToken);
}

TEST(TokenStoreTest, SilentSecretServiceTimesOutToTheFile)
{
    runUnderPrivateBus(QStringLiteral("TokenStoreSilent.DISABLED_*"), false, kToken);
}

// ---- run by the cases above, each under its own bus ----

TEST(TokenStoreKeyring, DISABLED_SaveLoadRemove)
{
    ASSERT_TRUE(waitForSecretService()) << "gnome-keyring did not register org.freedesktop.secrets";
    const QString folder = dataFolder();
    TokenStore store(folder);
    QString marker, error, token;
    ASSERT_TRUE(store.save(kToken, &marker, &error)) << qPrintable(error);
    EXPECT_EQ(marker, TokenStore::marker(TokenStore::Where::SecretService));
    EXPECT_FALSE(QFileInfo::exists(store.filePath()));
    EXPECT_FALSE(anyFileContains(testenv::root(), kToken.toUtf8())) << "token in clear on disk";

    ASSERT_TRUE(TokenStore(folder).load(marker, &token, &error)) << qPrintable(error);
    EXPECT_EQ(token, kToken);

    // Another data folder has its own entry.
    QString otherToken;
    EXPECT_FALSE(TokenStore(dataFolder()).load(marker, &otherToken, &error));

    ASSERT_TRUE(store.remove(&error)) << qPrintable(error);
    token.clear();
    EXPECT_FALSE(store.load(marker, &token, &error));
    EXPECT_TRUE(token.isEmpty());
}

TEST(TokenStoreSilent, DISABLED_JobTimesOutAndTheFileTakesOver)
{
    // A process owns org.freedesktop.secrets but never answers: the hang a locked or broken
    // keyring daemon causes.
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=TokenStoreHolder.DISABLED_HoldName")});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_TRUE(waitForSecretService());

    const QString folder = dataFolder();
    TokenStore store(folder, 500);
    QString marker, error;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(store.save(kToken, &marker, &error)) << qPrintable(error);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(marker, TokenStore::marker(TokenStore::Where::File));
    EXPECT_EQ(modeOf(store.filePath()), mode_t(0600));

    QString token;
    clock.restart();
    EXPECT_FALSE(store.load(TokenStore::marker(TokenStore::Where::SecretService), &token, &error));
    EXPECT_LT(clock.elapsed(), 5000);

    // The abandoned jobs end once their peer goes; that must not crash.
    holder.kill();
    holder.waitForFinished(5000);
    const QDeadlineTimer settle(1500);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST(TokenStoreHolder, DISABLED_HoldName)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().registerService(QStringLiteral("org.freedesktop.secrets")));
    printf("holding\n");
    fflush(stdout);
    QThread::sleep(60); // never processes the calls it receives
}
