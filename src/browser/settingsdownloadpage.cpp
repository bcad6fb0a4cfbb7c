/*
 * Builds the Download settings page from three check boxes and a folder row, and copies the check
 * boxes to and from ToolsOptions. load fills every control, including the folder box, but store
 * writes back only the three check boxes; the folder text is read through folderBox(). The browse
 * button asks a FolderPicker for a folder and puts it in the box only when IsFolderWritable
 * accepts a test file path there.
 */
#include "settingsdownloadpage.h"

#include "base/filehelpers.h"
#include "shell/folderpicker.h"
#include "store/downloadlocation.h"
#include "store/options.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SettingsDownloadPage::SettingsDownloadPage(QWidget *parent, FolderPicker *picker)
    : SettingsPage(QStringLiteral("Download Location"), parent), m_folder(new QLineEdit(this)),
      m_browse(new QPushButton(QStringLiteral("..."), this)), m_picker(picker)
{
    m_showSaveDialog = addCheckBox(QStringLiteral("Prompt me for a Location each time I Download Albums or Photos."),
                                   QStringLiteral("chkShowSaveDialog"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Designate Location:"), this));
    m_folder->setObjectName(QStringLiteral("txtFolder"));
    row->addWidget(m_folder, 1);
    m_browse->setObjectName(QStringLiteral("cmdBrowse"));
    m_browse->setToolTip(QStringLiteral("Browse"));
    m_browse->setFixedWidth(32);
    row->addWidget(m_browse);
    body()->addLayout(row);
    addText(QStringLiteral("When you Download Albums or Photos to your computer, Kivra prompts you for a Location. If "
                           "you do not want Kivra to prompt you, uncheck the 'Prompt me for a Location...' option. In "
                           "this case, Kivra will Download the Albums or Photos to your designated Location."));
    m_photoDetails =
        addCheckBox(QStringLiteral("Write the date, caption, album and address into each downloaded photo."),
                    QStringLiteral("chkPhotoDetails"));
    m_albumFolder = addCheckBox(QStringLiteral("Download each album into its own folder (\"Owner - Album\")."),
                                QStringLiteral("chkAlbumFolder"));
    body()->addStretch(1);

    // The tool tip follows the text, so a long path cut off by the box can still be read in full.
    connect(m_folder, &QLineEdit::textChanged, m_folder, &QWidget::setToolTip);
    connect(m_browse, &QPushButton::clicked, this, &SettingsDownloadPage::browse);
}

void SettingsDownloadPage::load(const ToolsOptions &options)
{
    m_showSaveDialog->setChecked(options.blnShowSaveDialog);
    m_photoDetails->setChecked(options.blnWritePhotoDetails);
    m_albumFolder->setChecked(options.blnAlbumFolder);
    const QString stored = options.DefaultFolderChar.trimmed();
    // The stored value is trimmed before it is compared, so a marker with surrounding spaces still
    // counts as the marker. A stored "  D:\Photos " shows as "D:\Photos".
    m_folder->setText(stored != kDefaultFolderMarker ? stored : DefaultDownloadFolder());
}

void SettingsDownloadPage::store(ToolsOptions &options) const
{
    options.blnShowSaveDialog = m_showSaveDialog->isChecked();
    options.blnWritePhotoDetails = m_photoDetails->isChecked();
    options.blnAlbumFolder = m_albumFolder->isChecked();
}

void SettingsDownloadPage::browse()
{
    // The dialog is built on every call, even when a picker was given, so the reference below
    // always has an object to bind to.
    DialogFolderPicker dialog(window());
    FolderPicker &picker = m_picker ? *m_picker : dialog;
    const QString folder =
        picker.BrowseForFolder(QStringLiteral("Select Directory to save the Backup folder."), QString());
    // A folder that cannot be written to is passed over without a word.
    if (!folder.isEmpty() && IsFolderWritable(folder + QStringLiteral("test.wrt")))
        m_folder->setText(folder);
}
