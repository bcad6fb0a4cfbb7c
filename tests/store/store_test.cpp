/*
 * Exercises the store's start-up and basic use: ProvisionDataFolder copying an installation folder
 * into the data folder and creating the database, and setConnection opening it. It also covers the
 * options readers and writers, the transaction depth counter, and the reports for database files
 * that cannot be used. Tests build installation folders with shareWith and read results back with
 * readAll and with scalar, which runs on the app connection. Provisioned provisions from an empty
 * installation folder and connects, and its destructor removes kAppDatabase so the next test can
 * add it again.
 */
#include "store_fixture.h"

#include "store/connection.h"
#include "store/options.h"
#include "store/provision.h"
#include "store/schema.h"
#include "store/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString shareWith(const QMap<QString, QByteArray> &files)
{
    // A fresh folder per call, ending in a slash so that keys can be appended directly.
    const QString dir = testenv::makeDir(QStringLiteral("share")) + QStringLiteral("/");
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Parent folders are created first so keys with a subfolder, such as pics/a.png, can be
        // written.
        QDir().mkpath(QFileInfo(dir + it.key()).absolutePath());
        QFile f(dir + it.key());
        f.open(QIODevice::WriteOnly);
        f.write(it.value());
    }
    return dir;
}

// A file that cannot be opened reads as empty; whether a file is absent is checked separately with
// QFileInfo::exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// First column of the first row on the app connection, or an invalid QVariant when the query fails
// or returns no rows, which toInt turns into 0.
QVariant scalar(const QString &sql)
{
    QSqlQuery q(AppDatabase());
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

struct Provisioned : StoreFixture
{
    Provisioned()
    {
        // An empty installation folder is enough to create the data folder and the database.
        const Result<bool> provisioned = ProvisionDataFolder(state, shareWith({}));
        EXPECT_TRUE(provisioned) << provisioned.error().toStdString();
        EXPECT_TRUE(setConnection(state, reporter));
    }
    ~Provisioned()
    {
        // Closing and removing the app connection lets the next fixture's setConnection add
        // kAppDatabase again.
        AppDatabase().close();
        QSqlDatabase::removeDatabase(kAppDatabase);
    }
};

TEST(Provisioning, FirstStartCopiesResourcesKeepingFilesAlreadyThere)
{
    StoreFixture f;
    // An endpoints.ini already in the resources folder before the first start; the installation's
    // own copy must not overwrite it.
    QDir().mkpath(f.state.ResourcesFolder);
    QFile ini(f.state.ResourcesFolder + QStringLiteral("endpoints.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[endpoints]\ngraph=http://127.0.0.1:1\n");
    ini.close();
    const QString share = shareWith({{QStringLiteral("DizeZora.css"), "body{}"},
                                     {QStringLiteral("endpoints.ini"), "installed"},
                                     {QStringLiteral("pics/a.png"), "png"}});
    Result<bool> created = ProvisionDataFolder(f.state, share);
    ASSERT_TRUE(created) << created.error().toStdString();
    // true means this call created the data folder.
    EXPECT_TRUE(*created);
    EXPECT_EQ(readAll(f.state.ResourcesFolder + QStringLiteral("DizeZora.css")), "body{}");
    EXPECT_EQ(readAll(f.state.ResourcesFolder + QStringLiteral("pics/a.png")), "png");
    EXPECT_EQ(readAll(f.state.ResourcesFolder + QStringLiteral("endpoints.ini")),
              "[endpoints]\ngraph=http://127.0.0.1:1\n");
    EXPECT_TRUE(QFileInfo(f.state.DatabasePath).isFile());
    EXPECT_TRUE(QFileInfo(f.state.OfflineFolder).isDir());
    EXPECT_FALSE(QFileInfo::exists(f.state.DataFolder + QStringLiteral("Data.new")));

    // A second start leaves everything alone, even a deleted resource.
    QFile::remove(f.state.ResourcesFolder + QStringLiteral("DizeZora.css"));
    // With the data folder already present the call returns false and copies nothing, so the
    // deleted style sheet stays missing.
    created = ProvisionDataFolder(f.state, share);
    ASSERT_TRUE(created);
    EXPECT_FALSE(*created);
    EXPECT_FALSE(QFileInfo::exists(f.state.ResourcesFolder + QStringLiteral("DizeZora.css")));
}

// The style sheet as the first installed versions copied it: an untouched copy of an earlier version
// in a data folder from before copies were recorded.
const char kEarlierInstalledSheet[] =
    R"css(/* The album gallery's look: white page, blue link texts, cells with a thin frame. */
body {
    margin: 4px;
    background: #ffffff;
    font-family: "Segoe UI", "DejaVu Sans", Arial, sans-serif;
    font-size: 12px;
    color: #333333;
}
.style1 {
    border-collapse: separate;
    table-layout: fixed;
}
.MainTr td {
    width: 14%;
}
.AlbumPhoto {
    border: 1px solid #d6dce9;
    background: #f7f8fb;
    text-align: center;
    vertical-align: top;
    word-wrap: break-word;
    overflow-wrap: anywhere;
}
.AlbumPhoto a {
    color: #3b5999;
    cursor: pointer;
}
.AlbumPhoto img {
    max-width: 100%;
    cursor: pointer;
}
.AlbumPhoto a img {
    min-height: 60px;
    min-width: 60px;
    border: 1px solid #c4cde0;
    background: #e9edf4;
}
.ZQLinkBlue {
    display: block;
    color: #3b5999;
    font-weight: bold;
    cursor: pointer;
}
.ZQLinkBlueHover {
    display: block;
    color: #6d84b4;
    font-weight: bold;
    text-decoration: underline;
    cursor: pointer;
}
)css";

// An update of the installation reaches an existing data folder: copies still as installed are
// replaced, new resources are copied, and what the user changed, deleted or placed is kept.
TEST(Provisioning, AnUpdateReplacesUntouchedCopiesAndKeepsTheUsersFiles)
{
    StoreFixture f;
    QDir().mkpath(f.state.ResourcesFolder);
    QFile ini(f.state.ResourcesFolder + QStringLiteral("endpoints.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[endpoints]\ngraph=http://127.0.0.1:1\n");
    ini.close();
    // First start from the older installation folder, so the resources hold its four files.
    Result<bool> created = ProvisionDataFolder(f.state, shareWith({{QStringLiteral("DizeZora.css"), "old sheet"},
                                                                   {QStringLiteral("splash.png"), "old splash"},
                                                                   {QStringLiteral("Actions.bmp"), "old actions"},
                                                                   {QStringLiteral("gallery"), "old program"}}));
    ASSERT_TRUE(created) << created.error().toStdString();
    ASSERT_TRUE(*created);
    QFile::setPermissions(f.state.ResourcesFolder + QStringLiteral("gallery"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The user's own changes: a splash of theirs, the actions picture deleted.
    {
        QFile splash(f.state.ResourcesFolder + QStringLiteral("splash.png"));
        ASSERT_TRUE(splash.open(QIODevice::WriteOnly | QIODevice::Truncate));
        splash.write("my splash");
    }
    ASSERT_TRUE(QFile::remove(f.state.ResourcesFolder + QStringLiteral("Actions.bmp")));

    // The update changes every earlier file, adds pics/new.png and brings its own endpoints.ini.
    const QString update = shareWith({{QStringLiteral("DizeZora.css"), "new sheet"},
                                      {QStringLiteral("splash.png"), "new splash"},
                                      {QStringLiteral("Actions.bmp"), "new actions"},
                                      {QStringLiteral("gallery"), "new program"},
                                      {QStringLiteral("pics/new.png"), "new picture"},
                                      {QStringLiteral("endpoints.ini"), "installed"}});
    // Both the installed copy and the update's gallery are made executable, and the replaced copy
    // must still be executable afterwards.
    QFile::setPermissions(update + QStringLiteral("gallery"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Two starts in a row must give the same files, so a repeated start after an update changes
    // nothing further.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the first start after the update" : "the next start");
        created = ProvisionDataFolder(f.state, update);
        ASSERT_TRUE(created) << created.error().toStdString();
        EXPECT_FALSE(*created);
        // Worked result: the style sheet and gallery were untouched copies, so they become the new
        // versions. splash.png was changed and Actions.bmp deleted by the user, so both stay as
        // the user left them. endpoints.ini existed before the first start and is not overwritten.
        EXPECT_EQ(readAll(f.state.ResourcesFolder + QStringLiteral("DizeZora.css")), "new sheet");
        EXPECT_EQ(readAll(f.state.ResourcesFolder + QStringLiteral("gallery")), "new program");
        EXPECT_TRUE(QFileInfo(f.state.ResourcesFolder + QStringLiteral("gallery")).isExecutable());
        EXPECT_EQ(readAll(f.state.ResourcesFolder + QStringLiteral("pics/new.png")), "new picture");
        EXPECT_EQ(readAll(f.state.ResourcesFolder + QStringLiteral("splash.png")), "my splash");
        EXPECT_FALSE(QFileInfo::exists(f.state.ResourcesFolder + QStringLiteral("Actions.bmp")));
        EXPECT_EQ(readAll(f.state.ResourcesFolder + QStringLiteral("endpoints.ini")),
                  "[endpoints]\ngraph=http://127.0.0.1:1\n");
        // No temporary .new copy of the sheet may remain after the replacement.
        EXPECT_FALSE(QFileInfo::exists(f.state.ResourcesFolder + QStringLiteral("DizeZora.css.new")));
    }

    // A data folder from before copies were recorded: an earlier installed sheet is replaced, a
    // sheet of the user's own is kept.
    for (const bool usersOwn : {false, true}) {
        SCOPED_TRACE(usersOwn ? "the user's own sheet" : "an earlier installed sheet");
        // Without the .installed-resources record the sheet can only be judged by its content.
        QFile::remove(f.state.ResourcesFolder + QStringLiteral(".installed-resources"));
        QFile sheet(f.state.ResourcesFolder + QStringLiteral("DizeZora.css"));
        ASSERT_TRUE(sheet.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // One appended line makes the user's sheet differ from kEarlierInstalledSheet, and that
        // difference alone must be enough to keep it.
        const QByteArray before =
            usersOwn ? QByteArray(kEarlierInstalledSheet) + "/* mine */\n" : QByteArray(kEarlierInstalledSheet);
        sheet.write(before);
        sheet.close();
        created = ProvisionDataFolder(f.state, update);
        ASSERT_TRUE(created) << created.error().toStdString();
        EXPECT_EQ(readAll(f.state.ResourcesFolder + QStringLiteral("DizeZora.css")),
                  usersOwn ? before : QByteArray("new sheet"));
    }
}

TEST(Provisioning, NewDatabaseHasTheSchemaAndOneOptionsRow)
{
    Provisioned f;
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::kVersion);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 1); // NORMAL
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tbloption")).toInt(), 1);
    // Defaults of the new row: every flag on except blnAlbumFolder, and a placeholder folder text.
    clsToolsOptions reader(f.reporter);
    const auto options = reader.rsToolsOptionsDetails();
    ASSERT_TRUE(options.has_value());
    EXPECT_TRUE(options->StartupBool);
    EXPECT_TRUE(options->blnAlbumsUpdatePrompt);
    EXPECT_TRUE(options->blnShowSaveDialog);
    EXPECT_EQ(options->DefaultFolderChar, QStringLiteral("<Default Folder>"));
    EXPECT_TRUE(options->blnIncludeProfileExport);
    EXPECT_TRUE(options->blnIncludeCaptionExport);
    EXPECT_TRUE(options->blnSupressZero);
    EXPECT_TRUE(options->blnWritePhotoDetails);
    EXPECT_FALSE(options->blnAlbumFolder);
    EXPECT_TRUE(f.errors.reports.isEmpty());
}

TEST(Schema, KeysStayUniqueAndIdentifiersAreCaseInsensitive)
{
    Provisioned f;
    QSqlQuery q(AppDatabase());
    for (int i = 0; i < 3; ++i) {
        // The upsert names AlbumID as its conflict target, which SQLite accepts only when a unique
        // index or constraint covers that column. All three runs update the same row, leaving
        // "name 2".
        q.prepare(QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumName, Albummodified) VALUES (?, ?, ?)"
                                 " ON CONFLICT(AlbumID) DO UPDATE SET AlbumName = excluded.AlbumName"));
        q.addBindValue(QStringLiteral("100"));
        q.addBindValue(QStringLiteral("name %1").arg(i));
        q.addBindValue(1330000000 + i);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tblAlbums")).toInt(), 1);
    // Lower-case table and column names still find the row, since SQL identifiers are matched
    // without regard to case.
    EXPECT_EQ(scalar(QStringLiteral("select AlbumName from tblalbums where albumid='100'")).toString(),
              QStringLiteral("name 2"));
    q.prepare(QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName) VALUES (?, ?)"));
    q.addBindValue(QStringLiteral("42"));
    q.addBindValue(QStringLiteral("O'Brien"));
    ASSERT_TRUE(q.exec());
    // strFacebookId is spelt differently from strFaceBookID yet names the same column, so this
    // insert hits the unique key on 42 and fails, leaving O'Brien in place.
    q.prepare(QStringLiteral("INSERT INTO tblFacebook (strFacebookId, strFullName) VALUES (?, ?)"));
    q.addBindValue(QStringLiteral("42"));
    q.addBindValue(QStringLiteral("Copy"));
    EXPECT_FALSE(q.exec());
    EXPECT_EQ(scalar(QStringLiteral("select strFullName from tblFacebook where strFaceBookID = '42'")).toString(),
              QStringLiteral("O'Brien"));
}

TEST(Options, WritersChangeTheOneRow)
{
    Provisioned f;
    ASSERT_TRUE(SetStartupBool(false));
    ASSERT_TRUE(SetAlbumsUpdatePromptOption(false));
    clsToolsOptions reader(f.reporter);
    auto options = reader.rsToolsOptionsDetails();
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->StartupBool);
    EXPECT_FALSE(options->blnAlbumsUpdatePrompt);
    // Both kinds of quote in the folder text must come back unchanged through SaveToolsOptions.
    options->DefaultFolderChar = QStringLiteral("/tmp/with \"quote\" and 'apostrophe'");
    options->blnSupressZero = false;
    options->blnWritePhotoDetails = false;
    options->blnAlbumFolder = true;
    ASSERT_TRUE(SaveToolsOptions(*options));
    const auto again = reader.rsToolsOptionsDetails();
    EXPECT_EQ(again->DefaultFolderChar, options->DefaultFolderChar);
    EXPECT_FALSE(again->blnSupressZero);
    EXPECT_FALSE(again->blnWritePhotoDetails);
    EXPECT_TRUE(again->blnAlbumFolder);
    // Saving updates the one row instead of adding a second.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tblOption")).toInt(), 1);
}

TEST(Options, AMissingRowIsReported)
{
    Provisioned f;
    // With the options row deleted, the reader returns no value and makes exactly one report
    // naming its class and procedure.
    QSqlQuery(AppDatabase()).exec(QStringLiteral("delete from tblOption"));
    clsToolsOptions reader(f.reporter);
    EXPECT_FALSE(reader.rsToolsOptionsDetails().has_value());
    ASSERT_EQ(f.errors.reports.size(), 1);
    EXPECT_TRUE(f.errors.reports[0].contains(QStringLiteral("Option: clsToolsOptions\r\nModule: \r\n"
                                                            "Procedure: rsToolsOptionsDetails\r\n")));
}

TEST(Transactions, DepthCountsAndGuardsCommitAndRollback)
{
    Provisioned f;
    EXPECT_FALSE(RollbackTransaction()); // nothing open: nothing issued
    EXPECT_FALSE(CommitTransaction());
    EXPECT_EQ(TransactionDepth(), 0);

    ASSERT_TRUE(BeginTransaction());
    EXPECT_EQ(TransactionDepth(), 1);
    QSqlQuery(AppDatabase()).exec(QStringLiteral("insert into tblAlbums (AlbumID) values ('1')"));
    // Rolling back the depth-1 transaction discards the insert, so the count below is 0.
    ASSERT_TRUE(RollbackTransaction());
    EXPECT_EQ(TransactionDepth(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tblAlbums")).toInt(), 0);

    ASSERT_TRUE(BeginTransaction());
    QSqlQuery(AppDatabase()).exec(QStringLiteral("insert into tblAlbums (AlbumID) values ('2')"));
    // A committed insert stays: one row.
    ASSERT_TRUE(CommitTransaction());
    EXPECT_EQ(TransactionDepth(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tblAlbums")).toInt(), 1);
}

// Each bad database ends in the error window, after the record is in the log.
TEST(SetConnection, BadDatabasesAreReportedAfterTheRecordIsLogged)
{
    // Each case spoils a freshly provisioned database file in one way and names the text its
    // report must contain.
    const struct
    {
        const char *name;
        std::function<void(const QString &path)> spoil;
        const char *mention;
    } cases[] = {
        {"missing", [](const QString &path) { QFile::remove(path); }, "does not exist"},
        {"empty",
         [](const QString &path) {
             // Opening with Truncate leaves a file of zero bytes.
             QFile f(path);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
         },
         "is empty or damaged"},
        {"not a database",
         [](const QString &path) {
             QFile f(path);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             // A non-empty file that does not start with a database header.
             f.write(QByteArray(4096, 'x'));
         },
         "not a database"},
        {"read-only", [](const QString &path) { QFile::setPermissions(path, QFileDevice::ReadOwner); }, "read-only"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case, so the one-report check below sees only this case's report.
        StoreFixture f;
        ASSERT_TRUE(ProvisionDataFolder(f.state, shareWith({})));
        c.spoil(f.state.DatabasePath);
        EXPECT_FALSE(setConnection(f.state, f.reporter));
        ASSERT_EQ(f.errors.reports.size(), 1);
        const QString report = f.errors.reports[0];
        EXPECT_TRUE(report.contains(QLatin1String(c.mention))) << report.toStdString();
        // Every case's report carries the same header, naming setConnection as the procedure.
        EXPECT_TRUE(
            report.contains(QStringLiteral("Option: Mod Main\r\nModule: modGeneric\r\nProcedure: setConnection\r\n")));
        // logAtShow is the log as it was when the error window was shown; it must already hold the
        // report, quoted and ended with CRLF.
        EXPECT_EQ(f.errors.logAtShow, QLatin1Char('"') + report + QStringLiteral("\"\r\n"));
        // A failed connection must not be left open.
        EXPECT_FALSE(AppDatabase().isOpen());
    }
}

} // namespace
