#pragma once

#include <QString>

class ErrorReporter;
class FolderPicker;
class UserMessageBox;
struct AppState;

// Documents + "/KIVRA Photo/", created when missing.
QString DefaultDownloadFolder();

inline const QString kDownloadPickerPrompt = QStringLiteral(
    "Select Location to Download Photos to. If you are likely to Download Photos to a particular Location, you may "
    "want to go to Settings, and select it, to avoid this Prompt dialog box.");

// Where downloaded photos go, by the options row: the designated folder (which must exist, else
// "Default folder not found." is shown in `messageBox`) or the default download folder, then the folder picker
// (through `picker`, owned by the calling window) when blnShowSaveDialog is on. An empty result
// means nothing is to be downloaded: the reason was shown, or the user cancelled.
QString ResolveDownloadLocation(const AppState &state, ErrorReporter &reporter, UserMessageBox *messageBox,
                                FolderPicker &picker);

// The starting folder of the collage's save picker: the designated folder, unchecked, or the
// default download folder. Empty when the options cannot be read.
QString CollageStartFolder(ErrorReporter &reporter);
