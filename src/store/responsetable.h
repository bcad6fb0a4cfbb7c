#pragma once

#include "base/result.h"
#include "store/connection.h"

#include <QSqlDatabase>
#include <QString>

// tblResponse: the last photo-list answer, at most one row.
class ResponseTable final
{
public:
    explicit ResponseTable(const QSqlDatabase &db = AppDatabase());

    // Afterwards the table holds `text` alone. Both statements run under one savepoint (inside
    // the caller's transaction, if one is open), so a failure leaves the previous text. The
    // failure's number is SQLite's result code, or -1.
    Result<void> replace(const QString &text);

private:
    QSqlDatabase m_db;
};
