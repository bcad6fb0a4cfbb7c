#pragma once

#include "base/result.h"

// Transactions on AppDatabase, counted in TransactionDepth(). Commit and rollback act only while
// the depth is above 0, so neither is ever issued without an open transaction (that is a failure
// too, with no statement run).
Result<void> BeginTransaction();
// A commit that fails is rolled back, so no transaction stays open; the depth drops either way.
Result<void> CommitTransaction();
Result<void> RollbackTransaction();
// The number of transactions open on AppDatabase.
int TransactionDepth();
