#pragma once

#include "base/result.h"

#include <QString>

class QSqlError;

// A failure of the store, in the shape the error reporter takes.
struct StoreError
{
    int number = 0; // SQLite's result code where SQLite failed, else a file error code
    QString description;
    QString source;
};

// A failed statement as a value: SQLite's native result code (-1 when the driver gives none, as
// for a statement that could not be prepared by Qt itself), Qt's text, source "SQLite".
StoreError ToStoreError(const QSqlError &error);

// The same as the Failure of a Result.
Failure SqlFailure(const QSqlError &error);

// Fills `out` (when given) from a failed statement and gives false, for "return fail(...)".
bool SqlFailed(const QSqlError &error, StoreError *out);
