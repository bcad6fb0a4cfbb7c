#include "client/fql.h"

#include <QUrl>
#include <QXmlStreamReader>

#include <vector>

namespace Fql {

QString QueryAddress(const QString &fqlBase, const QString &query, const QString &accessToken)
{
    // Everything but the unreserved characters is escaped: a "+" left bare reads as a space to
    // form decoders, and "&", "#" or "=" would end the parameter.
    return fqlBase + QStringLiteral("/method/fql.query?query=") + QString::fromLatin1(QUrl::toPercentEncoding(query))
           + QStringLiteral("&access_token=") + QString::fromLatin1(QUrl::toPercentEncoding(accessToken));
}

std::optional<QString> Record::field(QStringView name) const
{
    for (const auto &[fieldName, value] : fields)
        if (fieldName == name)
            return value;
    return std::nullopt;
}

namespace {

struct Frame
{
    qsizetype record = -1;   // index of the record this element is, or -1
    qsizetype fieldOf = -1;  // index of the record this element is a field of, or -1
    qsizetype textStart = 0; // where the field's text starts in the captured text
    QString name;
};

// Field names repeat in every record: share one string per name instead of one per field.
class NameBook
{
public:
    QString name(QStringView name)
    {
        for (const QString &known : std::as_const(m_names))
            if (known == name)
                return known;
        QString fresh = name.toString();
        if (m_names.size() < 256)
            m_names.append(fresh);
        return fresh;
    }

private:
    QList<QString> m_names;
};

// The state of one reading: the records so far, the open elements and the text of the open fields.
class AnswerReader
{
public:
    AnswerReader(QXmlStreamReader &xml, QStringView table, qsizetype inputSize)
        : m_xml(xml), m_table(table), m_copyBudget(4 * inputSize + 1024 * 1024)
    {}

    Answer read()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                startElement();
                break;
            case QXmlStreamReader::Characters:
                if (m_openFields > 0)
                    m_captured.append(m_xml.text());
                break;
            case QXmlStreamReader::EndElement:
                if (!endElement())
                    return std::move(m_answer);
                break;
            default:
                break;
            }
        }
        return finish();
    }

private:
    void startElement()
    {
        Frame frame;
        const QStringView name = m_xml.name();
        if (name == u"error_response")
            m_errorResponse = true;
        // The error's code and text, children of the error_response root.
        if (m_errorResponse && m_stack.size() == 1 && (name == u"error_code" || name == u"error_msg")) {
            const bool isCode = name == u"error_code";
            const QString text = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (isCode)
                m_answer.errorCode = text.trimmed().toInt();
            else
                m_answer.errorMessage = text;
            return;
        }
        if (!m_stack.empty() && m_stack.back().record >= 0) {
            frame.fieldOf = m_stack.back().record;
            frame.textStart = m_captured.size();
            frame.name = m_names.name(name);
            ++m_openFields;
        }
        if (name == m_table) {
            frame.record = m_answer.records.size();
            m_answer.records.append(Record());
        }
        m_stack.push_back(std::move(frame));
    }

    // False when the text copied for nested records ran over the budget: the answer is then final.
    bool endElement()
    {
        Frame frame = std::move(m_stack.back());
        m_stack.pop_back();
        if (frame.fieldOf < 0)
            return true;
        QString value = m_captured.mid(frame.textStart);
        m_copyBudget -= value.size();
        if (m_copyBudget < 0) {
            m_answer.records.clear();
            m_answer.kind = Answer::Kind::TooLarge;
            m_answer.problem = QStringLiteral("Records nested too deeply inside each other");
            return false;
        }
        m_answer.records[frame.fieldOf].fields.append({std::move(frame.name), std::move(value)});
        // A closed inner field's text stays captured: it is also text of the enclosing one.
        if (--m_openFields == 0)
            m_captured.clear();
        return true;
    }

    Answer finish()
    {
        if (m_xml.hasError()) {
            m_answer.records.clear();
            m_answer.kind = Answer::Kind::NotXml;
            m_answer.problem = m_xml.errorString();
        } else if (m_errorResponse) {
            m_answer.records.clear();
            m_answer.kind = Answer::Kind::ErrorResponse;
            m_answer.problem = QStringLiteral("The service answered with an error_response");
        }
        return std::move(m_answer);
    }

    QXmlStreamReader &m_xml;
    QStringView m_table;
    NameBook m_names;
    Answer m_answer;
    std::vector<Frame> m_stack;
    QString m_captured; // text of the open fields, outermost first
    int m_openFields = 0;
    bool m_errorResponse = false;
    // Records nested inside fields copy their text once per level; a budget keeps hostile nesting
    // from turning that into quadratic work.
    qsizetype m_copyBudget;
};

Answer read(QXmlStreamReader &xml, QStringView table, qsizetype inputSize)
{
    return AnswerReader(xml, table, inputSize).read();
}

Answer tooLarge(qsizetype size)
{
    Answer answer;
    answer.kind = Answer::Kind::TooLarge;
    answer.problem = QStringLiteral("The answer has %1 characters, more than %2").arg(size).arg(MaxAnswerLength);
    return answer;
}

} // namespace

Answer ReadAnswer(QStringView text, QStringView table)
{
    if (text.size() > MaxAnswerLength)
        return tooLarge(text.size());
    QXmlStreamReader xml(text.toString());
    return read(xml, table, text.size());
}

Answer ReadAnswer(const QByteArray &utf8, QStringView table)
{
    if (utf8.size() > MaxAnswerLength)
        return tooLarge(utf8.size());
    QXmlStreamReader xml(utf8);
    return read(xml, table, utf8.size());
}

bool ContainsErrorResponse(QStringView text)
{
    return text.contains(u"<error_response");
}

} // namespace Fql
