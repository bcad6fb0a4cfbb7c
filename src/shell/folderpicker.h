#pragma once

#include "base/roles/folderpicker.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// A folder as every picker gives it: with one trailing "/", or "" for a blank answer (a cancel).
QString PickedFolder(const QString &chosen);

// The FolderPicker role as the folder dialog, shown over `owner` or, without one, over the active
// window. Everything that asks for a folder takes a FolderPicker; tests give a scripted one.
class DialogFolderPicker final : public FolderPicker
{
public:
    explicit DialogFolderPicker(QWidget *owner = nullptr) : m_owner(owner) {}
    QString BrowseForFolder(const QString &prompt, const QString &startFolder) override;

private:
    QPointer<QWidget> m_owner;
};
