#pragma once

#include "base/result.h"

#include <QString>

#include <optional>

class ErrorReporter;

// The one row of tblOption.
struct ToolsOptions
{
    // Initial values of a new database: ask about updating albums at start and before an update
    // (a new catalogue is empty), ask for a folder on each download, the default download folder,
    // profile image and captions in the quick page, and friends without albums left out of search.
    bool StartupBool = true;
    bool blnAlbumsUpdatePrompt = true;
    bool blnShowSaveDialog = true;
    QString DefaultFolderChar = QStringLiteral("<Default Folder>");
    bool blnIncludeProfileExport = true;
    bool blnIncludeCaptionExport = true;
    bool blnSupressZero = true;
    // Downloads: each saved photo carries its date, caption, album and address; album downloads go
    // into a folder "Owner - Album" of their own.
    bool blnWritePhotoDetails = true;
    bool blnAlbumFolder = false;

    static ToolsOptions initialValues() { return {}; }
};

// The marker in DefaultFolderChar that stands for the default download folder.
inline const QString kDefaultFolderMarker = QStringLiteral("<Default Folder>");

class clsToolsOptions final
{
public:
    explicit clsToolsOptions(ErrorReporter &reporter) : m_reporter(reporter) {}

    // Reads "select * from tblOption" afresh on AppDatabase and returns its first row. A failure
    // is reported ("clsToolsOptions", "", "rsToolsOptionsDetails") and gives no value.
    std::optional<ToolsOptions> rsToolsOptionsDetails();

private:
    ErrorReporter &m_reporter;
};

// Writers of the row (it has one row, so no WHERE clause).
Result<void> SetStartupBool(bool value);
Result<void> SetAlbumsUpdatePromptOption(bool value);
// All seven columns at once (the settings window).
Result<void> SaveToolsOptions(const ToolsOptions &options);

class QSqlDatabase;
// The one row of a new database, with ToolsOptions' initial values (on `db`, which is still being
// created: it is not AppDatabase yet).
Result<void> InsertInitialOptionsRow(QSqlDatabase &db);
