/*
 * Reads and writes the single tblOption row on AppDatabase, and inserts that row into a database
 * still being built. The writers share execUpdate, which binds values by position and turns an
 * engine error into a Failure through SqlFailure. The reader reports its own failures to the
 * ErrorReporter and returns no value. Booleans are stored as the integers 0 and 1.
 */
#include "options.h"

#include "base/errorreport.h"
#include "store/connection.h"
#include "store/storeerror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// SQLite's "not found" code, used as the number when the table has no row.
constexpr int kSqliteNotFound = 12;

Result<void> execUpdate(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(AppDatabase());
    // An error in prepare shows up as the exec failure returned below.
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return {};
    return SqlFailure(query.lastError());
}

} // namespace

std::optional<ToolsOptions> clsToolsOptions::rsToolsOptionsDetails()
{
    QSqlQuery query(AppDatabase());
    // One branch covers both a failed query and an empty table. After a successful exec that finds
    // no row, lastError is of type NoError, which is how the two cases are told apart.
    if (!query.exec(QStringLiteral("select * from tblOption")) || !query.next()) {
        const QSqlError sqlError = query.lastError();
        const bool noRow = sqlError.type() == QSqlError::NoError;
        // A native code that is not numeric converts to 0.
        m_reporter.ReportError(QStringLiteral("clsToolsOptions"), QString(), QStringLiteral("rsToolsOptionsDetails"),
                               noRow ? kSqliteNotFound : sqlError.nativeErrorCode().toInt(),
                               noRow ? QStringLiteral("The options row of tblOption is missing.") : sqlError.text(),
                               QStringLiteral("SQLite"));
        return std::nullopt;
    }
    // Columns are read by name, so their order in the table does not matter. A column missing from
    // the row gives an invalid value, read as false or an empty string. Only the first row is
    // used.
    const QSqlRecord row = query.record();
    ToolsOptions options;
    options.StartupBool = row.value(QStringLiteral("StartupBool")).toBool();
    options.blnAlbumsUpdatePrompt = row.value(QStringLiteral("blnAlbumsUpdatePrompt")).toBool();
    options.blnShowSaveDialog = row.value(QStringLiteral("blnShowSaveDialog")).toBool();
    options.DefaultFolderChar = row.value(QStringLiteral("DefaultFolderChar")).toString();
    options.blnIncludeProfileExport = row.value(QStringLiteral("blnIncludeProfileExport")).toBool();
    options.blnIncludeCaptionExport = row.value(QStringLiteral("blnIncludeCaptionExport")).toBool();
    options.blnSupressZero = row.value(QStringLiteral("blnSupressZero")).toBool();
    options.blnWritePhotoDetails = row.value(QStringLiteral("blnWritePhotoDetails")).toBool();
    options.blnAlbumFolder = row.value(QStringLiteral("blnAlbumFolder")).toBool();
    return options;
}

Result<void> SetStartupBool(bool value)
{
    // int(value) stores true as 1 and false as 0.
    return execUpdate(QStringLiteral("Update tblOption set StartupBool = ?"), {int(value)});
}

Result<void> SetAlbumsUpdatePromptOption(bool value)
{
    return execUpdate(QStringLiteral("Update tblOption set blnAlbumsUpdatePrompt = ?"), {int(value)});
}

Result<void> SaveToolsOptions(const ToolsOptions &o)
{
    // The bound list follows the SET list's order, which differs from the struct's field order, so
    // the two must change together.
    return execUpdate(QStringLiteral("Update tbloption set blnShowSaveDialog = ?, StartupBool = ?,"
                                     " blnAlbumsUpdatePrompt = ?, DefaultFolderChar = ?,"
                                     " blnIncludeProfileExport = ?, blnIncludeCaptionExport = ?, blnSupressZero = ?,"
                                     " blnWritePhotoDetails = ?, blnAlbumFolder = ?"),
                      {int(o.blnShowSaveDialog), int(o.StartupBool), int(o.blnAlbumsUpdatePrompt), o.DefaultFolderChar,
                       int(o.blnIncludeProfileExport), int(o.blnIncludeCaptionExport), int(o.blnSupressZero),
                       int(o.blnWritePhotoDetails), int(o.blnAlbumFolder)});
}

Result<void> InsertInitialOptionsRow(QSqlDatabase &db)
{
    const ToolsOptions initial = ToolsOptions::initialValues();
    QSqlQuery query(db);
    // blnWritePhotoDetails and blnAlbumFolder are not inserted, so the new row takes the table's
    // own defaults for them, not the struct's values.
    query.prepare(QStringLiteral("INSERT INTO tblOption (StartupBool, blnAlbumsUpdatePrompt, blnShowSaveDialog,"
                                 " DefaultFolderChar, blnIncludeProfileExport, blnIncludeCaptionExport,"
                                 " blnSupressZero) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &value :
         {QVariant(int(initial.StartupBool)), QVariant(int(initial.blnAlbumsUpdatePrompt)),
          QVariant(int(initial.blnShowSaveDialog)), QVariant(initial.DefaultFolderChar),
          QVariant(int(initial.blnIncludeProfileExport)), QVariant(int(initial.blnIncludeCaptionExport)),
          QVariant(int(initial.blnSupressZero))})
        query.addBindValue(value);
    if (!query.exec())
        return SqlFailure(query.lastError());
    return {};
}
