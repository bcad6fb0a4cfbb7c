/*
 * Checks the store's table classes against a real database that is built fresh for each test or
 * case. The Tables fixture creates the file and opens it as the app connection. Each test writes
 * through a table class or raw SQL, then reads the rows back with plain queries, so the expected
 * values do not depend on the class under test. The fixture must outlive every table object and
 * query, because its destructor closes the connection and removes it by name. The tests cover
 * signed-in users, album upserts and cursor paging, the single response row, saved photos and
 * unfinished download runs.
 */
#include "qt_print.h"
#include "testenv.h"

#include "store/albumstable.h"
#include "store/connection.h"
#include "store/downloadrunstable.h"
#include "store/facebooktable.h"
#include "store/provision.h"
#include "store/responsetable.h"
#include "store/savedphotostable.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// A new database opened as AppDatabase.
struct Tables
{
    // Every instance uses the same directory and file name, and the per-case loop below relies on
    // CreateDatabaseFile leaving empty tables there each time.
    Tables()
    {
        const QString path = testenv::makeDir(QStringLiteral("tables")) + QStringLiteral("/KivraPhoto.db");
        const Result<void> created = CreateDatabaseFile(path);
        EXPECT_TRUE(created) << created.error().toStdString();
        const Result<void> opened = OpenDatabase(path, kAppDatabase);
        EXPECT_TRUE(opened) << opened.error().toStdString();
    }
    ~Tables()
    {
        // The connection is closed and then removed by name, so the next fixture can open a new
        // one under kAppDatabase.
        AppDatabase().close();
        QSqlDatabase::removeDatabase(kAppDatabase);
    }
    // Runs setup SQL. A fatal assertion here ends only this helper, so the calling test goes on
    // after a failed statement.
    static void exec(const QString &sql)
    {
        QSqlQuery query(AppDatabase());
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    }
    // Every row of `sql`, its columns joined by "|" (NULL shows as "<null>").
    static QStringList rows(const QString &sql)
    {
        QSqlQuery query(AppDatabase());
        QStringList result;
        // A failed query becomes a one-entry list holding the driver's message, so an EXPECT_EQ
        // against it fails and shows why.
        if (!query.exec(sql))
            return {QStringLiteral("error: ") + query.lastError().text()};
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << (query.isNull(i) ? QStringLiteral("<null>") : query.value(i).toString());
            result << fields.join(u'|');
        }
        return result;
    }
};

// A token value that is inserted as strAccessToken and expected back verbatim; the tests never
// look inside it.
const QString kMarker = QStringLiteral("kivra-token:file");

// The signed-in user is the row with a non-empty strAccessToken; every reader and the delete agree.
TEST(FacebookTable, TheSignedInRowIsTheOneWithAToken)
{
    // Each case checks that readSignedInUser, signedInUserExists, signedInFullName and
    // removeSignedInUsers pick the same rows. In "none", both '' and NULL count as no token, so
    // nobody is signed in and removal leaves 1 and 2. In "one among others", only Bob's row
    // qualifies, so removal leaves 1 and 3. The third case shows that any non-empty text counts,
    // not just the marker.
    const struct
    {
        const char *name;
        QString rows;       // VALUES of (strFaceBookID, strFullName, strAccessToken)
        QString signedInId; // empty: nobody is signed in
        QString signedInName;
        QStringList leftAfterRemoval;
    } cases[] = {
        {"none",
         QStringLiteral("('1', 'Ann', ''), ('2', 'Bob', NULL)"),
         {},
         {},
         {QStringLiteral("1"), QStringLiteral("2")}},
        {"one among others",
         QStringLiteral("('1', 'Ann', ''), ('2', 'Bob', 'kivra-token:file'), ('3', 'Cy', '')"),
         QStringLiteral("2"),
         QStringLiteral("Bob"),
         {QStringLiteral("1"), QStringLiteral("3")}},
        {"a token itself, as a hand-written row may hold",
         QStringLiteral("('9', 'Dee', 'EAAB-raw-token')"),
         QStringLiteral("9"),
         QStringLiteral("Dee"),
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case keeps one case's rows out of the next. It is declared before the
        // table, so the table is destroyed first.
        Tables f;
        Tables::exec(QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName, strAccessToken) VALUES ")
                     + c.rows);
        FacebookTable table;
        const Result<std::optional<QSqlRecord>> read = table.readSignedInUser();
        ASSERT_TRUE(read) << read.error().toStdString();
        const std::optional<QSqlRecord> &row = *read;
        const Result<bool> exists = table.signedInUserExists();
        ASSERT_TRUE(exists);
        const Result<QString> name = table.signedInFullName();
        ASSERT_TRUE(name);
        // An empty signedInId stands for nobody signed in. It sets both the expected exists answer
        // and whether a row comes back, and the expected name is then empty.
        EXPECT_EQ(*exists, !c.signedInId.isEmpty());
        EXPECT_EQ(*name, c.signedInName);
        ASSERT_EQ(row.has_value(), !c.signedInId.isEmpty());
        if (row) {
            EXPECT_EQ(row->value(QStringLiteral("strFaceBookID")).toString(), c.signedInId);
            // Nine matches the nine values the next test inserts without a column list, so the
            // reader returns the whole row, not a projection.
            EXPECT_EQ(row->count(), 9); // the whole row
        }
        // Removal deletes exactly the rows the readers treated as signed in and keeps the rest.
        ASSERT_TRUE(table.removeSignedInUsers());
        EXPECT_EQ(Tables::rows(QStringLiteral("SELECT strFaceBookID FROM tblFacebook ORDER BY 1")), c.leftAfterRemoval);
    }
}

