#include "client/json.h"

#include "client/jsonnumber.h"

namespace JSON {
namespace {

const QString kDuplicateKey = QStringLiteral("This key is already associated with an element of this collection");
// Problem lines quote the text that follows; the quote is bounded so that a long text cannot make
// the diagnostic grow with every nesting level that reports it.
constexpr qsizetype kMaxQuote = 200;
// Hostile texts can raise a problem every few characters; the diagnostic keeps the first ones.
constexpr int kMaxLines = 1000;

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isPlainKeyChar(QChar c)
{
    switch (c.unicode()) {
    case u'"':
    case u'\'':
    case u':':
    case u'\r':
    case u'\n':
    case u'\t':
    case u' ':
        return false;
    default:
        return true;
    }
}

struct ValueRead
{
    JsonValue value;
    QString failure;      // non-empty: the value could not be read
    bool stuck = false;   // nothing consumed: reading it again would never end
    bool refused = false; // a container past the nesting cap: the whole reading stops
};

class Reader
{
public:
    explicit Reader(QStringView text) : m_text(text), m_size(text.size()) {}

    ParseResult run()
    {
        ParseResult result;
        skip();
        const QChar c = at();
        if (c == u'{' || c == u'[')
            result.root = readValue().value;
        else
            line(QStringLiteral("Invalid JSON"));
        result.diagnostic = std::move(m_diagnostic);
        return result;
    }

private:
    QChar at() const { return m_pos < m_size ? m_text[m_pos] : QChar(); }
    bool atEnd() const { return m_pos >= m_size; }
    QString position() const { return QString::number(m_pos + 1); }
    QString rest(qsizetype maxLength = kMaxQuote) const
    {
        return m_text.mid(m_pos, std::min(maxLength, m_size - m_pos)).toString();
    }
    void line(const QString &text)
    {
        if (m_lines == kMaxLines)
            return;
        m_diagnostic += ++m_lines == kMaxLines ? QStringLiteral("Further problems not listed") : text;
        m_diagnostic += u"\r\n";
    }

    void skip();
    std::shared_ptr<JsonDictionary> readObject();
    std::shared_ptr<JsonCollection> readArray();
    bool enter();
    bool nextItem(char16_t close, QStringView container);
    QString readKey();
    ValueRead readValue();
    ValueRead readString();
    ValueRead readNumber();
    ValueRead readBoolean();
    ValueRead readNull();

