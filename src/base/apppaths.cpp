/*
 * Derives the run's data, resource, database and offline paths from the common application-data
 * folder, and normalises the program folder.
 */
#include "apppaths.h"

#include "base/appstate.h"
#include "base/filehelpers.h"

void ComputeApplicationPaths(AppState &state)
{
    state.DataFolder = GetSpecialFolder(CSIDL_COMMON_APPDATA) + QStringLiteral("/Morvane/KivraPhoto/");
    state.ResourcesFolder = state.DataFolder + QStringLiteral("Resources/");
    state.DatabasePath = state.DataFolder + QStringLiteral("Data/KivraPhoto.db");
    state.OfflineFolder = state.DataFolder + QStringLiteral("Resources/Offline/");
}

QString AppFolderFrom(const QString &programFolder)
{
    QString folder = programFolder;
    // Every trailing "/" goes, so "/opt/app//" gives "/opt/app" and "/" gives "".
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}
