#pragma once

#include "base/result.h"

#include <QSqlDatabase>
#include <QString>

class ErrorReporter;
struct AppState;

// The name of the one connection every Part uses.
inline const QString kAppDatabase = QStringLiteral("AppDatabase");

// The open connection (invalid before setConnection).
QSqlDatabase AppDatabase();

// Opens state.DatabasePath as AppDatabase (closing a previous connection first): the file must
// exist, be writable and hold the four tables; WAL journal, synchronous=NORMAL, foreign keys off.
// A failure is reported through `reporter` ("Mod Main", "modGeneric", "setConnection")
// and gives false.
bool setConnection(const AppState &state, ErrorReporter &reporter);

// The same checks and settings for any path and connection name, without reporting. Used by
// setConnection, by maintenance and by tests. A file of an older schema version is brought up to
// date (Schema::migrate); a newer one is refused.
Result<void> OpenDatabase(const QString &path, const QString &connectionName);