    QStringView m_text;
    qsizetype m_size;
    qsizetype m_pos = 0;
    int m_depth = 0;
    int m_lines = 0;
    bool m_aborted = false;
    QString m_diagnostic;
};

// Three flags: comment-start S, in-comment C, block-comment B.
void Reader::skip()
{
    bool s = false, c = false, b = false;
    while (m_pos < m_size) {
        switch (m_text[m_pos].unicode()) {
        case u'\r':
        case u'\n':
            if (!b)
                s = c = false;
            break;
        case u'\t':
        case u' ':
        case u'(':
        case u')':
            break;
        case u'/':
            if (!b) {
                if (s) {
                    s = false;
                    c = true;
                } else {
                    s = true;
                    c = b = false;
                }
            } else if (s) {
                b = s = c = false;
            }
            break;
        case u'*':
            if (s) {
                s = false;
                c = b = true;
            } else {
                s = true;
            }
            break;
        default:
            if (!c)
                return;
        }
        ++m_pos;
    }
}

bool Reader::enter()
{
    if (m_depth >= MaxDepth) {
        m_aborted = true;
        line(QStringLiteral("Nesting deeper than %1 levels at position %2").arg(MaxDepth).arg(m_pos + 1));
        return false;
    }
    ++m_depth;
    return true;
}

// Moves past blanks and one separating comma to the next item of an object or array; false once
// the container is closed or the text ends inside it.
bool Reader::nextItem(char16_t close, QStringView container)
{
    skip();
    if (!atEnd() && at() == close) {
        ++m_pos;
        return false;
    }
    if (at() == u',') {
        ++m_pos;
        skip();
    }
    if (atEnd()) {
        line(QStringLiteral("Unexpected end of text in an %1 at position ").arg(container) + position());
        return false;
    }
    return true;
}

std::shared_ptr<JsonDictionary> Reader::readObject()
{
    auto dict = std::make_shared<JsonDictionary>();
    skip();
    if (at() != u'{') {
        line(QStringLiteral("Invalid Object at position ") + position() + QStringLiteral(" : ") + rest());
        return dict;
    }
    ++m_pos;
    while (nextItem(u'}', u"object")) {
        const QString key = readKey();
        ValueRead v = readValue();
        if (v.refused)
            break;
        if (!v.failure.isEmpty()) {
            line(v.failure + QStringLiteral(": ") + key);
            break;
        }
        if (!dict->add(key, std::move(v.value))) {
            line(kDuplicateKey + QStringLiteral(": ") + key);
            break;
        }
        // A value that could not be read is not consumed; the next key is read from there, and
        // key reading always moves on, so the loop ends.
        if (m_aborted)
            break;
    }
    return dict;
}

std::shared_ptr<JsonCollection> Reader::readArray()
{
    auto list = std::make_shared<JsonCollection>();
    skip();
    if (at() != u'[') {
        line(QStringLiteral("Invalid Array at position ") + position() + QStringLiteral(" : ") + rest(20));
        return list;
    }
    ++m_pos;
    while (nextItem(u']', u"array")) {
        ValueRead v = readValue();
        if (v.refused)
            break;
        if (!v.failure.isEmpty()) {
            line(v.failure + QStringLiteral(": ") + rest(20));
            break;
        }
        list->add(std::move(v.value));
        // An array would read the same unconsumed value again for ever: it ends here.
        if (m_aborted || v.stuck)
            break;
    }
    return list;
}

QString Reader::readKey()
{
    skip();
    bool inDouble = false, inSingle = false;
    QString key;
    while (m_pos < m_size) {
        const QChar c = m_text[m_pos];
        if (c == u'"' || c == u'\'') {
            ++m_pos;
            bool &flag = c == u'"' ? inDouble : inSingle;
            flag = !flag;
            if (flag)
                continue;
            skip();
            if (at() != u':') {
                line(QStringLiteral("Invalid Key at position ") + position() + QStringLiteral(" : ") + key);
                return key;
            }
            continue;
        }
        if (c == u':' && !inDouble && !inSingle) {
            ++m_pos;
            return key;
        }
        // A colon inside quotes belongs to the key (treating it as the separator would stop the
        // reading on the same character for ever).
        if (c == u':' || c == u'\r' || c == u'\n' || c == u'\t' || c == u' ') {
            if (c == u':')
                key.append(c);
            ++m_pos;
            continue;
        }
        const qsizetype runStart = m_pos;
        while (m_pos < m_size && isPlainKeyChar(m_text[m_pos]))
            ++m_pos;
        key.append(m_text.mid(runStart, m_pos - runStart));
    }
    return key;
}

ValueRead Reader::readValue()
{
    skip();
    const QChar c = at();
    if ((c == u'{' || c == u'[') && !enter())
        return {JsonValue(), {}, false, true};
    switch (c.unicode()) {
    case u'{': {
        JsonValue v(readObject());
        --m_depth;
        return {std::move(v), {}, false};
    }
    case u'[': {
        JsonValue v(readArray());
        --m_depth;
        return {std::move(v), {}, false};
    }
    case u'"':
    case u'\'':
        return readString();
    case u't':
    case u'f':
        return readBoolean();
    case u'n':
        return readNull();
    default:
        return readNumber();
    }
}

ValueRead Reader::readString()
{
    skip();
    const QChar delimiter = at();
    ++m_pos;
    QString out;
    while (m_pos < m_size) {
        const qsizetype runStart = m_pos;
        while (m_pos < m_size && m_text[m_pos] != u'\\' && m_text[m_pos] != delimiter)
            ++m_pos;
        out.append(m_text.mid(runStart, m_pos - runStart));
        if (m_pos >= m_size)
            break;
        if (m_text[m_pos] == delimiter) {
            ++m_pos;
            return {JsonValue(out), {}, false};
        }
        if (++m_pos >= m_size)
            break;
        const QChar e = m_text[m_pos];
        switch (e.unicode()) {
        case u'"':
        case u'\\':
        case u'/':
        case u'\'':
            out.append(e);
            ++m_pos;
            break;
        case u'b':
            out.append(QChar(8));
            ++m_pos;
            break;
        case u'f':
            out.append(QChar(12));
            ++m_pos;
            break;
        case u'n':
            out.append(QChar(10));
            ++m_pos;
            break;
        case u'r':
            out.append(QChar(13));
            ++m_pos;
            break;
        case u't':
            out.append(QChar(9));
            ++m_pos;
            break;
        case u'u': {
            ++m_pos;
            char16_t unit = 0;
            bool ok = m_size - m_pos >= 4;
            for (qsizetype i = 0; ok && i < 4; ++i) {
                const int digit = hexDigit(m_text[m_pos + i]);
                ok = digit >= 0;
                unit = char16_t(unit * 16 + digit);
            }
            if (!ok)
                return {JsonValue(), QStringLiteral("Invalid \\u escape at position ") + position(), false};
            out.append(QChar(unit)); // a lone surrogate is kept as the code unit it names
            m_pos += 4;
            break;
        }
        default:
            break; // not consumed: read next as an ordinary character
        }
    }
    return {JsonValue(out), {}, false}; // an unterminated string is not a problem
}

ValueRead Reader::readNumber()
{
    skip();
    const qsizetype start = m_pos;
    while (m_pos < m_size && isJsonNumberChar(m_text[m_pos]))
        ++m_pos;
    if (m_pos >= m_size)
        return {}; // cut off by the end of the text: the empty value
    NumberConversion n = convertJsonNumber(m_text.mid(start, m_pos - start));
    if (!n.failure.isEmpty())
        return {JsonValue(), n.failure, false};
    return {n.value, {}, false};
}

ValueRead Reader::readBoolean()
{
    if (m_text.mid(m_pos).startsWith(u"true")) {
        m_pos += 4;
        return {JsonValue(true), {}, false};
    }
    if (m_text.mid(m_pos).startsWith(u"false")) {
        m_pos += 5;
        return {JsonValue(false), {}, false};
    }
    line(QStringLiteral("Invalid Boolean at position ") + position() + QStringLiteral(" : ") + rest());
    return {JsonValue(false), {}, true};
}

ValueRead Reader::readNull()
{
    if (m_text.mid(m_pos).startsWith(u"null")) {
        m_pos += 4;
        return {JsonValue::null(), {}, false};
    }
    line(QStringLiteral("Invalid null value at position ") + position() + QStringLiteral(" : ") + rest());
    return {JsonValue(), {}, true};
}

} // namespace

ParseResult Parse(QStringView text)
{
    if (text.size() > MaxTextLength) {
        ParseResult result;
        result.diagnostic = QStringLiteral("Invalid JSON: text longer than %1 characters\r\n").arg(MaxTextLength);
        return result;
    }
    return Reader(text).run();
}

} // namespace JSON
