/*
 * Writes the service's XML. AnswerWriter appends an fql_query_response to a byte array the caller
 * owns, and errorResponse builds a whole error_response document; both escape text through escape.
 * AnswerWriter calls must come in this order: begin, then for each record beginRecord, any of
 * text, nil and nested, and endRecord, and finally end. Nothing checks the order; each call only
 * appends.
 */
#include "fqlxml.h"

namespace fqlxml {
namespace {

// The default and xsi namespace declarations that both root elements share.
const char kNamespaces[] = "xmlns=\"http://api.facebook.com/1.0/\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

// The Char production of XML 1.0: tab, LF, CR and the listed ranges. Any other code point, such as
// U+0001 or U+FFFE, cannot appear in a document at all.
bool xmlAllows(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

QByteArray escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    // Working in UCS-4 makes a surrogate pair one code point, so characters above U+FFFF pass the
    // range test whole.
    const QList<uint> codes = text.toUcs4();
    for (const uint code : codes) {
        const char32_t c = char32_t(code);
        switch (c) {
        case U'&':
            out += QLatin1String("&amp;");
            break;
        case U'<':
            out += QLatin1String("&lt;");
            break;
        case U'>':
            out += QLatin1String("&gt;");
            break;
        case U'"':
            out += QLatin1String("&quot;");
            break;
        // An XML parser would turn a raw CR into LF; the character reference keeps it.
        case U'\r':
            out += QLatin1String("&#13;");
            break;
        default:
            // Code points XML does not allow are dropped without notice; the apostrophe is not
            // escaped, which element text permits.
            if (xmlAllows(c))
                out += QString::fromUcs4(&c, 1);
        }
    }
    return out.toUtf8();
}

void AnswerWriter::begin()
{
    m_out->append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fql_query_response ");
    m_out->append(kNamespaces);
    m_out->append(" list=\"true\">\n");
}

void AnswerWriter::beginRecord(const QString &table)
{
    m_out->append("  <" + table.toUtf8() + ">\n");
    // The table name is kept so that endRecord closes the same element.
    m_record = table.toUtf8();
    ++m_records;
}

void AnswerWriter::text(const QString &name, const QString &value)
{
    const QByteArray tag = name.toUtf8();
    if (value.isEmpty())
        m_out->append("    <" + tag + "/>\n");
    else
        m_out->append("    <" + tag + ">" + escape(value) + "</" + tag + ">\n");
}

void AnswerWriter::nil(const QString &name)
{
    m_out->append("    <" + name.toUtf8() + " xsi:nil=\"true\"/>\n");
}

void AnswerWriter::nested(const QString &name, const QByteArray &innerXml, bool isList)
{
    const QByteArray tag = name.toUtf8();
    const QByteArray open = "    <" + tag + (isList ? " list=\"true\"" : "");
    // innerXml goes in as it is, unescaped, because it already holds elements; isList adds
    // list="true" to the opening tag.
    if (innerXml.isEmpty())
        m_out->append(open + "/>\n");
    else
        m_out->append(open + ">" + innerXml + "</" + tag + ">\n");
}

void AnswerWriter::endRecord()
{
    m_out->append("  </" + m_record + ">\n");
}

void AnswerWriter::end()
{
    // An empty result keeps the open and close tags, white space between.
    m_out->append("</fql_query_response>\n");
}

QString errorMessage(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("An unknown error occurred");
    case 2:
        return QStringLiteral("Service temporarily unavailable");
    case 4:
        return QStringLiteral("Application request limit reached");
    case 100:
        return QStringLiteral("Invalid parameter");
    case 190:
        return QStringLiteral("Invalid OAuth 2.0 Access Token");
    case 200:
        return QStringLiteral("Permissions error");
    case 601:
        return QStringLiteral("Parser error: unexpected end of query.");
    case 604:
        return QStringLiteral("Your statement is not indexable. The WHERE clause must contain an "
                              "indexable column.");
    // Codes with no text of their own, including 602 and 603, fall back to the text of code 1.
    default:
        return QStringLiteral("An unknown error occurred");
    }
}

QByteArray errorResponse(int code, const QString &message, const QString &method, const FormPairs &args)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<error_response ";
    out += kNamespaces;
    out += " xsi:schemaLocation=\"http://api.facebook.com/1.0/ http://api.facebook.com/1.0/facebook.xsd\">\n";
    out += "  <error_code>" + QByteArray::number(code) + "</error_code>\n";
    out += "  <error_msg>" + escape(message) + "</error_msg>\n";
    out += "  <request_args list=\"true\">\n";
    // The method comes first in request_args, then the received parameters in their order, each
    // key and value escaped.
    FormPairs all = {{QStringLiteral("method"), method}};
    all += args;
    for (const auto &arg : all) {
        out += "    <arg>\n      <key>" + escape(arg.first) + "</key>\n      <value>" + escape(arg.second)
               + "</value>\n    </arg>\n";
    }
    out += "  </request_args>\n</error_response>\n";
    return out;
}

} // namespace fqlxml