// One row per identifier: the signed-in user's existing row only gains the marker; any other
// insert of an existing identifier changes nothing.
TEST(FacebookTable, InsertsOnAnExistingIdentifier)
{
    Tables f;
    // Every column in a fixed order, so one joined line shows the whole row and any column a write
    // touched.
    const QString columns = QStringLiteral(
        "SELECT strFaceBookID, strFullName, strUserName, ImgURLOnline, ProfileHTML, bIGImgURL, AccountType,"
        " IsFriend, strAccessToken FROM tblFacebook ORDER BY strFaceBookID");
    Tables::exec(
        QStringLiteral("INSERT INTO tblFacebook VALUES ('5', 'Old', 'old', 'sq', '<p>', 'big', 'user', 1, '')"));
    FacebookTable table;

    FacebookProfile user{QStringLiteral("5"),
                         QStringLiteral("New"),
                         QStringLiteral("new"),
                         QStringLiteral("sq2"),
                         QStringLiteral("<q>"),
                         QStringLiteral("big2"),
                         QStringLiteral("user"),
                         false,
                         kMarker};
    // Row 5 already exists with an empty token. TakeToken keeps Old, old, sq, <p>, big, user and
    // IsFriend 1 from the stored row and only sets strAccessToken to kMarker, ignoring New, sq2,
    // <q>, big2 and false.
    const Result<void> inserted = table.insertProfile(user, FacebookTable::OnExisting::TakeToken);
    ASSERT_TRUE(inserted) << inserted.error().toStdString();
    EXPECT_EQ(Tables::rows(columns), QStringList{QStringLiteral("5|Old|old|sq|<p>|big|user|1|") + kMarker});

    user.strAccessToken = QStringLiteral("kivra-token:secret-service");
    // KeepRow with a different token leaves row 5 exactly as TakeToken left it.
    ASSERT_TRUE(table.insertProfile(user, FacebookTable::OnExisting::KeepRow));
    EXPECT_EQ(Tables::rows(columns), QStringList{QStringLiteral("5|Old|old|sq|<p>|big|user|1|") + kMarker});

    // A new row: null text is written as '' so that "strAccessToken <> ''" sees it.
    FacebookProfile page{QStringLiteral("6"), QStringLiteral("Page"), QString(), QString(), QString(),
                         QString(),           QStringLiteral("page"), false,     QString()};
    ASSERT_TRUE(table.insertProfile(page, FacebookTable::OnExisting::KeepRow));
    // Row 6 sorts second. Its null QStrings show as empty fields rather than "<null>", and false
    // is stored as 0.
    EXPECT_EQ(Tables::rows(columns).value(1), QStringLiteral("6|Page|||||page|0|"));

    // The catalogue's batch: one prepared statement for every row, existing rows kept.
    for (const auto &[id, name, type, isFriend] :
         {std::tuple{QStringLiteral("7"), QStringLiteral("Fay"), QStringLiteral("user"), true},
          std::tuple{QStringLiteral("5"), QStringLiteral("Renamed"), QStringLiteral("page"), false},
          std::tuple{QStringLiteral("8"), QStringLiteral("Gil's page"), QStringLiteral("page"), false}})
        ASSERT_TRUE(table.insertListedProfile(id, name, type, isFriend));
    // New ids 7 and 8 get strUserName equal to the given name, with empty image and HTML fields.
    // Id 5 stays as it was despite "Renamed" and "page", and the apostrophe in "Gil's page" is
    // stored intact.
    EXPECT_EQ(
        Tables::rows(columns),
        (QStringList{QStringLiteral("5|Old|old|sq|<p>|big|user|1|") + kMarker, QStringLiteral("6|Page|||||page|0|"),
                     QStringLiteral("7|Fay|Fay||||user|1|"), QStringLiteral("8|Gil's page|Gil's page||||page|0|")}));
    // release() runs before the fixture closes the connection at the end of the scope.
    table.release();
}

