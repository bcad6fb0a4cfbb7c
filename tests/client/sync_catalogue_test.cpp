// How album records become rows, the progress caption, the photo-list tag and the throttled
// progress display: pure functions, no network.
#include "client/callerprogress.h"
#include "client/catalogue.h"

#include "sync_fixture.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

// Builds a complete album record, replaces the fields named in `changes` and leaves out the field
// named by `drop`. Field order is kept. A change that names an unknown field adds nothing, and a
// change to the dropped field has no effect.
Fql::Record album(std::initializer_list<std::pair<const char *, const char *>> changes, const char *drop = nullptr)
{
    QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("aid"), QStringLiteral("20531316728_324257")},
        {QStringLiteral("owner"), QStringLiteral("20531316728")},
        {QStringLiteral("name"), QStringLiteral("Summer")},
        {QStringLiteral("created"), QStringLiteral("1325376000")},
        {QStringLiteral("cover_pid"), QStringLiteral("2053_1")},
        {QStringLiteral("object_id"), QStringLiteral("10150000000104103")},
        {QStringLiteral("modified"), QStringLiteral("1325379600")},
        {QStringLiteral("photo_count"), QStringLiteral("12")},
        {QStringLiteral("link"), QStringLiteral("https://x/album.php?fbid=1&id=2")},
    };
    Fql::Record record;
    // `value` is bound by reference so that a change rewrites it before the pair is appended.
    for (auto &[name, value] : fields) {
        if (drop && name == QLatin1String(drop))
            continue;
        for (const auto &[changed, newValue] : changes)
            if (name == QLatin1String(changed))
                value = QString::fromUtf8(newValue);
        record.fields.append({name, value});
    }
    return record;
}

struct RecordCase
{
    const char *name;
    Fql::Record record;
    bool stored;
};

TEST(SyncCatalogue, AlbumRecordsBecomeRowsOrAreSkipped)
{
    // The record parser accepts numbers with surrounding blanks, fractions and exponents ("1e2" is
    // 100). It rejects empty, textual, infinite and NaN numbers, an empty aid, and records without
    // link or cover_pid. An empty album name is still stored.
    const RecordCase cases[] = {
        {"complete", album({}), true},
        {"fraction_and_blanks", album({{"created", " 1325376000.5 "}, {"photo_count", "1e2"}}), true},
        {"empty_created", album({{"created", ""}}), false},
        {"text_modified", album({{"modified", "yesterday"}}), false},
        {"infinite_count", album({{"photo_count", "inf"}}), false},
        {"nan_count", album({{"photo_count", "nan"}}), false},
        {"empty_aid", album({{"aid", ""}}), false},
        {"no_link", album({}, "link"), false},
        {"no_cover_pid", album({}, "cover_pid"), false},
        {"empty_name", album({{"name", ""}}), true},
    };
    for (const RecordCase &c : cases) {
        QString why;
        const auto row = Catalogue::AlbumFromRecord(c.record, QStringLiteral("https://graph.example"), &why);
        // The case name and whatever reason the parser wrote into `why` are printed, so a mismatch
        // shows why the row was skipped.
        EXPECT_EQ(row.has_value(), c.stored) << c.name << ": " << why.toStdString();
    }
    // Passing nullptr for the reason must also work.
    const auto row =
        Catalogue::AlbumFromRecord(album({{"link", "http://a/b c?x=1&y='\"<>\""}, {"name", "Été <b>&</b>"}}),
                                   QStringLiteral("https://graph.example"), nullptr);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->AlbumID, QStringLiteral("20531316728_324257"));
    EXPECT_EQ(row->AlbumName, QStringLiteral("Été <b>&</b>"));
    EXPECT_EQ(row->AlbumCreated, 1325376000.0);
    EXPECT_EQ(row->AlbumPhoto_Count, 12.0);
    // The cover is built from the base address, object_id and "/picture?type=small", with no token
    // in it.
    EXPECT_EQ(row->AlbumCover, QStringLiteral("https://graph.example/10150000000104103/picture?type=small"));
    // Only the link is escaped: the space becomes &nbsp;, and &, ', ", < and > become entities.
    // The name on the line above stays raw.
    EXPECT_EQ(row->AlbumLink, QStringLiteral("http://a/b&nbsp;c?x=1&amp;y=&apos;&quot;&lt;&gt;&quot;"));
}

