#pragma once

#include <QString>

// The folder picker, owned by the calling window. Returns the chosen folder ending in "/", or an
// empty string when cancelled.
class FolderPicker
{
public:
    virtual ~FolderPicker() = default;
    virtual QString BrowseForFolder(const QString &prompt, const QString &startFolder) = 0;
};