TEST(FacebookTable, NamesRenamesAndDeletesById)
{
    Tables f;
    Tables::exec(
        QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strUserName) VALUES ('1', 'ann'), ('2', 'bob')"));
    FacebookTable table;
    const Result<QString> bob = table.userName(QStringLiteral("2"));
    ASSERT_TRUE(bob);
    EXPECT_EQ(*bob, QStringLiteral("bob"));
    // An unknown identifier is a success with an empty string, not an error.
    const Result<QString> nobody = table.userName(QStringLiteral("3"));
    ASSERT_TRUE(nobody);
    EXPECT_EQ(*nobody, QString());

    ASSERT_TRUE(table.renameId(QStringLiteral("1"), QStringLiteral("X1")));
    // The identifier stays unique: renaming onto an existing one fails and changes nothing.
    const Result<void> renamed = table.renameId(QStringLiteral("2"), QStringLiteral("X1"));
    // The failed rename surfaces both SQLite's text and its extended result number through Result.
    EXPECT_FALSE(renamed);
    EXPECT_TRUE(renamed.error().contains(QLatin1String("UNIQUE"))) << renamed.error().toStdString();
    EXPECT_EQ(renamed.failure().number, 2067); // SQLITE_CONSTRAINT_UNIQUE
    // Row 2 still exists under its old id after the failed rename, so deleting "2" leaves only X1,
    // which kept "ann" from row 1.
    ASSERT_TRUE(table.deleteId(QStringLiteral("2")));
    EXPECT_EQ(Tables::rows(QStringLiteral("SELECT strFaceBookID, strUserName FROM tblFacebook")),
              QStringList{QStringLiteral("X1|ann")});
}

// Builds an album with a fixed creation time, cover, object, link and a photo count of 3; only the
// id, owner, name and modified time vary. The count matters because listPage leaves out albums
// whose count is 0.
AlbumRow album(const QString &id, const QString &owner, const QString &name, double modified)
{
    return AlbumRow{id,
                    owner,
                    name,
                    1300000000,
                    QStringLiteral("cover"),
                    modified,
                    QStringLiteral("obj"),
                    3,
                    QStringLiteral("link")};
}

