/*
 * One templated scanner, append, serves all six escapes. Each public function picks a Mode, and
 * replacement decides for that mode at compile time which character becomes which text. The
 * scanner copies runs of untouched characters in one piece and appends an escape in each gap. It
 * writes into the caller's string instead of returning a new one.
 */
#include "exportescape.h"

namespace Pages::ExportEscape {

namespace {

enum class Mode { CaptionAttribute, CaptionText, Attribute, JsInAttribute, ShareArgument, ScriptAddress };

void appendUnicodeEscape(QString &out, char16_t c)
{
    static const char digits[] = "0123456789abcdef";
    const char text[] = {'\\',          'u', digits[(c >> 12) & 15], digits[(c >> 8) & 15], digits[(c >> 4) & 15],
                         digits[c & 15]};
    out += QLatin1String(text, sizeof text);
}

bool isScriptControl(char16_t c)
{
    return c < 0x20 || c == 0x7f || c == 0x2028 || c == 0x2029;
}

template <Mode mode>
constexpr bool isScript()
{
    return mode == Mode::JsInAttribute || mode == Mode::ShareArgument || mode == Mode::ScriptAddress;
}

// What stands for `c`; a null text for a character that goes in as it is. Line breaks of a caption
// and script control characters are handled by the caller.
template <Mode mode>
QLatin1String replacement(char16_t c)
{
    constexpr bool script = isScript<mode>();
    // ScriptAddress is a script mode but not a string escape. Its quotes and angle brackets get
    // plain entities, because the attribute escape comes first and jsString leaves those entities
    // alone.
    constexpr bool inScriptString = script && mode != Mode::ScriptAddress;
    switch (c) {
    case u'&':
        return QLatin1String("&amp;");
    case u'<':
        return inScriptString ? QLatin1String("\\x3C") : QLatin1String("&lt;");
    case u'>':
        return inScriptString ? QLatin1String("\\x3E") : QLatin1String("&gt;");
    case u'"':
        // In a script string a quote becomes backslash plus entity. The browser turns \&quot; back
        // into \" inside the attribute, and the script then reads that as a quote.
        return inScriptString ? QLatin1String("\\&quot;") : QLatin1String("&quot;");
    case u'\'':
        // The share argument's apostrophe uses the named entity, so it becomes \&apos; instead of
        // \&#39;.
        if constexpr (mode == Mode::ShareArgument)
            return QLatin1String("\\&apos;");
        return inScriptString ? QLatin1String("\\&#39;") : QLatin1String("&#39;");
    case u'\\':
        return script ? QLatin1String("\\\\") : QLatin1String();
    case u'/':
        return mode == Mode::ScriptAddress ? QLatin1String("\\/") : QLatin1String();
    case u'\r':
        return script ? QLatin1String("\\r") : QLatin1String();
    case u'\n':
        return script ? QLatin1String("\\n") : QLatin1String();
    default:
        return QLatin1String();
    }
}

template <Mode mode>
void append(QString &out, QStringView text)
{
    constexpr bool caption = mode == Mode::CaptionAttribute || mode == Mode::CaptionText;
    qsizetype plainFrom = 0;
    const auto flush = [&](qsizetype to) {
        if (to > plainFrom)
            out += text.mid(plainFrom, to - plainFrom);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The characters from "?" to "~", except the backslash, need nothing in any mode and are
        // skipped at once. Everything else, space and digits included, goes through replacement.
        if (c > u'>' && c != u'\\' && c < 0x7f)
            continue;
        if (caption && (c == u'\r' || c == u'\n')) {
            flush(i);
            // CR LF counts as one break, because i steps past the LF. So "a\r\nb" gives one <br/>,
            // not two.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += mode == Mode::CaptionAttribute ? QLatin1String("&#10;") : QLatin1String("<br/>");
            plainFrom = i + 1;
            continue;
        }
        const QLatin1String escape = replacement<mode>(c);
        if (escape.isNull()) {
            if (isScript<mode>() && isScriptControl(c)) {
                flush(i);
                appendUnicodeEscape(out, c);
                plainFrom = i + 1;
            }
            continue;
        }
        flush(i);
        out += escape;
        plainFrom = i + 1;
    }
    // Copies the last untouched run, or the whole text when nothing needed escaping.
    flush(text.size());
}

} // namespace

void appendCaptionAttribute(QString &out, QStringView text)
{
    append<Mode::CaptionAttribute>(out, text);
}
void appendCaptionText(QString &out, QStringView text)
{
    append<Mode::CaptionText>(out, text);
}
void appendAttribute(QString &out, QStringView text)
{
    append<Mode::Attribute>(out, text);
}
void appendJsInAttribute(QString &out, QStringView text)
{
    append<Mode::JsInAttribute>(out, text);
}
void appendShareArgument(QString &out, QStringView text)
{
    append<Mode::ShareArgument>(out, text);
}
void appendScriptAddress(QString &out, QStringView text)
{
    append<Mode::ScriptAddress>(out, text);
}

} // namespace Pages::ExportEscape