TEST(SyncCatalogue, UpdatingCaptionShortensFrom54Characters)
{
    const QString sixty = QStringLiteral("0123456789").repeated(6);
    const QString text = QStringLiteral("Updating... ") + sixty;
    // "Updating... " is 12 characters, so the full text is 72; it shrinks to its first 46
    // characters, "..." and its last 4, which is 53.
    EXPECT_EQ(Catalogue::UpdatingCaption(sixty), text.left(46) + QStringLiteral("...") + text.right(4));
    const QString fortyOne = QString(41, u'x');
    // 12 + 41 = 53 characters, which is kept whole.
    EXPECT_EQ(Catalogue::UpdatingCaption(fortyOne), QStringLiteral("Updating... ") + fortyOne);
    // 12 + 42 = 54 is the first length that is shortened, again to 53.
    EXPECT_EQ(Catalogue::UpdatingCaption(QString(42, u'x')).size(), 46 + 3 + 4);
}

TEST(SyncCatalogue, PhotoListTagSplitsIntoAlbumAndOwner)
{
    const struct
    {
        const char *tag, *album, *owner;
    } cases[] = {
        {"123_4//Ada Example", "123_4", "Ada Example"},
        {"123_4", "123_4", ""},
        {"123_4//", "123_4", ""},
        {"123_4//a//b", "123_4", ""},
        {"//Ada", "", "Ada"},
    };
    for (const auto &c : cases) {
        // The tag splits at "//" into album and owner; a second "//" leaves the owner empty, and a
        // leading "//" leaves the album empty.
        const auto target = Catalogue::SplitLoadAlbumTag(QString::fromUtf8(c.tag));
        EXPECT_EQ(target.albumId, QString::fromUtf8(c.album)) << c.tag;
        EXPECT_EQ(target.ownerName, QString::fromUtf8(c.owner)) << c.tag;
    }
    // A tag built by LoadAlbumTag gives back the same owner name, apostrophe and non-ASCII
    // included.
    EXPECT_EQ(
        Catalogue::SplitLoadAlbumTag(Catalogue::LoadAlbumTag(QStringLiteral("9_1"), QStringLiteral("Zoë D'Angelo")))
            .ownerName,
        QStringLiteral("Zoë D'Angelo"));
}

TEST(SyncCatalogue, OnlyAnFqlAnswerCountsAsOne)
{
    const struct
    {
        const char *body;
        bool fql;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<fql_query_response list=\"true\"></fql_query_response>", true},
        {"<fql_query_response xmlns=\"http://api.facebook.com/1.0/\" list=\"true\"/>", true},
        {"<html><head><title>500</title></head><body/></html>", false},
        {"<error_response><error_code>190</error_code></error_response>", false},
        {"", false},
        {"not xml", false},
    };
    // Only a root element named fql_query_response counts, with or without a prologue or
    // namespace; an error_response, an HTML page, empty text and non-XML do not.
    for (const auto &c : cases)
        EXPECT_EQ(Catalogue::IsFqlAnswer(QString::fromUtf8(c.body)), c.fql) << c.body;
    // The root found after a long prologue.
    const QString padded =
        QStringLiteral("<?xml version=\"1.0\"?>") + QString(20000, u' ') + QStringLiteral("<fql_query_response/>");
    // The root is still found after 20000 characters of blank space following the prologue.
    EXPECT_TRUE(Catalogue::IsFqlAnswer(padded));
}

// Rows are shown at most once per interval, but the window ends with the last values set.
TEST(SyncCatalogue, ProgressShowsTheLastValuesWithFewerCalls)
{
    FakeCallerWindow window;
    CallerProgress progress([&window] { return &window; }, 50);
    progress.setRange(1, 10000);
    // 10000 rows, each setting a caption and a value and ticking once.
    for (int i = 2; i <= 10001; ++i) {
        progress.rowCaption(QStringLiteral("Album %1").arg(i));
        progress.rowValue(i);
        progress.tick();
    }
    progress.flush();
    const QStringList values = window.linesStartingWith(QStringLiteral("value:"));
    // Fewer than 100 value lines for 10000 rows shows the throttling; the flush must still deliver
    // the final value and caption.
    EXPECT_LT(values.size(), 100);
    EXPECT_EQ(values.constLast(), QStringLiteral("value:10001"));
    EXPECT_EQ(window.linesStartingWith(QStringLiteral("caption:")).constLast(),
              QStringLiteral("caption:Updating... Album 10001"));
    // A step's own values go out at once, after what was pending.
    progress.rowValue(7);
    progress.setCaption(QStringLiteral("Retrieving Friends from Facebook..."));
    EXPECT_EQ(window.log.mid(window.log.size() - 2),
              (QStringList{QStringLiteral("value:7"), QStringLiteral("caption:Retrieving Friends from Facebook...")}));
}

} // namespace
