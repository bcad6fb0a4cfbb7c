/*
 * Works out the folder that downloads go to and that the collage picker starts in, from the
 * options row read through clsToolsOptions. A stored value equal to kDefaultFolderMarker means the
 * default download folder; any other value is used as a folder path. If the options row cannot be
 * read, the result is empty.
 */
#include "downloadlocation.h"

#include "base/appstate.h"
#include "base/filehelpers.h"
#include "base/messages.h"
#include "base/roles/folderpicker.h"
#include "store/options.h"
#include "base/roles/usermessagebox.h"

#include <QDir>
#include <QFileInfo>

QString DefaultDownloadFolder()
{
    QString folder = GetSpecialFolder(CSIDL_COMMON_DOCUMENTS) + QStringLiteral("/KIVRA Photo/");
    // mkpath also succeeds when the folder already exists. Its result is not checked, so the path
    // is returned even if the folder could not be made.
    QDir().mkpath(folder);
    return folder;
}

QString ResolveDownloadLocation(const AppState &state, ErrorReporter &reporter, UserMessageBox *messageBox,
                                FolderPicker &picker)
{
    clsToolsOptions reader(reporter);
    const auto options = reader.rsToolsOptionsDetails();
    if (!options)
        return {};
    const QString stored = options->DefaultFolderChar.trimmed();
    QString location;
    if (stored != kDefaultFolderMarker) {
        if (!QFileInfo(stored).isDir()) {
            if (messageBox)
                messageBox->showMessage(QStringLiteral("Default folder not found."), MsgStyle::Information,
                                        state.AppTitle);
            return {};
        }
        location = stored;
    } else {
        location = DefaultDownloadFolder();
    }
    if (options->blnShowSaveDialog)
        location = picker.BrowseForFolder(kDownloadPickerPrompt, location);
    return location;
}

QString CollageStartFolder(ErrorReporter &reporter)
{
    clsToolsOptions reader(reporter);
    const auto options = reader.rsToolsOptionsDetails();
    if (!options)
        return {};
    const QString stored = options->DefaultFolderChar.trimmed();
    return stored != kDefaultFolderMarker ? stored : DefaultDownloadFolder();
}
