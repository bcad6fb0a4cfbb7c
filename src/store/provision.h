#pragma once

#include "store/storeerror.h"

#include <QString>

struct AppState;

// First start: when DataFolder + "Data/" does not exist yet, copies every installed resource of
// `shareDir` into ResourcesFolder that is not there already (an endpoints.ini placed beforehand is
// kept), creates the Offline and HTMLText folders, and creates "Data/" holding a new database (four
// tables, the one options row). "Data/" appears only once complete, so an interrupted first start
// is simply done again. When "Data/" exists nothing is touched: a missing database there is the
// caller's fatal error. `created` tells whether provisioning ran.
bool ProvisionDataFolder(const AppState &state, const QString &shareDir, StoreError *error,
                         bool *created = nullptr);

// Creates a new database file at `path` (which must not exist).
bool CreateDatabaseFile(const QString &path, StoreError *error);