TEST(AlbumsTable, UpsertsInPlaceAndDeletesByOwner)
{
    Tables f;
    AlbumsTable table;
    for (const AlbumRow &row : {album(QStringLiteral("a1"), QStringLiteral("o1"), QStringLiteral("One"), 10),
                                album(QStringLiteral("a2"), QStringLiteral("o1"), QStringLiteral("Two"), 20),
                                album(QStringLiteral("a3"), QStringLiteral("o2"), QStringLiteral("Three"), 30)}) {
        const Result<void> stored = table.store(row);
        ASSERT_TRUE(stored) << stored.error().toStdString();
    }
    // The rowid is captured to show that storing a1 again updates the same row rather than
    // deleting and reinserting it.
    const QString rowidOfA1 = Tables::rows(QStringLiteral("SELECT rowid FROM tblAlbums WHERE AlbumID = 'a1'")).value(0);

    AlbumRow moved{QStringLiteral("a1"),
                   QStringLiteral("o2"),
                   QString(),
                   1300000001,
                   QString(),
                   40,
                   QStringLiteral("obj2"),
                   7,
                   QString()};
    // Storing a1 again with owner o2 and a null name, cover and link replaces every column. The
    // nulls come back as empty fields, not "<null>", and the rowid and the total of 3 stay the
    // same.
    ASSERT_TRUE(table.store(moved));
    EXPECT_EQ(Tables::rows(QStringLiteral("SELECT rowid, * FROM tblAlbums WHERE AlbumID = 'a1'")),
              QStringList{rowidOfA1 + QStringLiteral("|a1|o2||1300000001||40|obj2|7|")});
    EXPECT_EQ(Tables::rows(QStringLiteral("SELECT count(*) FROM tblAlbums")), QStringList{QStringLiteral("3")});

    // a1 now belongs to o2 along with a3, so deleting o2 leaves only a2.
    ASSERT_TRUE(table.deleteOwner(QStringLiteral("o2")));
    EXPECT_EQ(Tables::rows(QStringLiteral("SELECT AlbumID FROM tblAlbums")), QStringList{QStringLiteral("a2")});
    ASSERT_TRUE(table.deleteAll());
    EXPECT_EQ(Tables::rows(QStringLiteral("SELECT count(*) FROM tblAlbums")), QStringList{QStringLiteral("0")});
    table.release();
}

// Pages of two over albums whose times tie across every page boundary: each album comes exactly
// once, newest first; albums without photos never; one owner's pages hold only theirs.
TEST(AlbumsTable, PagesNewestFirstThroughTiedTimes)
{
    Tables f;
    AlbumsTable table;
    QList<AlbumRow> rows{album(QStringLiteral("b"), QStringLiteral("o1"), QStringLiteral("B"), 50),
                         album(QStringLiteral("a"), QStringLiteral("o'1"), QStringLiteral("A"), 50),
                         album(QStringLiteral("c"), QStringLiteral("o1"), QStringLiteral("C"), 50),
                         album(QStringLiteral("d"), QStringLiteral("o1"), QStringLiteral("D"), 40),
                         album(QStringLiteral("e"), QStringLiteral("o'1"), QStringLiteral("E"), 60),
                         album(QStringLiteral("empty"), QStringLiteral("o1"), QStringLiteral("Empty"), 70)};
    // The newest album gets no photos, so it must never be listed even though its time, 70, is the
    // highest.
    rows.last().AlbumPhoto_Count = 0;
    for (const AlbumRow &row : rows)
        ASSERT_TRUE(table.store(row));

    // Walks the pages with a cursor made of the last row's modified time and AlbumID. A failed
    // read counts as an empty page, and the 20-page cap ends the loop if the cursor stops
    // advancing.
    const auto pages = [&](const QString &owner, int limit) {
        QStringList ids;
        AlbumPageQuery query{owner, false, 0, {}, limit};
        for (QList<AlbumRow> page = table.listPage(query).valueOr({}); !page.isEmpty() && ids.size() < 20;
             page = table.listPage(query).valueOr({})) {
            QStringList pageIds;
            for (const AlbumRow &row : page)
                pageIds << row.AlbumID;
            ids << pageIds.join(QLatin1Char(','));
            // The first call passes continued false with 0 and an empty id. Every later call
            // starts after the previous page's last row.
            query.continued = true;
            query.afterModified = page.last().Albummodified;
            query.afterAlbumId = page.last().AlbumID;
        }
        return ids;
    };
    const auto expect = [](const char *pageIds) { return QString::fromLatin1(pageIds).split(QLatin1Char(' ')); };
    // Times sort descending and ties sort by AlbumID ascending: e (60), then a, b, c (all 50),
    // then d (40). Pages of two are therefore "e,a", "b,c" and "d", and the tie at 50 spans a page
    // boundary without repeats or gaps.
    EXPECT_EQ(pages(QStringLiteral("All"), 2), expect("e,a b,c d"));
    // An empty owner lists like "All", and a limit of -1 returns everything in one page. The page
    // after it is empty.
    EXPECT_EQ(pages(QString(), -1), expect("e,a,b,c,d"));
    // Owner o1 alone gives b, c and d, and "empty" is still left out.
    EXPECT_EQ(pages(QStringLiteral("o1"), 1), expect("b c d"));
    // An owner containing an apostrophe matches only its own albums, e and a.
    EXPECT_EQ(pages(QStringLiteral("o'1"), 50), expect("e,a"));
    // "%" matches no owner, so the owner is compared as a literal value, not as a LIKE pattern.
    EXPECT_EQ(pages(QStringLiteral("%"), 50), QStringList());
    table.release();
}

