// Unicode text files: the exact bytes written, the replacement in one step, and failures that keep
// the old file and say which file and why.
#include "base/unicodetextfile.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

namespace {

// A file that cannot be opened gives a marker instead of empty bytes, so it can never match an
// expected empty content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// ASSERT_TRUE in a void helper only returns from the helper; the calling test goes on.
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
    // The old content of 5000 bytes is longer than the new text, so any leftover tail would show
    // if the file were overwritten in place instead of replaced.
    writeBytes(path, QByteArray(5000, 'o'));

    // "<a>\r\n", e acute, an emoji (a surrogate pair).
    const QString text = QStringLiteral("<a>\r\n") + QChar(0xE9) + QString::fromUtf8("\xF0\x9F\x98\x80");
    const Result<void> written = WriteUnicodeTextFile(path, text);
    ASSERT_TRUE(written) << written.error().toStdString();
    // Eighteen bytes: two for the byte order mark, then two for each of the text's eight UTF-16
    // units, the surrogate pair counting as two units.
    const QByteArray expected("\xFF\xFE<\0a\0>\0\r\0\n\0\xE9\0\x3D\xD8\x00\xDE", 18);
    EXPECT_EQ(readAll(path), expected);
    // Hidden files are listed too, so a temporary file left beside the page would fail this check.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.html")});

    // An empty text still writes the byte order mark and nothing else.
    ASSERT_TRUE(WriteUnicodeTextFile(path, QString()));
    EXPECT_EQ(readAll(path), QByteArray("\xFF\xFE"));
}

TEST(UnicodeTextFile, FolderGoneOrNameTakenByAFolderFailsWithFileAndReason)
{
    const QString dir = testenv::makeDir(QStringLiteral("gone"));
    // The folder "removed" is never made, folderName is a folder where the file should go, and the
    // empty path is a third case in the loop below.
    const QString inGone = dir + QStringLiteral("/removed/page.html");
    const QString folderName = dir + QStringLiteral("/taken.html");
    ASSERT_TRUE(QDir().mkpath(folderName));

    for (const QString &path : {inGone, folderName, QString()}) {
        const Result<void> written = WriteUnicodeTextFile(path, QStringLiteral("text"));
        const QString error = written.error();
        EXPECT_FALSE(written) << path.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        // More than 30 characters beyond the path means a reason follows the name and not just the
        // name alone.
        EXPECT_GT(error.size(), path.size() + 30) << "a reason follows the name: " << error.toStdString();
    }
    // A failed write must neither create the missing folder nor remove the folder that takes the
    // file's name.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/removed")));
    EXPECT_TRUE(QFileInfo(folderName).isDir());
}

TEST(UnicodeTextFile, NoPermissionKeepsTheOldFile)
{
    // The super-user ignores the folder's permission bits, so the write would not fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the super-user";
    const QString dir = testenv::makeDir(QStringLiteral("readonly"));
    const QString path = dir + QStringLiteral("/page.html");
    writeBytes(path, "old page");
    // With write permission gone from the folder, no entry can be made there, not even a temporary
    // file beside the page.
    ASSERT_TRUE(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));

    const Result<void> written = WriteUnicodeTextFile(path, QStringLiteral("new page"));
    const QString error = written.error();
    EXPECT_FALSE(written);
    // Permissions are restored right after the write, so the folder can be cleaned up whatever the
    // checks below find.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("old page"));
}

// The child of the next test, on its small disk: an old page that fits, then one that does not.
// Prints what happened for the parent to check.
TEST(UnicodeTextFileChild, DISABLED_WriteOnASmallDisk)
{
    // The parent test sets this variable to the tmpfs mount point. The test is disabled, so it
    // runs only when the parent starts it with --gtest_also_run_disabled_tests.
    const QString dir = qEnvironmentVariable("KIVRA_SMALL_DISK");
    ASSERT_FALSE(dir.isEmpty());
    const QString path = dir + QStringLiteral("/page.html");
    writeBytes(path, "old page");
    // 200000 characters is 400002 bytes in UTF-16 with the mark, far more than the 64 KiB disk
    // holds after the old page.
    const Result<void> written = WriteUnicodeTextFile(path, QString(200000, QLatin1Char('x')));
    // The parent matches these lines: written as 0 or 1, the error text, the old file's content,
    // and the folder's entries joined by commas.
    std::printf("written=%d\nerror=%s\nold=%s\nfiles=%s\n", int(written.ok()), qPrintable(written.error()),
                readAll(path).constData(), qPrintable(QDir(dir).entryList(QDir::Files | QDir::Hidden).join(u',')));
}

// A real full disk: a 64 KiB tmpfs of its own for a child run of this binary.
TEST(UnicodeTextFile, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    // A non-empty result is the reason a small disk cannot be mounted here, and it becomes the
    // skip message.
    if (const QString why = testenv::smallDiskUnavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString mountPoint = testenv::makeDir(QStringLiteral("disk"));
    testenv::Running child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KIVRA_SMALL_DISK"), mountPoint);
    child.process.setProcessEnvironment(env);
    child.process.setProcessChannelMode(QProcess::MergedChannels);
    // The returned command line has the program to start first; takeFirst splits it off for
    // QProcess::start.
    QStringList args = testenv::onSmallDisk(65536, mountPoint,
                                            {QCoreApplication::applicationFilePath(),
                                             QStringLiteral("--gtest_also_run_disabled_tests"),
                                             QStringLiteral("--gtest_filter=UnicodeTextFileChild.*")});
    child.process.start(args.takeFirst(), args);
    ASSERT_TRUE(child.process.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.process.readAll());
    // Exit code 0 only says the child's own assertions held; the outcome of the write is read from
    // its printed lines.
    ASSERT_EQ(child.process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("written=0\n"))) << output.toStdString();
    // The expected message has the form "<path> could not be written: <system reason>".
    EXPECT_TRUE(output.contains(QStringLiteral("/page.html could not be written: No space left on device")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("old=old page\n"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("files=page.html\n")))
        << output.toStdString() << "no temporary file is left behind";
}

} // namespace
