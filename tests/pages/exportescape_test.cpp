// The export page's appending escapes give exactly what the general escapes, composed, give: on
// plain text, every special character alone and in runs, line breaks of each kind, non-ASCII.
#include "pages/escape.h"
#include "pages/exportescape.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace Pages;

// Turns each CR LF pair into LF first, and only then each remaining lone CR, so "\r\n\r" becomes
// "\n\n" and not three breaks. The caption expectations call this so that every kind of line break
// collapses to LF before LF is mapped.
QString lineFeeds(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

TEST(ExportEscape, AppendsWhatTheComposedEscapesGive)
{
    QStringList samples = {
        QString(),
        QStringLiteral("plain text 123"),
        QStringLiteral("He said \"hi\" & 'bye' <!-- </script> \\ / end\\"),
        QStringLiteral("\r\n\r\r\n\n\nx\r"),
        QStringLiteral("http://h/a?b=1&c='2'#frag"),
        QStringLiteral("tab\there, nul") + QChar(0) + QStringLiteral(" del") + QChar(0x7f) + QChar(0x2028)
            + QChar(0x2029),
        QStringLiteral("K") + QChar(0xF6) + QStringLiteral("ln ") + QString::fromUtf8("\xF0\x9F\x98\x80")
            + QStringLiteral(" &amp;"),
    };
    // Adds every ASCII code point from 0 to 0x7F, both alone and between "a" and "b". Each control
    // and special character is then checked at the edges of the text and in the middle of a run.
    for (char16_t c = 0; c < 0x80; ++c)
        samples << QString(QChar(c)) << QStringLiteral("a") + QChar(c) + QStringLiteral("b");

    // Starts from a buffer that is not empty, and mid(7) drops the seven characters of "prefix|".
    // An append that cleared the buffer before writing would lose the first seven characters of
    // its own output and fail the comparison.
    const auto appended = [](void (*append)(QString &, QStringView), const QString &text) {
        QString out = QStringLiteral("prefix|");
        append(out, text);
        return out.mid(7);
    };
    for (const QString &s : samples) {
        // The failure message names the sample percent-encoded from UTF-8, so NUL, control
        // characters and non-ASCII text print legibly.
        const std::string name = s.toUtf8().toPercentEncoding().toStdString();
        EXPECT_EQ(appended(ExportEscape::appendAttribute, s), htmlAttribute(s)) << name;
        EXPECT_EQ(appended(ExportEscape::appendCaptionAttribute, s),
                  htmlAttribute(lineFeeds(s)).replace(QLatin1Char('\n'), QStringLiteral("&#10;")))
            << name;
        EXPECT_EQ(appended(ExportEscape::appendCaptionText, s),
                  htmlText(lineFeeds(s)).replace(QLatin1Char('\n'), QStringLiteral("<br/>")))
            << name;
        EXPECT_EQ(appended(ExportEscape::appendJsInAttribute, s), jsInAttribute(s)) << name;
        // The JavaScript string escape runs first, then the three characters that matter inside an
        // attribute. '&' is replaced before the other two so the '&' of the "&apos;" and "&quot;"
        // it adds is not escaped a second time.
        EXPECT_EQ(appended(ExportEscape::appendShareArgument, s),
                  jsString(s)
                      .replace(QLatin1Char('&'), QStringLiteral("&amp;"))
                      .replace(QLatin1Char('\''), QStringLiteral("&apos;"))
                      .replace(QLatin1Char('"'), QStringLiteral("&quot;")))
            << name;
        // Attribute escaping comes first, then the JavaScript string escape, then each '/' becomes
        // "\/".
        EXPECT_EQ(appended(ExportEscape::appendScriptAddress, s),
                  jsString(htmlAttribute(s)).replace(QLatin1Char('/'), QStringLiteral("\\/")))
            << name;
    }
}

} // namespace
