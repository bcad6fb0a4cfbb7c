#include "resourcefolder.h"

#include <QDir>

QString InstalledResourcesFolder(const QString &programFolder)
{
    // An empty folder would turn into a path relative to whatever the working folder is.
    if (programFolder.isEmpty())
        return {};
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/kivra"));
}
