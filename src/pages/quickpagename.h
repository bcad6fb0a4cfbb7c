#pragma once

#include <QDateTime>
#include <QString>

namespace Pages {

// The quick page's file name for the local time `now`: "Kivra -" + day, English month abbreviation,
// year, "-", the 12-hour clock's hour, minutes and seconds, "AM" or "PM", + ".html"; 6 January 2012
// at 16:19:38 gives "Kivra -06Jan2012-041938PM.html".
QString QuickPageFileName(const QDateTime &now);

} // namespace Pages
