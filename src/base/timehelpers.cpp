/*
 * Converts Unix seconds to UTC, then to local time, then formats the result with the current
 * locale's day and month names.
 */
#include "timehelpers.h"

#include <QLocale>

QDateTime UnixTimeToDate(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

QDateTime GmtToLocal(const QDateTime &utc)
{
    return utc.toLocalTime();
}

QString FormatUnixTime(qint64 seconds)
{
    return QLocale().toString(GmtToLocal(UnixTimeToDate(seconds)), QStringLiteral("ddd dd MMM yyyy HH:mm"));
}
