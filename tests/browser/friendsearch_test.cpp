// The suggestion list's query on a real database file: word starts, literal matching of what the
// user types, the suppress-zero option and name order.
#include "store/connection.h"
#include "store/friendsearch.h"
#include "store/provision.h"

#include "testenv.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <ostream>

// gtest uses this overload to print QString values, including the elements of QStringList
// comparisons, as quoted text in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A named connection used by every query in the suite. TearDownTestSuite removes it.
const QString kConnection = QStringLiteral("friendsearch_test");

class FriendSearchTest : public ::testing::Test
{
protected:
    // The database is created and filled once for the whole suite. The tests only search it, so
    // they do not affect each other.
    static void SetUpTestSuite()
    {
        const QString path = testenv::makeDir(QStringLiteral("search")) + QStringLiteral("/KivraPhoto.db");
        const Result<void> created = CreateDatabaseFile(path);
        ASSERT_TRUE(created) << created.error().toStdString();
        const Result<void> opened = OpenDatabase(path, kConnection);
        ASSERT_TRUE(opened) << opened.error().toStdString();
        // Owners: id, name, albums.
        const QList<std::tuple<QString, QString, int>> owners = {
            {QStringLiteral("1"), QStringLiteral("Anna Smith"), 2},
            {QStringLiteral("2"), QStringLiteral("Mary Annette"), 1},
            {QStringLiteral("3"), QStringLiteral("Joanna Berg"), 1},
            {QStringLiteral("4"), QStringLiteral("Bob 100% Real"), 1},
            {QStringLiteral("5"), QStringLiteral("Bob 100x Real"), 1},
            {QStringLiteral("6"), QStringLiteral("snake_case Fan"), 1},
            {QStringLiteral("7"), QStringLiteral("snakeXcase Fan"), 1},
            {QStringLiteral("8"), QStringLiteral("[Brackets] Club"), 1},
            {QStringLiteral("9"), QStringLiteral("Brackets Club"), 1},
            {QStringLiteral("10"), QStringLiteral("Seán O'Brien"), 1},
            {QStringLiteral("11"), QStringLiteral("Zoë Ångström"), 1},
            {QStringLiteral("12"), QStringLiteral("Back\\slash Person"), 1},
            {QStringLiteral("13"), QStringLiteral("Annabel NoAlbums"), 0},
            {QStringLiteral("14"), QStringLiteral("anna lower"), 1},
        };
        QSqlDatabase db = QSqlDatabase::database(kConnection);
        QSqlQuery owner(db), album(db);
        // Album ids are "<owner>_<n>" and every modification time is 1, so the only thing that
        // varies across owners is the album count.
        ASSERT_TRUE(
            owner.prepare(QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName) VALUES (?, ?)")));
        ASSERT_TRUE(album.prepare(
            QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumOwner, Albummodified) VALUES (?, ?, 1)")));
        // A failed ASSERT here leaves only SetUpTestSuite, and gtest then fails the suite's tests.
        for (const auto &[id, name, albums] : owners) {
            owner.addBindValue(id);
            owner.addBindValue(name);
            ASSERT_TRUE(owner.exec()) << owner.lastError().text().toStdString();
            // "Anna Smith" gets "1_0" and "1_1", which gives the count of 2 the cases expect.
            // "Annabel NoAlbums" gets none.
            for (int i = 0; i < albums; ++i) {
                album.addBindValue(id + QStringLiteral("_") + QString::number(i));
                album.addBindValue(id);
                ASSERT_TRUE(album.exec()) << album.lastError().text().toStdString();
            }
        }
    }
    // The connection is closed and its name removed, so a later run of the suite in the same
    // process can add it again.
    static void TearDownTestSuite()
    {
        QSqlDatabase::database(kConnection).close();
        QSqlDatabase::removeDatabase(kConnection);
    }

    // Each suggestion becomes "name=count", so one list comparison checks names, counts and order
    // together. A failed search records a failed expectation and yields an empty list.
    static QStringList names(const QString &text, bool suppressZero)
    {
        const Result<QList<FriendSuggestion>> rows =
            SearchFriends(QSqlDatabase::database(kConnection), text, suppressZero);
        EXPECT_TRUE(rows) << rows.error().toStdString();
        QStringList out;
        for (const FriendSuggestion &row : rows.valueOr({}))
            out << QStringLiteral("%1=%2").arg(row.Name).arg(row.Count);
        return out;
    }
};

struct Case
{
    // Printed with a failing comparison to tell which case failed.
    const char *label;
    QString text;
    bool suppressZero;
    QStringList expected; // "name=count", in list order
};

TEST_F(FriendSearchTest, ListsTheOwnersTheTypedTextMatchesLiterally)
{
    // "ann" matches names or words that start with it ("Mary Annette") but not text inside a word
    // ("Joanna Berg"). "anna lower" comes before "Anna Smith", so the order ignores letter case.
    // "100%" finds only "100%" and not "100x", so the percent sign matches itself. A lone "%" or
    // "_" matches nothing because no word starts with one. "All" lists every owner with albums,
    // "[Brackets] Club" first.
    const QList<Case> cases = {
        {"start of a name or of a word, not inside a word",
         QStringLiteral("ann"),
         false,
         {QStringLiteral("anna lower=1"), QStringLiteral("Anna Smith=2"), QStringLiteral("Annabel NoAlbums=0"),
          QStringLiteral("Mary Annette=1")}},
        {"suppress-zero leaves out owners without albums",
         QStringLiteral("ann"),
         true,
         {QStringLiteral("anna lower=1"), QStringLiteral("Anna Smith=2"), QStringLiteral("Mary Annette=1")}},
        {"percent is a character, not a wildcard", QStringLiteral("100%"), false, {QStringLiteral("Bob 100% Real=1")}},
        {"percent alone", QStringLiteral("%"), false, {}},
        {"underscore is a character", QStringLiteral("snake_"), false, {QStringLiteral("snake_case Fan=1")}},
        {"underscore alone", QStringLiteral("_"), false, {}},
        {"bracket is a character", QStringLiteral("["), false, {QStringLiteral("[Brackets] Club=1")}},
        {"apostrophe", QStringLiteral("O'B"), false, {QStringLiteral("Seán O'Brien=1")}},
        {"apostrophe alone", QStringLiteral("'"), false, {}},
        {"backslash is a character", QStringLiteral("Back\\s"), false, {QStringLiteral("Back\\slash Person=1")}},
        {"non-ASCII text", QStringLiteral("Ång"), false, {QStringLiteral("Zoë Ångström=1")}},
        {"non-ASCII inside the first word", QStringLiteral("Seá"), false, {QStringLiteral("Seán O'Brien=1")}},
        {"a thousand characters match nobody", QString(1000, QLatin1Char('a')), false, {}},
        {"a thousand wildcards match nobody", QString(1000, QLatin1Char('%')), false, {}},
        {"All lists everybody with albums",
         QStringLiteral("All"),
         true,
         {QStringLiteral("[Brackets] Club=1"), QStringLiteral("anna lower=1"), QStringLiteral("Anna Smith=2"),
          QStringLiteral("Back\\slash Person=1"), QStringLiteral("Bob 100% Real=1"), QStringLiteral("Bob 100x Real=1"),
          QStringLiteral("Brackets Club=1"), QStringLiteral("Joanna Berg=1"), QStringLiteral("Mary Annette=1"),
          QStringLiteral("Seán O'Brien=1"), QStringLiteral("snake_case Fan=1"), QStringLiteral("snakeXcase Fan=1"),
          QStringLiteral("Zoë Ångström=1")}},
    };
    // All cases run even after one fails, each labelled.
    for (const Case &c : cases)
        EXPECT_EQ(names(c.text, c.suppressZero), c.expected) << c.label;
}

// Empty text lists all 14 seeded owners, including the one with no albums. Suppress-zero removes
// just that one, leaving 13.
TEST_F(FriendSearchTest, NoNameListsEveryOwnerWithItsCount)
{
    const QStringList all = names(QString(), false);
    EXPECT_EQ(all.size(), 14);
    EXPECT_TRUE(all.contains(QStringLiteral("Annabel NoAlbums=0")));
    EXPECT_EQ(names(QString(), true).size(), 13);
}

TEST(EscapeLikePattern, EscapesOnlyTheWildcardsAndTheEscape)
{
    // Only %, _ and the backslash gain a backslash, so "a%b_c\d" becomes "a\%b\_c\\d". Brackets
    // and the apostrophe pass through unchanged.
    EXPECT_EQ(EscapeLikePattern(QStringLiteral("a%b_c\\d[e]'f")), QStringLiteral("a\\%b\\_c\\\\d[e]'f"));
}

} // namespace
