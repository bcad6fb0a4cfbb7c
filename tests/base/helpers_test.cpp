/*
 * Checks small helpers from several base headers against fixed inputs. These cover file existence,
 * copy and delete, folder writability, special folders, file names from URLs, SQL and HTML
 * escaping, colour conversion, time formatting under a pinned time zone, the growing string
 * builder and twip-pixel conversion. Files are written only in folders from testenv::makeDir, and
 * the time test restores the TZ variable and default locale it changes.
 */
#include "base/filehelpers.h"
#include "base/stringbuilder.h"
#include "base/texthelpers.h"
#include "base/timehelpers.h"
#include "base/twips.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Writes the bytes and returns the path; open and write results are ignored.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

TEST(FileHelpers, FileExistsIsTrueOnlyForFiles)
{
    // FileExists is false for a folder with or without a trailing slash, an empty string, a
    // missing path and a name containing NUL. A dot file still counts as a file.
    const QString dir = testenv::makeDir(QStringLiteral("files"));
    const QString file = writeFile(dir + QStringLiteral("/.hidden"), "x");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir));
    EXPECT_FALSE(FileExists(dir + QStringLiteral("/")));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(FileExists(dir + QStringLiteral("/missing")));
    EXPECT_FALSE(FileExists(dir + QStringLiteral("/bad") + QChar(0) + QStringLiteral("name")));
}

TEST(FileHelpers, CopyReplacesAndDeleteRemoves)
{
    const QString dir = testenv::makeDir(QStringLiteral("copy"));
    const QString source = writeFile(dir + QStringLiteral("/a.txt"), "new");
    const QString target = writeFile(dir + QStringLiteral("/b.txt"), "old and longer");
    ASSERT_TRUE(CopyFile(source, target));
    QFile t(target);
    t.open(QIODevice::ReadOnly);
    // The longer old target is replaced entirely by the three source bytes.
    EXPECT_EQ(t.readAll(), "new");
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2); // no temporary left behind

    // A copy from a missing source fails with a non-empty message and leaves the target in place.
    const Result<void> copied = CopyFile(dir + QStringLiteral("/missing"), target);
    EXPECT_FALSE(copied);
    EXPECT_FALSE(copied.error().isEmpty());
    EXPECT_TRUE(FileExists(target)); // the old target survives a failed copy

    // Deleting twice gives true then false, and a folder with nested subfolders goes as a whole.
    EXPECT_TRUE(ShellDelete(target, false));
    EXPECT_FALSE(ShellDelete(target, false)); // missing: false, no fuss
    QDir().mkpath(dir + QStringLiteral("/sub/deeper"));
    EXPECT_TRUE(ShellDelete(dir + QStringLiteral("/sub"), false));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/sub")));
}

TEST(FileHelpers, FolderWritabilityAndSpecialFolders)
{
    const QString dir = testenv::makeDir(QStringLiteral("writable"));
    // IsFolderWritable takes a probe file path. It reports true in an existing folder and leaves
    // no probe file behind, but reports false when the folder is missing.
    EXPECT_TRUE(IsFolderWritable(dir + QStringLiteral("/test.wrt")));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/test.wrt")));
    EXPECT_FALSE(IsFolderWritable(dir + QStringLiteral("/missing/test.wrt")));

    // The common app-data folder follows XDG_DATA_HOME. The desktop folder exists and has no
    // trailing slash, and an unknown id gives an empty string.
    const QString data = GetSpecialFolder(CSIDL_COMMON_APPDATA);
    EXPECT_EQ(data, qEnvironmentVariable("XDG_DATA_HOME"));
    const QString desktop = GetSpecialFolder(CSIDL_DESKTOPDIRECTORY);
    EXPECT_FALSE(desktop.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(desktop).isDir());
    EXPECT_TRUE(QFileInfo(GetSpecialFolder(CSIDL_COMMON_DOCUMENTS)).isDir());
    EXPECT_TRUE(GetSpecialFolder(12345).isEmpty());
}

