#pragma once

#include <QString>

struct AppState;

// DataFolder (XDG data folder + "/Morvane/KivraPhoto/"), ResourcesFolder, DatabasePath and
// OfflineFolder, in that order. Folders end with "/".
void ComputeApplicationPaths(AppState &state);
// The program's folder without a trailing "/"; the root folder gives "".
QString AppFolderFrom(const QString &programFolder);
