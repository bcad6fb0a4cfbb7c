#pragma once

#include "browser/settingspage.h"

class FolderPicker;
class QLineEdit;
class QPushButton;

// "Download": whether to ask for a folder on each download, the designated folder, whether saved
// photos carry their details, and whether an album gets a folder of its own.
class SettingsDownloadPage final : public SettingsPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsDownloadPage)
public:
    // `picker` asks for the folder (the folder dialog when null).
    SettingsDownloadPage(QWidget *parent, FolderPicker *picker);
    // The folder box shows the designated folder, or the default download folder (created when
    // missing) for the marker.
    void load(const ToolsOptions &options) override;
    // Leaves DefaultFolderChar alone: the window checks the folder before it is saved.
    void store(ToolsOptions &options) const override;
    QLineEdit *folderBox() const { return m_folder; }

private:
    void browse();

    QCheckBox *m_showSaveDialog = nullptr;
    QCheckBox *m_photoDetails = nullptr;
    QCheckBox *m_albumFolder = nullptr;
    QLineEdit *m_folder = nullptr;
    QPushButton *m_browse = nullptr;
    FolderPicker *m_picker = nullptr;
};
