/*
 * Works out the export page's header and footer and the default file for sharing. StartingSettings
 * and Remember copy the same nine fields in opposite directions, so a field added to one belongs
 * in the other. DefaultSharePath builds a desktop file name from the local time, in 12-hour form.
 */
#include "headerfooterrules.h"

#include "viewer/publishingstate.h"

#include <QDir>

namespace HeaderFooterRules {

std::optional<QString> LimitPaneText(const QString &text)
{
    // Returns nothing when the text fits. Length is judged on the trimmed text but the cut is made
    // on the untrimmed text, so surrounding spaces can pass the check and still be kept.
    if (text.trimmed().size() <= MaxPaneLength)
        return std::nullopt;
    return text.left(MaxPaneLength);
}

QString StripParagraphs(QString html)
{
    // Only the exact upper-case tags are removed; "<p>" or "<P class=...>" stay.
    html.remove(QStringLiteral("<P>"));
    html.remove(QStringLiteral("</P>"));
    return html;
}

Pages::ExportHeaderFooter StartingSettings(const RememberedHeaderFooter &remembered, const QString &albumTitle,
                                           const QString &productSite, const QString &headerAlign)
{
    Pages::ExportHeaderFooter settings = Pages::DefaultExportHeaderFooter(albumTitle, productSite);
    // Remembered values replace the defaults only when Remember is set; alignment is never taken
    // from them.
    if (remembered.Remember) {
        settings.headerFont1 = remembered.strHeaderFont1;
        settings.headerFont2 = remembered.strHeaderFont2;
        settings.headerBackColor = remembered.lngHeaderBackColor;
        settings.headerForeColor = remembered.lngHeaderForeColor;
        settings.footerBackColor = remembered.lngFooterBackColor;
        settings.footerForeColor = remembered.lngFooterForeColor;
        settings.headerLine1 = remembered.StrHeaderLine1;
        settings.headerLine2 = remembered.StrHeaderLine2;
        settings.footerText = remembered.StrFooterText;
    }
    if (!headerAlign.isEmpty())
        settings.headerAlign = headerAlign;
    // The footer is always centred, and an empty headerAlign keeps the default header alignment.
    settings.footerAlign = QStringLiteral("Center");
    return settings;
}

void Remember(RememberedHeaderFooter &remembered, const Pages::ExportHeaderFooter &settings)
{
    // Setting Remember makes the next StartingSettings use these values.
    remembered.Remember = true;
    remembered.strHeaderFont1 = settings.headerFont1;
    remembered.strHeaderFont2 = settings.headerFont2;
    remembered.StrHeaderLine1 = settings.headerLine1;
    remembered.StrHeaderLine2 = settings.headerLine2;
    remembered.lngHeaderBackColor = settings.headerBackColor;
    remembered.lngHeaderForeColor = settings.headerForeColor;
    remembered.lngFooterBackColor = settings.footerBackColor;
    remembered.lngFooterForeColor = settings.footerForeColor;
    remembered.StrFooterText = settings.footerText;
}

QString DefaultSharePath(const QString &desktopFolder, const QDateTime &now)
{
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = now.date();
    const QTime time = now.time();
    // Hour 0 gives 12 AM, and hour 13 gives 01 PM.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    // Day, month abbreviation, four-digit year, then a 12-hour time; for example 14:07:09 gives
    // "-020709PM".
    const QString stamp = QStringLiteral("%1%2%3-%4%5%6%7")
                              .arg(date.day(), 2, 10, QLatin1Char('0'))
                              .arg(QString::fromLatin1(kMonths[date.month() - 1]))
                              .arg(date.year(), 4, 10, QLatin1Char('0'))
                              .arg(hour12, 2, 10, QLatin1Char('0'))
                              .arg(time.minute(), 2, 10, QLatin1Char('0'))
                              .arg(time.second(), 2, 10, QLatin1Char('0'))
                              .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    // Separators are made forward and a trailing slash is added, so "D:\Share" becomes
    // "D:/Share/".
    QString folder = QDir::fromNativeSeparators(desktopFolder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("Kivra -") + stamp + QStringLiteral(".html");
}

} // namespace HeaderFooterRules
