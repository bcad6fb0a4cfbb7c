#pragma once

#include "base/roles/folderpicker.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// The folder picker: a folder dialog owned by `owner`, showing `prompt`, starting at
// `startFolder`. Returns the chosen folder with one trailing "/", or "" when cancelled.
QString BrowseForFolder(QWidget *owner, const QString &prompt, const QString &startFolder);

// Tests: the next BrowseForFolder returns `folder` at once ("" for a cancel).
void SetNextBrowseForFolderAnswer(const QString &folder);

// The FolderPicker role for a window.
class WidgetFolderPicker final : public FolderPicker
{
public:
    explicit WidgetFolderPicker(QWidget *owner) : m_owner(owner) {}
    QString BrowseForFolder(const QString &prompt, const QString &startFolder) override
    {
        return ::BrowseForFolder(m_owner, prompt, startFolder);
    }

private:
    QPointer<QWidget> m_owner;
};
