/*
 * Keeps a process-wide count of the transactions begun on AppDatabase and refuses commit or
 * rollback while that count is zero.
 */
#include "transaction.h"

#include "store/connection.h"
#include "store/storeerror.h"

#include <QSqlError>

namespace {
int s_depth = 0;

Failure nothingOpen()
{
    return Failure{QStringLiteral("No transaction is open."), -1, QStringLiteral("Kivra")};
}
} // namespace

int TransactionDepth()
{
    return s_depth;
}

Result<void> BeginTransaction()
{
    QSqlDatabase db = AppDatabase();
    if (!db.transaction())
        return SqlFailure(db.lastError());
    // The depth rises only after the driver has opened the transaction.
    ++s_depth;
    return {};
}

Result<void> CommitTransaction()
{
    if (s_depth <= 0)
        return nothingOpen();
    QSqlDatabase db = AppDatabase();
    // The depth drops before the commit is attempted, so a failed commit that is then rolled back
    // still leaves the count one lower.
    --s_depth;
    if (db.commit())
        return {};
    const Failure failed = SqlFailure(db.lastError());
    db.rollback();
    return failed;
}

Result<void> RollbackTransaction()
{
    if (s_depth <= 0)
        return nothingOpen();
    QSqlDatabase db = AppDatabase();
    --s_depth;
    if (db.rollback())
        return {};
    return SqlFailure(db.lastError());
}
