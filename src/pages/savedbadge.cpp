/*
 * Builds the "n of m saved" text and wraps it, escaped, in a small span under a gallery caption. A
 * saved count of zero or below gives no text and no badge.
 */
#include "savedbadge.h"

#include "escape.h"

namespace Pages {

QString SavedBadgeText(int saved, qint64 total)
{
    if (saved <= 0)
        return {};
    return QStringLiteral("%1 of %2 saved").arg(saved).arg(qMax<qint64>(total, saved));
}

QString GallerySavedBadge(int saved, qint64 total)
{
    const QString text = SavedBadgeText(saved, total);
    if (text.isEmpty())
        return {};
    return QLatin1String("<br/><span class=\"SavedBadge\" style=\"font-size:smaller; color:#3b5998;\">")
           + htmlText(text) + QLatin1String("</span>");
}

} // namespace Pages
