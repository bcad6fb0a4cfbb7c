/*
 * Helpers for the token store tests that run keyring cases in isolation. runUnderPrivateBus starts
 * this same test binary again under dbus-run-session with fresh home, data and runtime folders,
 * optionally unlocking gnome-keyring first, and judges the child by its exit code and gtest
 * summary. waitForSecretService polls until the Secret Service name appears, and anyFileContains
 * scans a folder tree for raw bytes.
 */
#include "token_child.h"

#include "client/tokenstore.h"

#include "testenv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

void runUnderPrivateBus(const QString &filter, bool withKeyring, const QString &secret)
{
    // A missing tool skips the calling test, and GTEST_SKIP returns from this void function, so no
    // child starts.
    for (const char *tool : {"dbus-run-session", "gnome-keyring-daemon"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    const QString childRoot = testenv::makeDir(QStringLiteral("child"));
    for (const char *sub : {"home", "data", "runtime"})
        QDir().mkpath(childRoot + QLatin1Char('/') + QLatin1String(sub));
    // The XDG base directory rules want the runtime folder to be owner-only (0700).
    QFile::setPermissions(childRoot + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), childRoot + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), childRoot + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), childRoot + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("KIVRA_TEST_ROOT"), childRoot);
    // Dropping the bus address and display keeps the child off the developer's session bus and
    // leaves it no screen for a dialog.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("DISPLAY"));
    const QString start =
        withKeyring ? QStringLiteral("echo -n pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null; ")
                    : QString();
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Under sh -c the binary path becomes $0 and the filter $1, so the shell neither splits nor
    // re-quotes them. exec replaces sh, so the exit code is the test binary's.
    child.start(QStringLiteral("dbus-run-session"),
                {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                 start + QStringLiteral("exec \"$0\" --gtest_also_run_disabled_tests --gtest_filter=\"$1\""),
                 QCoreApplication::applicationFilePath(), filter});
    ASSERT_TRUE(child.waitForFinished(120000)) << "child did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
    // The summary line is checked so that a filter matching no test or several tests fails too.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << qPrintable(output);
    if (!secret.isEmpty()) {
        EXPECT_FALSE(output.contains(secret)) << "the secret was printed";
    }
}

bool waitForSecretService()
{
    // qWaitFor keeps the event loop turning between checks, for up to 5000 ms.
    return QTest::qWaitFor([] { return TokenStore::secretServiceAvailable(); }, 5000);
}

bool anyFileContains(const QString &folder, const QByteArray &needle, const QStringList &except)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (except.contains(QFileInfo(path).fileName()))
            continue;
        QFile file(path);
        // A file that cannot be opened counts as not holding the needle. Each file is read whole.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}
