#include "transaction.h"

#include "store/connection.h"

#include <QSqlError>

namespace {
int s_depth = 0;
} // namespace

int TransactionDepth()
{
    return s_depth;
}

bool BeginTransaction(QString *error)
{
    QSqlDatabase db = AppDatabase();
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    ++s_depth;
    return true;
}

bool CommitTransaction(QString *error)
{
    if (s_depth <= 0)
        return false;
    QSqlDatabase db = AppDatabase();
    --s_depth;
    if (db.commit())
        return true;
    if (error)
        *error = db.lastError().text();
    db.rollback();
    return false;
}

bool RollbackTransaction(QString *error)
{
    if (s_depth <= 0)
        return false;
    QSqlDatabase db = AppDatabase();
    --s_depth;
    if (db.rollback())
        return true;
    if (error)
        *error = db.lastError().text();
    return false;
}
