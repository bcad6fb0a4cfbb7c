/*
 * Tests the error-report pieces: the dated log-file name, byte counts written as sizes, and the
 * full report text built from a failure record plus system facts. It also tests ReportError and
 * LogError appending quoted records to a log folder under the fixture's data folder. Clock::setNow
 * pins the date so the log name is predictable, and each test clears it with an empty value
 * afterwards. The fixture's errors and boxes members record what was logged and which message
 * boxes appeared, so file contents are compared against them.
 */
#include "store_fixture.h"

#include "base/clock.h"
#include "base/errorreport.h"
#include "base/systemfacts.h"
#include "testenv.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(ErrorReport, LogFileNameHasNoLeadingZeros)
{
    // Day and month are unpadded and in day-month-year order, so 5 March 2012 gives 5-3-2012.
    EXPECT_EQ(ErrorLogFileName(QDate(2012, 3, 5)), QStringLiteral("Kivra-5-3-2012.err"));
    EXPECT_EQ(ErrorLogFileName(QDate(2024, 12, 31)), QStringLiteral("Kivra-31-12-2024.err"));
}

TEST(ErrorReport, MemorySizes)
{
    // By the table, counts above 999 move to the next unit (divided by 1024) and show three
    // significant digits. For example, 1000/1024 = 0.977 gives 0.98 KB, 10240 gives 10.0 KB, and
    // 999*1024+1 is just over 999 KB, so it becomes 0.98 MB.
    const struct
    {
        quint64 bytes;
        const char *text;
    } cases[] = {
        {0, "0 bytes"},           {999, "999 bytes"},     {1000, "0.98 KB"},           {10 * 1024, "10.0 KB"},
        {100 * 1024, "100 KB"},   {999 * 1024, "999 KB"}, {999 * 1024 + 1, "0.98 MB"}, {2147483648ULL, "2.00 GB"},
        {16ULL << 40, "16.0 TB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatMemorySize(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(ErrorReport, TextHasTheLinesInOrder)
{
    // Setting the C locale as default makes the report's dates match the expected text built with
    // QLocale::c(). The system locale is restored at the end.
    QLocale::setDefault(QLocale::c());
    SystemFacts facts;
    facts.hasOsVersion = true;
    facts.majorVersion = 6;
    facts.minorVersion = 1;
    facts.build = 0;
    facts.cpuName = QStringLiteral("Test CPU");
    facts.totalRam = 2147483648ULL;
    facts.availableRam = 1000;
    const QDateTime now(QDate(2012, 3, 5), QTime(14, 7, 9));
    // The fields are option, module, procedure, error number, description and source, in the order
    // of the report lines. The access_token value must become <hidden> while the rest of the query
    // stays.
    const QString text = BuildErrorReport(
        {QStringLiteral("Mod Main"), QStringLiteral("modGeneric"), QStringLiteral("Main"), 3343,
         QStringLiteral("Bad \"thing\" at http://h/x?access_token=SECRET123&y=1"), QStringLiteral("SQLite")},
        QStringLiteral("/d/log/Kivra-5-3-2012.err"), now, facts);
    // Every line ends in CR LF. %1 is the long date and time after the banner, and %2 is the short
    // date-time on the Time line.
    const QString expected = QStringLiteral("-----------------Error Occured----------------\r\n"
                                            "%1\r\n"
                                            "--------------------------------------------------\r\n"
                                            "User Name: GUEST\r\n"
                                            "Product: Kivra 1.0\r\n"
                                            "Destination File: /d/log/Kivra-5-3-2012.err\r\n"
                                            "--------------------------------------------------\r\n"
                                            "Major Version: 6\r\nMinor Version: 1\r\nBuild: 0\r\n"
                                            "CPU: Test CPU\r\n\r\n"
                                            "Total RAM: 2.00 GB\r\nAvailable RAM: 0.98 KB\r\n\r\n"
                                            "Option: Mod Main\r\nModule: modGeneric\r\nProcedure: Main\r\n"
                                            "Time: %2\r\n"
                                            "Error No: 3343\r\n"
                                            "Description: Bad \"thing\" at http://h/x?access_token=<hidden>&y=1\r\n"
                                            "Source: SQLite\r\n")
                                 .arg(QLocale::c().toString(now.date(), QLocale::LongFormat) + QStringLiteral(", ")
                                          + QLocale::c().toString(now.time(), QLocale::LongFormat),
                                      QLocale::c().toString(now, QLocale::ShortFormat));
    EXPECT_EQ(text, expected);
    // Checks separately that the token value itself appears nowhere in the text.
    EXPECT_FALSE(text.contains(QLatin1String("SECRET123")));

    facts.hasOsVersion = false;
    // With hasOsVersion false the version block is left out, and an empty record and destination
    // still yield a report.
    const QString withoutOs = BuildErrorReport({}, QString(), now, facts);
    EXPECT_FALSE(withoutOs.contains(QLatin1String("Major Version")));
    QLocale::setDefault(QLocale::system());
}

TEST(ErrorReport, SystemFactsAreReadOnLinux)
{
    // Reads facts from the machine running the test, so the checks depend on it reporting nonzero
    // free memory below the total.
    const SystemFacts facts = ReadSystemFacts();
    EXPECT_TRUE(facts.hasOsVersion);
    EXPECT_GT(facts.totalRam, facts.availableRam);
    EXPECT_GT(facts.availableRam, 0u);
    int major = 0, minor = 0, build = 0;
    // 6.1.0-18-amd64 gives 6, 1 and 0, so 6*100+1*10+0 = 610 checks all three at once. A release
    // without leading numbers is refused.
    ASSERT_TRUE(ParseKernelRelease(QStringLiteral("6.1.0-18-amd64"), &major, &minor, &build));
    EXPECT_EQ(major * 100 + minor * 10 + build, 610);
    EXPECT_FALSE(ParseKernelRelease(QStringLiteral("unknown"), &major, &minor, &build));
}

TEST(ReportError, CreatesTheLogFolderOnceAndAppendsRecords)
{
    StoreFixture f;
    Clock::setNow(QDateTime(QDate(2012, 3, 5), QTime(9, 0)));
    // Both reports fall on the pinned day and so go to one file, each wrapped in double quotes and
    // followed by CR LF.
    f.reporter.ReportError(QStringLiteral("Mod Main"), QStringLiteral("modGeneric"), QStringLiteral("Main"), 5,
                           QStringLiteral("first \"quoted\""), QStringLiteral("src"));
    f.reporter.ReportError(QStringLiteral("Mod Main"), QString(), QStringLiteral("CopyFile"), 6,
                           QStringLiteral("second"), QStringLiteral("src"));
    Clock::setNow({});
    ASSERT_EQ(f.errors.reports.size(), 2);
    QFile log(f.state.DataFolder + QStringLiteral("log/Kivra-5-3-2012.err"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString content = QString::fromLocal8Bit(log.readAll());
    EXPECT_EQ(content, QLatin1Char('"') + f.errors.reports[0] + QStringLiteral("\"\r\n\"") + f.errors.reports[1]
                           + QStringLiteral("\"\r\n"));
    EXPECT_EQ(content.count(QStringLiteral("Error Occured")), 2);
    // The inner quotes of the description stay as they are inside the record text.
    EXPECT_TRUE(f.errors.reports[0].contains(QStringLiteral("Description: first \"quoted\"\r\n")));
    // A successful write shows no message box.
    EXPECT_TRUE(f.boxes.shown.isEmpty());
}

TEST(ReportError, AnUnwritableLogFallsBackToAMessageBox)
{
    StoreFixture f;
    Clock::setNow(QDateTime(QDate(2012, 3, 5), QTime(9, 0)));
    // A folder where the log file should be: it cannot be opened for appending, even by root.
    QDir().mkpath(f.state.DataFolder + QStringLiteral("log/Kivra-5-3-2012.err"));
    f.reporter.ReportError(QStringLiteral("Mod Main"), QStringLiteral("modGeneric"), QStringLiteral("Main"), 5,
                           QStringLiteral("lost?"), QStringLiteral("src"));
    Clock::setNow({});
    // Nothing is recorded as logged. Instead one box appears whose text starts with digits, two
    // spaces and a non-space, with style 0 and the fixed title.
    EXPECT_TRUE(f.errors.reports.isEmpty());
    ASSERT_EQ(f.boxes.shown.size(), 1);
    EXPECT_TRUE(f.boxes.shown[0].text.contains(QRegularExpression(QStringLiteral("^\\d+  \\S"))))
        << f.boxes.shown[0].text.toStdString();
    EXPECT_EQ(f.boxes.shown[0].style, 0);
    EXPECT_EQ(f.boxes.shown[0].title, QStringLiteral("Kivra"));
}

TEST(ReportError, ALogThatIsASymbolicLinkIsNotFollowed)
{
    StoreFixture f;
    Clock::setNow(QDateTime(QDate(2012, 3, 5), QTime(9, 0)));
    // The target file holds "untouched" so any write through the link would change it.
    const QString elsewhere = testenv::makeDir(QStringLiteral("elsewhere")) + QStringLiteral("/victim");
    {
        QFile victim(elsewhere);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("untouched");
    }
    ASSERT_TRUE(QDir().mkpath(f.state.DataFolder + QStringLiteral("log")));
    // The symbolic link sits exactly where the dated log file would be created.
    ASSERT_TRUE(QFile::link(elsewhere, f.state.DataFolder + QStringLiteral("log/Kivra-5-3-2012.err")));
    f.reporter.ReportError(QStringLiteral("Mod Main"), QStringLiteral("modGeneric"), QStringLiteral("Main"), 5,
                           QStringLiteral("where does this go?"), QStringLiteral("src"));
    Clock::setNow({});
    QFile victim(elsewhere);
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    // The link's target must keep its content, and the report counts as unwritten.
    EXPECT_EQ(victim.readAll(), QByteArray("untouched"));
    EXPECT_TRUE(f.errors.reports.isEmpty());
    EXPECT_EQ(f.boxes.shown.size(), 1); // the log could not be written: said so, as for any unwritable log
}

// A download folder named with line breaks and terminal escape codes, written into the log through a
// failure's description, procedure and source: each value stays on its own line and no raw control
// character reaches the file, so the record cannot pass for two.
TEST(ReportError, ControlCharactersCannotForgeARecord)
{
    StoreFixture f;
    Clock::setNow(QDateTime(QDate(2012, 3, 5), QTime(9, 0)));
    // The folder name combines CR LF, escape sequences starting with ESC, U+2028, U+0085 and DEL,
    // so every kind of hidden break is tried at once.
    const QString folder =
        QStringLiteral("/home/u/Photos\r\nDescription: FORGED ENTRY\x1b[2K\x1b[31m\u2028\u0085\x7f/");
    ASSERT_TRUE(f.reporter.LogError({QStringLiteral("ctlFriendAlbum"), QStringLiteral("ctlFriendAlbum"),
                                     QStringLiteral("Download\nProcedure: forged"), 75,
                                     QStringLiteral("The folder %1 could not be created.").arg(folder),
                                     QStringLiteral("Kivra\r\n\"\r\n\"-----------------Error Occured")}));
    Clock::setNow({});
    QFile log(f.state.DataFolder + QStringLiteral("log/Kivra-5-3-2012.err"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Each byte must be printable, CR or LF. DEL (0x7f) passes the first check, so it is
        // tested on its own.
        EXPECT_TRUE(byte >= 0x20 || byte == '\r' || byte == '\n') << "raw control byte " << int(byte);
        EXPECT_NE(byte, 0x7f);
    }
    const QString content = QString::fromLocal8Bit(bytes);
    EXPECT_FALSE(content.contains(QChar(0x2028)));
    EXPECT_FALSE(content.contains(QChar(0x85)));
    // A CR without LF, or an LF without CR before it, would be a break taken from the data rather
    // than a record line end.
    EXPECT_FALSE(content.contains(QRegularExpression(QStringLiteral("\r(?!\n)|(?<!\r)\n"))))
        << "a line break that is not a record line's CR LF";
    const QStringList lines = content.split(QStringLiteral("\r\n"));
    // Exactly one header, one Description and one Procedure line show that the injected text did
    // not split into extra lines.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\"?-+Error Occured"))).size(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\"?Description: "))).size(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Procedure: "))).size(), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "Description: The folder /home/u/Photos\\r\\nDescription: FORGED ENTRY\\x1b[2K\\x1b[31m\\u2028\\x85\\x7f/ "
        "could not be created.")))
        << content.toStdString();
}

} // namespace
