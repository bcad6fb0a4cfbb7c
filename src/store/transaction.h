#pragma once

#include <QString>

struct AppState;

// Transactions on AppDatabase, counted in state.TransactionDepth. Commit and rollback act only
// while the depth is above 0, so neither is ever issued without an open transaction.
bool BeginTransaction(AppState &state, QString *error = nullptr);
// A commit that fails is rolled back, so no transaction stays open; the depth drops either way.
bool CommitTransaction(AppState &state, QString *error = nullptr);
bool RollbackTransaction(AppState &state, QString *error = nullptr);
