#pragma once

#include <QDateTime>
#include <QString>

// 1970-01-01 00:00:00 UTC plus `seconds`.
QDateTime UnixTimeToDate(qint64 seconds);
// The local time of that instant, with the daylight-saving state of that date (not of today's).
QDateTime GmtToLocal(const QDateTime &utc);
// "Tue 06 Mar 2012 14:05": day name, day, month name, year, 24-hour time, in local time.
QString FormatUnixTime(qint64 seconds);
