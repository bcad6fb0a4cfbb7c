#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// The outcome of one FQL query: the XML answer, or the service's error code and text.
struct FqlOutcome
{
    bool ok = false;
    int code = 0;
    QString message;
    QString table;  // the FROM table, which names the records
    QByteArray xml; // the fql_query_response when ok
};

// Checks what the service accepted (one SELECT of known tables with a WHERE clause) without
// running anything. On success `table` is set.
FqlOutcome checkFql(const QString &query);

// Checks, then runs `query` on `reader` (a read-only connection) and writes the answer.
FqlOutcome runFql(const QSqlDatabase &reader, const QString &query);
