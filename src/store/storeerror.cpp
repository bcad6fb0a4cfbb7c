/*
 * Maps a Qt SQL error to a Failure, using -1 when the native code is missing or zero.
 */
#include "storeerror.h"

#include <QSqlError>

Failure SqlFailure(const QSqlError &error)
{
    bool ok = false;
    int number = error.nativeErrorCode().toInt(&ok);
    if (!ok || number == 0)
        number = -1;
    return Failure{error.text(), number, QStringLiteral("SQLite")};
}
