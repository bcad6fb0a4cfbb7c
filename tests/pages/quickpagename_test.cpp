// The quick page's time-stamped file name.
#include "pages/quickpagename.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// One expectation: the label only names the case in a failure message, `when` is the moment passed
// in and `name` is the exact file name expected back.
struct NameCase
{
    const char *label;
    QDateTime when;
    const char *name;
};

// The cases cover both ends of the twelve-hour clock. 16:19:38 gives 041938PM, 00:05:09 gives
// 120509AM and 12:00:00 gives 120000PM. Day, month, year and hour are packed with no separators,
// and day and hour are zero-padded to two digits.
TEST(QuickPageName, DayMonthYearAndTheTwelveHourClock)
{
    const NameCase cases[] = {
        {"afternoon", QDateTime(QDate(2012, 1, 6), QTime(16, 19, 38)), "Kivra -06Jan2012-041938PM.html"},
        {"midnight", QDateTime(QDate(2026, 12, 31), QTime(0, 5, 9)), "Kivra -31Dec2026-120509AM.html"},
        {"noon", QDateTime(QDate(2020, 5, 1), QTime(12, 0, 0)), "Kivra -01May2020-120000PM.html"},
        {"morning", QDateTime(QDate(1999, 9, 9), QTime(9, 59, 59)), "Kivra -09Sep1999-095959AM.html"},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(Pages::QuickPageFileName(c.when).toStdString(), c.name) << c.label;
}

TEST(QuickPageName, EnglishWhateverTheUsersLanguage)
{
    // The default locale is saved and restored right after the one call, before any check runs, so
    // later tests never inherit German.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString name = Pages::QuickPageFileName(QDateTime(QDate(2012, 3, 6), QTime(16, 19, 38)));
    QLocale::setDefault(before);
    // With German as the default the result still reads "Mar", so the month abbreviation does not
    // follow the default locale.
    EXPECT_EQ(name.toStdString(), "Kivra -06Mar2012-041938PM.html");
}

} // namespace
