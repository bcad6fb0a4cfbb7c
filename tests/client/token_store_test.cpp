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
    const Result<QString> saved = store.save(kToken);
    ::umask(oldMask);
    ASSERT_TRUE(saved) << qPrintable(saved.error());
    QString marker = *saved;
    EXPECT_EQ(marker, TokenStore::marker(TokenStore::Where::File));
    EXPECT_TRUE(TokenStore::isMarker(marker));
    EXPECT_FALSE(marker.contains(kToken));
    EXPECT_EQ(modeOf(store.filePath()), mode_t(0600));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("access-token")});

    const Result<TokenStore::Loaded> loaded = TokenStore(folder).load(marker);
    ASSERT_TRUE(loaded) << qPrintable(loaded.error());
    EXPECT_EQ(loaded->token, kToken);

    // A second sign-in replaces the token, still 0600.
    const Result<QString> second = store.save(QStringLiteral("second"));
    ASSERT_TRUE(second);
    marker = *second;
    const Result<TokenStore::Loaded> reloaded = store.load(marker);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->token, QStringLiteral("second"));
    EXPECT_EQ(modeOf(store.filePath()), mode_t(0600));

    const Result<void> removed = store.remove();
    ASSERT_TRUE(removed) << qPrintable(removed.error());
    EXPECT_FALSE(QFileInfo::exists(store.filePath()));
    EXPECT_FALSE(store.load(marker));
}

TEST(TokenStoreTest, ValuesThatAreNoMarkerGiveNoToken)
{
    const QString folder = dataFolder();
    TokenStore store(folder);
    ASSERT_TRUE(store.save(kToken));
    for (const QString &value : {QString(), kToken, QStringLiteral("kivra-token:elsewhere")}) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_FALSE(TokenStore::isMarker(value));
        const Result<TokenStore::Loaded> loaded = store.load(value);
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(loaded.error().isEmpty());
    }
    // Without a running service a keyring marker fails at once instead of waiting.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(store.load(TokenStore::marker(TokenStore::Where::SecretService)));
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
    const Result<QString> saved = store.save(kToken);
    ASSERT_TRUE(saved) << qPrintable(saved.error());
    const QString marker = *saved;
    EXPECT_EQ(marker, TokenStore::marker(TokenStore::Where::SecretService));
    EXPECT_FALSE(QFileInfo::exists(store.filePath()));
    EXPECT_FALSE(anyFileContains(testenv::root(), kToken.toUtf8())) << "token in clear on disk";

    const Result<TokenStore::Loaded> loaded = TokenStore(folder).load(marker);
    ASSERT_TRUE(loaded) << qPrintable(loaded.error());
    EXPECT_EQ(loaded->token, kToken);

    // Another data folder has its own entry.
    EXPECT_FALSE(TokenStore(dataFolder()).load(marker));

    const Result<void> removed = store.remove();
    ASSERT_TRUE(removed) << qPrintable(removed.error());
    EXPECT_FALSE(store.load(marker));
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
    QElapsedTimer clock;
    clock.start();
    const Result<QString> saved = store.save(kToken);
    ASSERT_TRUE(saved) << qPrintable(saved.error());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(*saved, TokenStore::marker(TokenStore::Where::File));
    EXPECT_EQ(modeOf(store.filePath()), mode_t(0600));

    clock.restart();
    EXPECT_FALSE(store.load(TokenStore::marker(TokenStore::Where::SecretService)));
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