TEST(ResponseTable, ReplaceLeavesOneRowOrThePreviousOne)
{
    Tables f;
    ResponseTable table;
    const QString text = QStringLiteral("SELECT strResponseText FROM tblResponse");
    const Result<void> first = table.replace(QStringLiteral("first"));
    ASSERT_TRUE(first) << first.error().toStdString();
    ASSERT_TRUE(table.replace(QStringLiteral("<photo>second</photo>")));
    // Two replaces leave a single row with the later text.
    EXPECT_EQ(Tables::rows(text), QStringList{QStringLiteral("<photo>second</photo>")});

    // Inside the caller's transaction it is part of that transaction.
    ASSERT_TRUE(AppDatabase().transaction());
    // Inside the caller's transaction, replace's delete and insert both fall under the rollback,
    // which restores the second text.
    const Result<void> undone = table.replace(QStringLiteral("undone"));
    ASSERT_TRUE(undone) << undone.error().toStdString();
    ASSERT_TRUE(AppDatabase().rollback());
    EXPECT_EQ(Tables::rows(text), QStringList{QStringLiteral("<photo>second</photo>")});

    // An insert that fails after the delete leaves the previous text, and says why with SQLite's code.
    Tables::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblResponse BEGIN"
                                " SELECT RAISE(ABORT, 'refused by the test'); END"));
    const Result<void> third = table.replace(QStringLiteral("third"));
    ASSERT_FALSE(third);
    const Failure &error = third.failure();
    EXPECT_EQ(error.number, 1811); // SQLITE_CONSTRAINT_TRIGGER
    EXPECT_TRUE(error.description.contains(QLatin1String("refused by the test"))) << error.description.toStdString();
    // The delete was undone, so the previous text is still the only row.
    EXPECT_EQ(Tables::rows(text), QStringList{QStringLiteral("<photo>second</photo>")});
    // No transaction is left open behind the failure.
    ASSERT_TRUE(AppDatabase().transaction());
    ASSERT_TRUE(AppDatabase().commit());
}

} // namespace

