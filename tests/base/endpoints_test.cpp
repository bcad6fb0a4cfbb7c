/*
 * Checks Endpoints::load against small INI files written into test folders. A missing file yields
 * the built-in hosts, and keys present in the file override only their own entries. Malformed
 * content is refused with a message naming the file path and the offending key, section or value.
 * Unusual file kinds and oversized files are refused with a short message, and the load must
 * return within a second.
 */
#include "base/endpoints.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Writes the bytes to endpoints.ini in a folder from testenv::makeDir and returns the path. The
// results of open and write are ignored, so any problem shows up only in the load result.
QString writeIni(const QByteArray &text)
{
    const QString path = testenv::makeDir(QStringLiteral("endpoints")) + QStringLiteral("/endpoints.ini");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

TEST(Endpoints, MissingFileGivesTheRealHosts)
{
    // No file exists at this path, yet load must succeed and the three checked fields hold their
    // built-in hosts.
    const Result<Endpoints> loaded = Endpoints::load(testenv::root() + QStringLiteral("/none.ini"));
    ASSERT_TRUE(loaded);
    const Endpoints &e = *loaded;
    EXPECT_EQ(e.web, QStringLiteral("https://www.facebook.com"));
    EXPECT_EQ(e.graph, QStringLiteral("https://graph.facebook.com"));
    EXPECT_EQ(e.fql, QStringLiteral("https://api.facebook.com"));
}

TEST(Endpoints, GivenKeysReplaceOnlyThemselves)
{
    // Only graph and web are given, so fql keeping its default shows that absent keys are left
    // untouched.
    const Result<Endpoints> loaded =
        Endpoints::load(writeIni("[endpoints]\ngraph=http://127.0.0.1:4711\nweb=https://example.org\n"));
    // The error text goes into the failure output so an unexpected refusal can be read directly.
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    const Endpoints &e = *loaded;
    EXPECT_EQ(e.graph, QStringLiteral("http://127.0.0.1:4711"));
    EXPECT_EQ(e.web, QStringLiteral("https://example.org"));
    EXPECT_EQ(e.fql, QStringLiteral("https://api.facebook.com"));
}

TEST(Endpoints, BadFilesAreRefusedNamingKeyAndValue)
{
    // Each row holds a label, the file text and a substring the error must carry: the key, the
    // section name or the bad value, depending on the row.
    const struct
    {
        const char *name;
        QByteArray text;
        QString mustMention;
    } cases[] = {
        {"trailing slash", "[endpoints]\ngraph=http://127.0.0.1:4711/\n", QStringLiteral("http://127.0.0.1:4711/")},
        {"path", "[endpoints]\nfql=https://host/api\n", QStringLiteral("fql")},
        {"no scheme", "[endpoints]\nweb=127.0.0.1:80\n", QStringLiteral("127.0.0.1:80")},
        {"ftp scheme", "[endpoints]\nstatic=ftp://host\n", QStringLiteral("ftp://host")},
        {"user info", "[endpoints]\ngraph=http://evil@host\n", QStringLiteral("graph")},
        {"query", "[endpoints]\ngraph=http://host?x=1\n", QStringLiteral("graph")},
        {"empty value", "[endpoints]\ngraph=\n", QStringLiteral("graph")},
        {"unknown key", "[endpoints]\ngrpah=http://host\n", QStringLiteral("grpah")},
        {"unknown section", "[hosts]\ngraph=http://host\n", QStringLiteral("hosts")},
        {"key outside section", "graph=http://host\n", QStringLiteral("graph")},
    };
    for (const auto &c : cases) {
        const QString path = writeIni(c.text);
        const Result<Endpoints> loaded = Endpoints::load(path);
        const QString error = loaded.error();
        EXPECT_FALSE(loaded) << c.name;
        // Besides the row's own substring, every refusal must name the full path of the file.
        EXPECT_TRUE(error.contains(path)) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(c.mustMention)) << c.name << ": " << error.toStdString();
    }
}

TEST(Endpoints, FilesThatAreNotSmallRegularFilesAreRefusedAtOnce)
{
    // A FIFO would block a plain open for ever; a huge value used to take seconds and fill the message.
    const QString fifo = testenv::makeDir(QStringLiteral("fifo")) + QStringLiteral("/endpoints.ini");
    // Creates a named pipe with mode 0600; the test stops here if it cannot be made.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A megabyte in one host value puts the file far past the 16384-byte limit in the expected
    // message.
    const QString huge = writeIni("[endpoints]\nweb=http://" + QByteArray(1024 * 1024, 'a') + "\n");
    const QString longValue = writeIni("[endpoints]\nweb=http://" + QByteArray(8000, 'b') + "/path\n");
    const struct
    {
        const char *name;
        QString path;
        QString says;
    } cases[] = {
        {"a FIFO", fifo, fifo + QStringLiteral(" is not a regular file")},
        {"a folder", testenv::makeDir(QStringLiteral("folder")), QStringLiteral("is not a regular file")},
        {"a megabyte", huge, QStringLiteral("is larger than 16384 bytes")},
        {"a long bad value", longValue,
         QStringLiteral("\"http://") + QString(73, QLatin1Char('b')) + QStringLiteral("...\"")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        const Result<Endpoints> loaded = Endpoints::load(c.path);
        const QString error = loaded.error();
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
        // Under 400 characters shows that the megabyte and 8000-byte values are not quoted in
        // full.
        EXPECT_LT(error.size(), 400) << "the message quotes values cut short";
        // Under 1000 ms for the FIFO row shows it was refused without waiting on a reader.
        EXPECT_LT(clock.elapsed(), 1000);
    }
}

} // namespace
