#pragma once

#include "base/result.h"

#include <QString>

struct AppState;

// First start: when DataFolder + "Data/" does not exist yet, copies every installed resource of
// `shareDir` into ResourcesFolder that is not there already (an endpoints.ini placed beforehand is
// kept), creates the Offline and HTMLText folders, and creates "Data/" holding a new database (four
// tables, the one options row). "Data/" appears only once complete, so an interrupted first start
// is simply done again. When "Data/" exists, only the resources are brought up to the installed
// ones: a copy still as it was installed is replaced when the installed content changed (an update),
// a resource new to the installation is copied, and a file the user changed or deleted is kept as
// it is (the content hash of each copy is recorded in ResourcesFolder when it is copied). A missing
// database there is the caller's fatal error. The value tells whether the database was made.
Result<bool> ProvisionDataFolder(const AppState &state, const QString &shareDir);

// Creates a new database file at `path` (which must not exist).
Result<void> CreateDatabaseFile(const QString &path);
