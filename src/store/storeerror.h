#pragma once

#include "base/result.h"

class QSqlError;

// A failed statement as a Result's failure: SQLite's native result code (-1 when the driver gives
// none, as for a statement that could not be prepared by Qt itself), Qt's text, source "SQLite".
Failure SqlFailure(const QSqlError &error);
