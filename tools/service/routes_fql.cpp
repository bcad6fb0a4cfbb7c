// The FQL endpoint, and the answers that replace a normal one when a fault says so.

#include "service.h"

#include "fqlengine.h"
#include "fqlxml.h"

namespace {

const QByteArray kXmlType = "text/xml; charset=utf-8";

// Removes every <field>...</field> and <field/> element that is a direct child of a record.
QByteArray dropField(const QByteArray &xml, const QString &field)
{
    // Matching starts at a newline plus four spaces, so only elements at that indentation are
    // removed. The newline and indent before an element are removed with it.
    const QByteArray open = "\n    <" + field.toUtf8();
    const QByteArray close = "</" + field.toUtf8() + ">";
    QByteArray out;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = xml.indexOf(open, from);
        if (at < 0)
            break;
        // For field pic, "<pic_big>" is followed by '_' and is copied through unchanged. "<pic>",
        // "<pic/>" and "<pic attr" are dropped.
        const char next = at + open.size() < xml.size() ? xml.at(at + open.size()) : '\0';
        if (next != '>' && next != '/' && next != ' ') { // a longer name that starts alike
            out += xml.mid(from, at + open.size() - from);
            from = at + open.size();
            continue;
        }
        qsizetype end = xml.indexOf('>', at + open.size());
        // A '/' just before '>' means a self-closing element that ends there. Otherwise the
        // element runs to the first closing tag of that name after its start tag.
        if (end >= 0 && xml.at(end - 1) != '/') {
            const qsizetype closeAt = xml.indexOf(close, end);
            end = closeAt < 0 ? -1 : closeAt + close.size() - 1;
        }
        // A start tag with no '>', or an element with no closing tag, stops the scan. Everything
        // from that point on is kept unchanged.
        if (end < 0)
            break;
        out += xml.mid(from, at - from);
        from = end + 1;
    }
    return out + xml.mid(from);
}

} // namespace

ServiceAnswer Service::fqlError(const ServiceRequest &request, int code, const QString &message, int status)
{
    return ServiceAnswer::bytes(status, kXmlType,
                                fqlxml::errorResponse(code, message, QStringLiteral("fql.query"), request.params()));
}

ServiceAnswer Service::fql(const ServiceRequest &request)
{
    const FormPairs params = request.params();
    // The token is checked before the query, so a bad token gets code 190 even when no query is
    // sent. The HTTP status of these errors is the fql_error_status setting.
    if (m_tokens.check(requestToken(request)) != TokenBook::State::Valid)
        return fqlError(request, 190, fqlxml::errorMessage(190), m_settings.fqlErrorStatus);
    bool found = false;
    const QString query = formValue(params, QStringLiteral("query"), &found);
    // An empty query parameter still counts as present and goes to runFql.
    if (!found)
        return fqlError(request, 100, QStringLiteral("The parameter query is required"), m_settings.fqlErrorStatus);
    const FqlOutcome outcome = runFql(m_database.reader(), query);
    if (!outcome.ok)
        return fqlError(request, outcome.code, outcome.message, m_settings.fqlErrorStatus);
    // A successful query is always sent with status 200.
    return ServiceAnswer::bytes(200, kXmlType, outcome.xml);
}

// Turns the normal answer into the one a fault rule asks for. Kinds that start from normal keep
// its headers and content type.
ServiceAnswer Service::faultAnswer(const ServiceRequest &request, const FaultRule &rule, const ServiceAnswer &normal)
{
    switch (rule.kind) {
    case FaultKind::Http500:
        return ServiceAnswer::bytes(500, "text/html; charset=utf-8",
                                    "<html><head><title>500 Internal Server Error</title></head>"
                                    "<body><h1>Internal Server Error</h1></body></html>\n");
    case FaultKind::Empty: {
        // Keeps the normal headers but sends status 200 with no body.
        ServiceAnswer answer = normal;
        answer.status = 200;
        answer.body.clear();
        return answer;
    }
    case FaultKind::NotXml:
        // HTML with unclosed elements: no XML reader accepts it.
        return ServiceAnswer::bytes(200, "text/html; charset=utf-8",
                                    "<html><body><h1>Sorry, something went wrong.</h1><p>We're working on "
                                    "getting this fixed as soon as we can.<br></body></html>\n");
    case FaultKind::Status: {
        // The status number followed by its reason phrase serves as both the page title and the
        // heading.
        const QByteArray code = QByteArray::number(rule.status) + ' ' + reasonPhrase(rule.status);
        ServiceAnswer answer = ServiceAnswer::bytes(rule.status, "text/html; charset=utf-8",
                                                    "<html><head><title>" + code + "</title></head><body><h1>" + code
                                                        + "</h1></body></html>\n");
        // A negative retryAfter means no Retry-After header is sent.
        if (rule.retryAfter >= 0)
            answer.headers.append({QByteArrayLiteral("Retry-After"), QByteArray::number(rule.retryAfter)});
        return answer;
    }
    case FaultKind::ErrorResponse:
        // Unlike the other FQL errors, the HTTP status here comes from the rule, not from the
        // settings.
        return fqlError(request, rule.code, fqlxml::errorMessage(rule.code), rule.status);
    case FaultKind::DropField: {
        ServiceAnswer answer = normal;
        answer.body = dropField(normal.body, rule.field);
        return answer;
    }
    case FaultKind::Pad: {
        ServiceAnswer answer = normal;
        // The padding goes right after the first 'list="true">' line: adding 13 skips that tag and
        // its newline. If there is no such line, the padding goes at the end.
        const qsizetype at = answer.body.indexOf("list=\"true\">\n");
        QByteArray padding(rule.bytes, ' ');
        // A newline at every 80th position gives lines of 79 spaces, so 200 bytes get newlines at
        // positions 79 and 159.
        for (qsizetype i = 79; i < padding.size(); i += 80)
            padding[i] = '\n';
        answer.body.insert(at < 0 ? answer.body.size() : at + 13, padding);
        return answer;
    }
    // Any other kind leaves the normal answer as it is.
    default:
        return normal;
    }
}
