// Unicode text files: the exact bytes written, the replacement in one step, and failures that keep
// the old file and say which file and why.
#include "base/unicodetextfile.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(UnicodeTextFile, WritesLittleEndianWithByteOrderMarkAndReplacesTheOldFile)
{
    const QString dir = testenv::makeDir(QStringLiteral("utf16"));
    const QString path = dir + QStringLiteral("/page.html");
    writeBytes(path, QByteArray(5000, 'o'));

    // "<a>\r\n", e acute, an emoji (a surrogate pair).
    const QString text = QStringLiteral("<a>\r\n") + QChar(0xE9) + QString::fromUtf8("\xF0\x9F\x98\x80");
    QString error;
    ASSERT_TRUE(WriteUnicodeTextFile(path, text, &error)) << error.toStdString();
    const QByteArray expected("\xFF\xFE<\0a\0>\0\r\0\n\0\xE9\0\x3D\xD8\x00\xDE", 18);
    EXPECT_EQ(readAll(path), expected);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.html")});

    ASSERT_TRUE(WriteUnicodeTextFile(path, QString()));
    EXPECT_EQ(readAll(path), QByteArray("\xFF\xFE"));
}

TEST(UnicodeTextFile, FolderGoneOrNameTakenByAFolderFailsWithFileAndReason)
{
    const QString dir = testenv::makeDir(QStringLiteral("gone"));
    const QString inGone = dir + QStringLiteral("/removed/page.html");
    const QString folderName = dir + QStringLiteral("/taken.html");
    ASSERT_TRUE(QDir().mkpath(folderName));

    for (const QString &path : {inGone, folderName, QString()}) {
        QString error;
        EXPECT_FALSE(WriteUnicodeTextFile(path, QStringLiteral("text"), &error)) << path.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_GT(error.size(), path.size() + 30) << "a reason follows the name: " << error.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/removed")));
    EXPECT_TRUE(QFileInfo(folderName).isDir());
}

TEST(UnicodeTextFile, NoPermissionKeepsTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the super-user";
    const QString dir = testenv::makeDir(QStringLiteral("readonly"));
    const QString path = dir + QStringLiteral("/page.html");
    writeBytes(path, "old page");
    ASSERT_TRUE(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));

    QString error;
    EXPECT_FALSE(WriteUnicodeTextFile(path, QStringLiteral("new page"), &error));
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("old page"));
}

// A full disk, made for this process alone by a file size limit (binds the super-user too).
TEST(UnicodeTextFile, WriteCutShortKeepsTheOldFile)
{
    const QString dir = testenv::makeDir(QStringLiteral("full"));
    const QString path = dir + QStringLiteral("/page.html");
    writeBytes(path, "old page");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = WriteUnicodeTextFile(path, QString(100000, QLatin1Char('x')), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("old page"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.html")})
        << "no temporary file is left behind";
}

} // namespace
