/*
 * Escapes text for SQL string literals and LIKE patterns, and converts between plain text and HTML
 * entities and between stored colour numbers and HTML colour codes; each function works on a copy
 * through ordered replacements.
 */
#include "texthelpers.h"

QString SqlSafe(const QString &text, bool forLike)
{
    QString s = text;
    if (!forLike)
        return s.replace(QLatin1Char('\''), QLatin1String("''"));
    static const struct {
        const char *from;
        const char *to;
    } steps[] = {
        {"[", "[[]"}, {"%", "[%]"}, {"_", "[_]"}, {"?", "[?]"}, {"'", "''"},
        {"\"", "\"\""}, {"#", "[#]"}, {"!", "[!]"}, {"-", "[-]"}, {"^", "[^]"},
    };
    // "[" goes first, so the brackets that later steps add are not escaped again.
    for (const auto &step : steps)
        s.replace(QLatin1String(step.from), QLatin1String(step.to));
    return s;
}

QString HtmlEncode(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    s.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    s.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return s;
}

QString HtmlDecode(const QString &text)
{
    QString s = text;
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    // "&amp;" goes last, so "&amp;lt;" decodes to "&lt;", not "<".
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

QString ColorToHtml(qint64 colour)
{
    // The low 24 bits are read as blue, green, red: 255 gives "0000FF", returned as "#FF0000".
    const QString bgr = QStringLiteral("%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
    return QLatin1Char('#') + bgr.mid(4, 2) + bgr.mid(2, 2) + bgr.mid(0, 2);
}
