#pragma once

#include <QString>

// Service text escaped for where it lands in a generated page. Every generator goes through these;
// none splices raw service text into markup or script.
namespace Pages {

// Element text and double- or single-quoted attribute values: & < > " ' become entities.
QString htmlText(const QString &text);
inline QString htmlAttribute(const QString &text)
{
    return htmlText(text);
}

// The inside of a single- or double-quoted JavaScript string literal (without the quotes):
// backslash, both quotes, line breaks, U+2028/U+2029, "<" and ">" and control characters become
// escapes, so the text can neither end the literal, the script element nor the line.
QString jsString(const QString &text);

// A JavaScript string that sits in an inline event attribute (onclick="...'«here»'"): first a
// script string, then an attribute value, the order the browser undoes them in reverse.
inline QString jsInAttribute(const QString &text)
{
    return htmlAttribute(jsString(text));
}

// A local file as a file:// address for a src or href attribute (percent-encoded, then escaped).
QString fileUrlAttribute(const QString &path);

} // namespace Pages
