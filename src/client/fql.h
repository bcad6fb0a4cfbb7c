#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// FQL queries: the request address, and reading the XML answer as the records of one table.
namespace Fql {

// Longer answers are not read (they read as zero records).
inline constexpr qsizetype MaxAnswerLength = qsizetype(64) * 1024 * 1024;

// fqlBase + "/method/fql.query?query=" + query + "&access_token=" + token. The query and the token
// are percent-encoded here, so that every character arrives at the service as written, "+", "&",
// "#", "=" and non-ASCII included.
QString QueryAddress(const QString &fqlBase, const QString &query, const QString &accessToken);

// One record element. A field is the text of the record's first direct child of that name (all
// text below it, for a nested one). A field the record does not have is told apart from an empty
// one, so that readers can skip such a record.
class Record final
{
public:
    std::optional<QString> field(QStringView name) const;
    bool hasField(QStringView name) const { return field(name).has_value(); }
    // Text of the field, empty when missing: for readers that treat both alike.
    QString text(QStringView name) const { return field(name).value_or(QString()); }

    QList<std::pair<QString, QString>> fields; // in document order
};

struct Answer
{
    enum class Kind {
        Records,       // well-formed; zero or more records
        NotXml,        // not well-formed XML (empty, truncated, an HTML page, ...)
        ErrorResponse, // the service reported an error
        TooLarge,      // beyond MaxAnswerLength
    };
    Kind kind = Kind::Records;
    QList<Record> records; // always empty unless kind is Records
    QString problem;       // what was wrong, for kinds other than Records
    int errorCode = 0;     // the service's error_code and error_msg, for ErrorResponse
    QString errorMessage;
};

// The service's error code for a token it does not accept (missing, unknown, revoked, expired).
inline constexpr int InvalidTokenError = 190;

// Every element named `table` at any depth, in document order. Anything but a well-formed answer
// reads as zero records; `kind` tells why.
Answer ReadAnswer(QStringView text, QStringView table);
Answer ReadAnswer(const QByteArray &utf8, QStringView table);

// Whether the text holds the service's error marker "<error_response".
bool ContainsErrorResponse(QStringView text);

} // namespace Fql
