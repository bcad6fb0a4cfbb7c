#pragma once

#include <QString>

// Transactions on AppDatabase, counted in TransactionDepth(). Commit and rollback act only while
// the depth is above 0, so neither is ever issued without an open transaction.
bool BeginTransaction(QString *error = nullptr);
// A commit that fails is rolled back, so no transaction stays open; the depth drops either way.
bool CommitTransaction(QString *error = nullptr);
bool RollbackTransaction(QString *error = nullptr);
// The number of transactions open on AppDatabase.
int TransactionDepth();