TEST(FileHelpers, JustFileName)
{
    // The text after the last slash is returned, so a trailing slash yields empty and a string
    // without slashes comes back whole.
    EXPECT_EQ(JustFileName(QStringLiteral("http://host/a/b/photo.jpg")), QStringLiteral("photo.jpg"));
    EXPECT_EQ(JustFileName(QStringLiteral("http://host/a/")), QString());
    EXPECT_EQ(JustFileName(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(TextHelpers, SqlSafe)
{
    // Single quotes are doubled in both modes. With forLike, double quotes are also doubled and
    // each of % _ [ ? # ! - ^ is wrapped in brackets.
    const struct
    {
        const char *in;
        bool forLike;
        const char *out;
    } cases[] = {
        {"O'Brien", false, "O''Brien"},
        {"50%_[x]", false, "50%_[x]"},
        {"50%", true, "50[%]"},
        {"a_b", true, "a[_]b"},
        {"[x]", true, "[[]x]"}, // the closing bracket stays; the new brackets are not bracketed again
        {"?#!-^", true, "[?][#][!][-][^]"},
        {"O'Brien \"Bob\"", true, "O''Brien \"\"Bob\"\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlSafe(QString::fromUtf8(c.in), c.forLike), QString::fromUtf8(c.out)) << c.in;
}

TEST(TextHelpers, HtmlEncodeDecodeRoundTrip)
{
    // Encoding turns spaces into &nbsp; and escapes & < > and both quotes. Decoding must give back
    // every sample, including ones that already look like entities.
    EXPECT_EQ(HtmlEncode(QStringLiteral("a & <b> \"c\" 'd'")),
              QStringLiteral("a&nbsp;&amp;&nbsp;&lt;b&gt;&nbsp;&quot;c&quot;&nbsp;&apos;d&apos;"));
    for (const char *text : {"", "plain", "&nbsp;", "&amp;lt;", "a  b's <x> & \"y\"", "&&;;&apos"}) {
        const QString s = QString::fromUtf8(text);
        EXPECT_EQ(HtmlDecode(HtmlEncode(s)), s) << text;
    }
}

TEST(TextHelpers, ColorToHtml)
{
    // The value is read as 0xBBGGRR and printed as #RRGGBB. So 0x123, which is 0x000123, gives red
    // 23, green 01 and blue 00: #230100.
    EXPECT_EQ(ColorToHtml(0x0000FF), QStringLiteral("#FF0000"));
    EXPECT_EQ(ColorToHtml(0x808080), QStringLiteral("#808080"));
    EXPECT_EQ(ColorToHtml(0xFF0000), QStringLiteral("#0000FF"));
    EXPECT_EQ(ColorToHtml(0x00F2F2F2), QStringLiteral("#F2F2F2"));
    EXPECT_EQ(ColorToHtml(0x123), QStringLiteral("#230100"));
}

// The daylight-saving state of the formatted date counts, not today's.
TEST(TimeHelpers, FormatUnixTimeUsesTheDateOwnOffset)
{
    // The old TZ value is kept for restoring, with null meaning it was unset, and tzset makes the
    // C time functions see the new zone.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Stockholm");
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(FormatUnixTime(1341144000), QStringLiteral("Sun 01 Jul 2012 14:00")); // 12:00 UTC, summer: +2
    EXPECT_EQ(FormatUnixTime(1325419200), QStringLiteral("Sun 01 Jan 2012 13:00")); // 12:00 UTC, winter: +1
    EXPECT_EQ(FormatUnixTime(0), QStringLiteral("Thu 01 Jan 1970 01:00"));
    // UnixTimeToDate gives UTC, and 86400 seconds is exactly one day after the epoch.
    EXPECT_EQ(UnixTimeToDate(86400).toString(Qt::ISODate), QStringLiteral("1970-01-02T00:00:00Z"));
    QLocale::setDefault(QLocale::system());
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST(StringBuilder, GrowsInStepsAndKeepsEverything)
{
    cStringBuilder sb;
    EXPECT_EQ(sb.toString(), QString());
    QString expected;
    for (int i = 0; i < 2000; ++i) {
        const QString piece = QStringLiteral("%1").arg(i % 10).repeated(10);
        sb.Append(piece);
        expected += piece;
    }
    // 2000 appends of 10 characters give 20000 characters, while Length reports 40000, twice that.
    // Capacity 49152 is 3 steps of 16384, the first multiple at or above 40000.
    EXPECT_EQ(sb.toString().size(), 20000);
    EXPECT_EQ(sb.toString(), expected);
    EXPECT_EQ(sb.Length(), 40000);
    EXPECT_EQ(sb.Capacity(), 49152);
    sb.Clear();
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 0);
    // 9000 characters give a length of 18000, which one append rounds up to two steps, 32768.
    sb.Append(QString(9000, QLatin1Char('x'))); // one append larger than a step
    EXPECT_EQ(sb.Capacity(), 32768);
}

TEST(Twips, FifteenToThePixel)
{
    // Fifteen twips make one pixel: 1335/15 = 89 and 4245/15 = 283, and 2 pixels give 30 twips
    // back.
    EXPECT_EQ(TwipsToPixels(15), 1);
    EXPECT_EQ(TwipsToPixels(1335), 89);
    EXPECT_EQ(TwipsToPixels(2235), 149);
    EXPECT_EQ(TwipsToPixels(4245), 283);
    EXPECT_EQ(TwipsToPixels(3465), 231);
    EXPECT_EQ(PixelsToTwips(2), 30);
}

} // namespace
