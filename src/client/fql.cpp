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

Answer read(QXmlStreamReader &xml, QStringView table, qsizetype inputSize)
{
    NameBook names;
    Answer answer;
    std::vector<Frame> stack;
    QString captured; // text of the open fields, outermost first
    int openFields = 0;
    bool errorResponse = false;
    // Records nested inside fields copy their text once per level; a budget keeps hostile nesting
    // from turning that into quadratic work.
    qsizetype copyBudget = 4 * inputSize + 1024 * 1024;

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            Frame frame;
            const QStringView name = xml.name();
            if (name == u"error_response")
                errorResponse = true;
            // The error's code and text, children of the error_response root.
            if (errorResponse && stack.size() == 1 && (name == u"error_code" || name == u"error_msg")) {
                const bool isCode = name == u"error_code";
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (isCode)
                    answer.errorCode = text.trimmed().toInt();
                else
                    answer.errorMessage = text;
                break;
            }
            if (!stack.empty() && stack.back().record >= 0) {
                frame.fieldOf = stack.back().record;
                frame.textStart = captured.size();
                frame.name = names.name(name);
                ++openFields;
            }
            if (name == table) {
                frame.record = answer.records.size();
                answer.records.append(Record());
            }
            stack.push_back(std::move(frame));
            break;
        }
        case QXmlStreamReader::Characters:
            if (openFields > 0)
                captured.append(xml.text());
            break;
        case QXmlStreamReader::EndElement: {
            Frame frame = std::move(stack.back());
            stack.pop_back();
            if (frame.fieldOf < 0)
                break;
            QString value = captured.mid(frame.textStart);
            copyBudget -= value.size();
            if (copyBudget < 0) {
                answer.records.clear();
                answer.kind = Answer::Kind::TooLarge;
                answer.problem = QStringLiteral("Records nested too deeply inside each other");
                return answer;
            }
            answer.records[frame.fieldOf].fields.append({std::move(frame.name), std::move(value)});
            // A closed inner field's text stays captured: it is also text of the enclosing one.
            if (--openFields == 0)
                captured.clear();
            break;
        }
        default:
            break;
        }
    }
    if (xml.hasError()) {
        answer.records.clear();
        answer.kind = Answer::Kind::NotXml;
        answer.problem = xml.errorString();
    } else if (errorResponse) {
        answer.records.clear();
        answer.kind = Answer::Kind::ErrorResponse;
        answer.problem = QStringLiteral("The service answered with an error_response");
    }
    return answer;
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
