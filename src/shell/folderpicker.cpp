/*
 * Normalises a chosen folder so it ends in "/", and shows the folder dialog over the owner, or
 * over the active window when there is none.
 */
#include "folderpicker.h"

#include <QApplication>
#include <QFileDialog>

QString PickedFolder(const QString &chosen)
{
    // Blank or whitespace-only input means a cancel. For example, "/tmp" becomes "/tmp/" and
    // "/tmp/" is unchanged.
    if (chosen.trimmed().isEmpty())
        return {};
    return chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/');
}

QString DialogFolderPicker::BrowseForFolder(const QString &prompt, const QString &startFolder)
{
    // If the owner has been destroyed, the QPointer is null and the dialog falls back to the
    // active window.
    QWidget *owner = m_owner ? m_owner.data() : QApplication::activeWindow();
    return PickedFolder(QFileDialog::getExistingDirectory(owner, prompt, startFolder, QFileDialog::ShowDirsOnly));
}
