/*
 * Text escaping helpers for SQL literals and HTML, plus a colour converter, each done as ordered
 * plain replacements.
 */
#include "texthelpers.h"

#include <iterator>

QString SqlSafe(const QString &text, bool forLike)
{
    QString s = text;
    if (!forLike)
        return s.replace(QLatin1Char('\''), QLatin1String("''"));
    static const struct
    {
        const char *from;
        const char *to;
    } steps[] = {
        {"[", "[[]"},   {"%", "[%]"}, {"_", "[_]"}, {"?", "[?]"}, {"'", "''"},
        {"\"", "\"\""}, {"#", "[#]"}, {"!", "[!]"}, {"-", "[-]"}, {"^", "[^]"},
    };
    // Bracketing "[" first matters: the "[" added by later steps must not be bracketed again.
    for (const auto &step : steps)
        s.replace(QLatin1String(step.from), QLatin1String(step.to));
    return s;
}

namespace {
// Character and entity, in encoding order; decoding undoes them in reverse, "&amp;" last.
constexpr struct
{
    char plain;
    const char *entity;
} kHtmlEntities[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {' ', "&nbsp;"}, {'"', "&quot;"}, {'\'', "&apos;"},
};
} // namespace

QString HtmlEncode(const QString &text)
{
    QString s = text;
    for (const auto &e : kHtmlEntities)
        s.replace(QLatin1Char(e.plain), QLatin1String(e.entity));
    return s;
}

QString HtmlDecode(const QString &text)
{
    QString s = text;
    // Decoding "&amp;" last keeps "&amp;lt;" as the text "&lt;" rather than turning it into "<".
    for (auto e = std::rbegin(kHtmlEntities); e != std::rend(kHtmlEntities); ++e)
        s.replace(QLatin1String(e->entity), QString(QLatin1Char(e->plain)));
    return s;
}

QString ColorToHtml(qint64 colour)
{
    const QString bgr = QStringLiteral("%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
    // The hex is read in BGR order and its pairs are reversed. 0x0000FF gives "0000FF" and then
    // "#FF0000".
    return QLatin1Char('#') + bgr.mid(4, 2) + bgr.mid(2, 2) + bgr.mid(0, 2);
}
