#include "transaction.h"

#include "base/appstate.h"
#include "store/connection.h"

#include <QSqlError>

bool BeginTransaction(AppState &state, QString *error)
{
    QSqlDatabase db = AppDatabase();
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    ++state.TransactionDepth;
    return true;
}

bool CommitTransaction(AppState &state, QString *error)
{
    if (state.TransactionDepth <= 0)
        return false;
    QSqlDatabase db = AppDatabase();
    --state.TransactionDepth;
    if (db.commit())
        return true;
    if (error)
        *error = db.lastError().text();
    db.rollback();
    return false;
}

bool RollbackTransaction(AppState &state, QString *error)
{
    if (state.TransactionDepth <= 0)
        return false;
    QSqlDatabase db = AppDatabase();
    --state.TransactionDepth;
    if (db.rollback())
        return true;
    if (error)
        *error = db.lastError().text();
    return false;
}
