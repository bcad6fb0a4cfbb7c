#include "storeerror.h"

#include <QSqlError>

StoreError ToStoreError(const QSqlError &error)
{
    bool ok = false;
    int number = error.nativeErrorCode().toInt(&ok);
    if (!ok || number == 0)
        number = -1;
    return StoreError{number, error.text(), QStringLiteral("SQLite")};
}

Failure SqlFailure(const QSqlError &error)
{
    const StoreError failed = ToStoreError(error);
    return Failure{failed.description, failed.number, failed.source};
}

bool SqlFailed(const QSqlError &error, StoreError *out)
{
    if (out)
        *out = ToStoreError(error);
    return false;
}
