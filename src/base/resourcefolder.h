#pragma once

#include <QString>

// The folder of the installed resources, found from the folder the program file is in:
// `<prefix>/share/kivra` beside `<prefix>/bin`. The build tree keeps the same layout (`bin/kivra`,
// `share/kivra`), so the program runs from there too. Nothing is looked up on disk.
QString InstalledResourcesFolder(const QString &programFolder);
