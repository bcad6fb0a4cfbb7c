#pragma once

#include "formquery.h"

#include <QList>
#include <QString>

#include <optional>

// Ways the service misbehaves on purpose, each for the requests under a path (the path itself and
// what lies below it; all requests when empty), for a number of requests or for ever.
enum class FaultKind {
    Delay,         // answer normally after `ms` milliseconds
    Stall,         // status line and headers, then nothing until the client leaves
    Trickle,       // the normal answer one byte every `ms` milliseconds
    Http500,       // status 500 with an HTML body
    Empty,         // status 200, empty body
    Truncate,      // the normal headers, half the body (or `bytes`), then the connection closes
    NotXml,        // status 200 with an HTML error page that is not XML
    ErrorResponse, // an FQL error_response with `code` and HTTP status `status`
    DropField,     // FQL answers lose the element `field` in every record
    Pad,           // `bytes` of white space after the root element's start tag
    Close,         // the connection closes without an answer
    Status,        // status `status` (503 unless given) with a small HTML body and, when
                   // `retry` is set, the header Retry-After: `retry` seconds
    Change,        // the photo file asked for is replaced by a new version, then answered normally
};

struct FaultRule
{
    FaultKind kind = FaultKind::Delay;
    QString path;       // "/me" covers /me and /me/permissions; empty = every path
    QString contains;   // only requests whose decoded query holds this text (any case)
    int skip = 0;       // matching requests let through before the fault starts
    int remaining = -1; // requests left; -1 = unlimited
    int ms = 0;
    int code = 2;
    int status = 200;
    qint64 bytes = -1;
    int retryAfter = -1; // seconds; -1 = no Retry-After header
    QString field;

    // From pairs such as kind=stall, path=/method/fql.query, contains=FROM page, skip=1, count=1,
    // ms=500, code=190, status=400, field=name, bytes=1000, retry=2.
    static std::optional<FaultRule> fromPairs(const FormPairs &pairs, QString *error);
    // From "kind[,key=value]..." as the command line gives it.
    static std::optional<FaultRule> fromText(const QString &config, QString *error);
    static QStringList kindNames();
    QString describe() const;
};

// The rules in force. Paths under /_control are never touched by a fault.
class FaultPlan final
{
public:
    struct Decision
    {
        int delayMs = 0;
        std::optional<FaultRule> rule; // the first matching rule that is not a delay
    };

    void add(const FaultRule &rule) { m_rules.append(rule); }
    void clear() { m_rules.clear(); }
    bool isEmpty() const { return m_rules.isEmpty(); }
    // Decides for one request (`query`: its decoded query text) and counts it against the rules.
    Decision take(const QString &path, const QString &query);
    QString describe() const;

private:
    QList<FaultRule> m_rules;
};
