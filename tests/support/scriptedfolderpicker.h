#pragma once

#include "base/roles/folderpicker.h"

#include <QString>
#include <QStringList>

// The folder picker of a test: gives `answer` ("" for a cancel) and records what it was asked.
struct ScriptedFolderPicker final : FolderPicker
{
    QString answer;
    QStringList prompts;
    QStringList starts;
    QString BrowseForFolder(const QString &prompt, const QString &startFolder) override
    {
        prompts << prompt;
        starts << startFolder;
        return answer;
    }
};
