/*
 * Implements the page escapes. htmlText uses Qt's HTML escaping plus the apostrophe. jsString
 * rewrites, one UTF-16 unit at a time, every character that could end a script literal.
 * fileUrlAttribute percent-encodes a local path as a file address, then applies the attribute
 * escape.
 */
#include "escape.h"

#include <QUrl>

namespace Pages {

QString htmlText(const QString &text)
{
    // toHtmlEscaped leaves the apostrophe alone; single-quoted attributes need it too.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

QString jsString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\'':
            out += QLatin1String("\\'");
            break;
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'<':
            out += QLatin1String("\\x3C");
            break;
        case u'>':
            out += QLatin1String("\\x3E");
            break;
        default:
            if (u < 0x20 || u == 0x2028 || u == 0x2029 || u == 0x7f)
                out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString fileUrlAttribute(const QString &path)
{
    return htmlAttribute(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
}

} // namespace Pages
