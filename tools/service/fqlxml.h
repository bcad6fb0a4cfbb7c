#pragma once

#include "formquery.h"

#include <QByteArray>
#include <QString>

// The service's XML answer format: records, and error_response documents.
namespace fqlxml {

// Element text: "&", "<", ">", '"' as entities, CR as "&#13;", characters XML cannot carry dropped,
// everything else as raw UTF-8.
QByteArray escape(const QString &text);

// Builds one fql_query_response, indented two spaces per level like the captured answers.
class AnswerWriter final
{
public:
    explicit AnswerWriter(QByteArray *out) : m_out(out) {}
    void begin();
    void beginRecord(const QString &table);
    void text(const QString &name, const QString &value); // "" gives a self-closed element
    void nil(const QString &name);
    // `innerXml` holds ready child elements; an empty one gives a self-closed element.
    void nested(const QString &name, const QByteArray &innerXml, bool isList);
    void endRecord();
    void end();

private:
    QByteArray *m_out;
    QByteArray m_record;
    int m_records = 0;
};

// The standard text of an error code ("Invalid OAuth 2.0 Access Token" for 190, ...).
QString errorMessage(int code);
// An error_response document; `args` are the request's parameters as received, after "method".
QByteArray errorResponse(int code, const QString &message, const QString &method, const FormPairs &args);

} // namespace fqlxml
