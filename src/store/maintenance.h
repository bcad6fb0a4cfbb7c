#pragma once

#include "base/result.h"

#include <QString>

#include <functional>

class ErrorReporter;
struct AppState;

// Error numbers the maintenance run reacts to, whatever the engine below says.
inline constexpr int kCompactNotADatabase = 3343;  // the file is not a database, or it is damaged
inline constexpr int kCompactDatabaseInUse = 3356; // another connection or process holds the file

// DataFolder + "Data/NewKivraPhoto.db": where the compacted copy is written before it replaces the
// database.
QString CompactionTargetPath(const AppState &state);

// Opens `path` on a connection of its own, reads its table list and releases it; AppDatabase is
// not touched. Busy or locked answers are retried a few times before they count as a failure.
Result<void> CheckDatabaseOpens(const QString &path);

// Tests only: called after the new file has been written and before it is checked.
using CompactionHook = std::function<void(const QString &newPath)>;

// Compacts the database at `databasePath` into `newPath` with VACUUM INTO and puts the new file in
// its place. No connection may hold the file meanwhile (close AppDatabase first). The old file is
// replaced only by a complete new one that passed an integrity check and holds the same tables and
// schema version, written to disk and renamed over the old one in one step; on any failure the
// old file keeps its content and `newPath` is removed. A leftover `newPath` of an interrupted
// earlier run is removed first. Failures come back with kCompactNotADatabase, kCompactDatabaseInUse
// or the engine's own number.
Result<void> CompactDatabaseFile(const QString &databasePath, const QString &newPath,
                                 const CompactionHook &afterCopy = {});

// The compaction step of the maintenance run: closes AppDatabase, compacts DatabasePath into
// CompactionTargetPath and reopens AppDatabase with setConnection, also after a failure, since
// the old file is then as it was; except when the file is not a database (kCompactNotADatabase),
// which leaves AppDatabase closed. A failed reopening goes to `reporter` and comes back with number 0.
Result<void> CompactAppDatabase(const AppState &state, ErrorReporter &reporter, const CompactionHook &afterCopy = {});
