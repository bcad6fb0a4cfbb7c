#include "pages/quickpagename.h"

#include <QLocale>

namespace Pages {

QString QuickPageFileName(const QDateTime &now)
{
    // English names whatever the user's locale, so the name is the same everywhere.
    return QStringLiteral("Kivra -") + QLocale::c().toString(now, QStringLiteral("ddMMMyyyy-hhmmssAP"))
           + QStringLiteral(".html");
}

} // namespace Pages