namespace {

// A photo saved again into the same folder replaces its row; other folders and albums keep theirs,
// and the album's count is of photos, not of copies.
TEST(SavedPhotosTable, OneRowPerPhotoAndFolder)
{
    Tables tables;
    SavedPhotosTable table;
    // The last entry repeats folder /a, album1 and p1, so it must replace the first row rather
    // than add one. The /b copy of p1 is a separate row.
    const SavedPhoto rows[] = {
        {QStringLiteral("/a"), QStringLiteral("album1"), QStringLiteral("p1"), QStringLiteral("1.jpg"),
         QStringLiteral("http://h/1.jpg"), 10, QStringLiteral("aa"), 100, 200},
        {QStringLiteral("/a"), QStringLiteral("album1"), QStringLiteral("p2"), QStringLiteral("2.jpg"),
         QStringLiteral("http://h/2.jpg"), 20, QStringLiteral("bb"), 101, 201},
        {QStringLiteral("/b"), QStringLiteral("album1"), QStringLiteral("p1"), QStringLiteral("1.jpg"),
         QStringLiteral("http://h/1.jpg"), 10, QStringLiteral("aa"), 100, 202},
        {QStringLiteral("/a"), QStringLiteral("album2"), QStringLiteral("p9"), QStringLiteral("9.jpg"),
         QStringLiteral("http://h/9.jpg"), 90, QStringLiteral("cc"), 109, 203},
        // p1 again in /a: a new version under a numbered name
        {QStringLiteral("/a"), QStringLiteral("album1"), QStringLiteral("p1"), QStringLiteral("1 (2).jpg"),
         QStringLiteral("http://h/1b.jpg"), 11, QStringLiteral("dd"), 150, 300},
    };
    for (const SavedPhoto &row : rows)
        ASSERT_TRUE(table.record(row)) << table.record(row).error().toStdString();

    // Only /a and album1 are listed: p1 with the values from the last record, and p2. The album2
    // row in /a and the /b copy are left out.
    const Result<QList<SavedPhoto>> inA = table.inFolder(QStringLiteral("/a"), QStringLiteral("album1"));
    ASSERT_TRUE(inA) << inA.error().toStdString();
    QStringList seen;
    for (const SavedPhoto &row : *inA)
        seen << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                    .arg(row.objectId, row.fileName, row.source)
                    .arg(row.size)
                    .arg(row.sha256)
                    .arg(row.uploaded)
                    .arg(row.savedAt);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("p1 1 (2).jpg http://h/1b.jpg 11 dd 150 300"),
                                 QStringLiteral("p2 2.jpg http://h/2.jpg 20 bb 101 201")}));
    // ofAlbum returns rows, and /a p1, /a p2 and /b p1 make 3. savedPhotoCount counts distinct
    // photos, p1 and p2, giving 2. An album without rows counts 0 rather than failing.
    EXPECT_EQ(table.ofAlbum(QStringLiteral("album1")).value().size(), 3);
    EXPECT_EQ(table.savedPhotoCount(QStringLiteral("album1")).value(), 2);
    EXPECT_EQ(table.savedPhotoCount(QStringLiteral("album3")).value(), 0);

    // Forgetting p2 in /a leaves p1 alone in that folder and drops the album's count to 1, since
    // p1 still has rows in /a and /b.
    ASSERT_TRUE(table.forget(QStringLiteral("/a"), QStringLiteral("album1"), QStringLiteral("p2")));
    EXPECT_EQ(table.inFolder(QStringLiteral("/a"), QStringLiteral("album1")).value().size(), 1);
    EXPECT_EQ(table.savedPhotoCount(QStringLiteral("album1")).value(), 1);
}

// The start-up finds the newest run that did not finish, with what it asked for; runs marked
// finished (done, stopped, or declined at the start) are never offered.
TEST(DownloadRunsTable, OffersTheNewestUnfinishedRunOnly)
{
    Tables tables;
    DownloadRunsTable table;
    // An empty table is a success holding no run, not an error.
    EXPECT_FALSE(table.lastUnfinished().value().has_value());
    const qint64 first = table.begin({0, QStringLiteral("a1"), QStringLiteral("/f/one"), {}, 100}).value();
    const qint64 second = table
                              .begin({0,
                                      QStringLiteral("a2"),
                                      QStringLiteral("/f/two words"),
                                      {QStringLiteral("11"), QStringLiteral("12")},
                                      200})
                              .value();
    const qint64 third = table.begin({0, QStringLiteral("a3"), QStringLiteral("/f/three"), {}, 300}).value();
    // With the run started at 300 finished, the one started at 200 is the newest unfinished run.
    ASSERT_TRUE(table.finish(third));

    const std::optional<DownloadRunRow> offered = table.lastUnfinished().value();
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(offered->id, second);
    EXPECT_EQ(offered->albumId, QStringLiteral("a2"));
    EXPECT_EQ(offered->folder, QStringLiteral("/f/two words"));
    // The folder containing a space and the list of object ids both come back as written.
    EXPECT_EQ(offered->objectIds, (QStringList{QStringLiteral("11"), QStringLiteral("12")}));
    EXPECT_EQ(offered->startedAt, 200);

    ASSERT_TRUE(table.finish(second));
    // Once second is finished, the oldest run, first, is the only unfinished one left.
    EXPECT_EQ(table.lastUnfinished().value()->id, first);
    ASSERT_TRUE(table.finishAll());
    // finishAll marks every remaining run finished, so nothing is offered.
    EXPECT_FALSE(table.lastUnfinished().value().has_value());
}

} // namespace
