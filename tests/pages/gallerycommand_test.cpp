// Every form of the gallery page's commands, malformed ones included.
#include "pages/gallerycommand.h"

#include <gtest/gtest.h>

namespace {

using Pages::GalleryCommand;
using Pages::ParseGalleryCommand;
using Kind = GalleryCommand::Kind;

// ParseGalleryCommand is checked against a table of values the gallery page writes into its hidden
// field, each row giving the expected kind and the album id and link it should split out. A
// command is a four-letter lower-case prefix followed by its arguments: "albu" takes an id, "olde"
// takes none and ignores any tail, and "actn" takes a link and an id joined by "||". Rows that
// expect None or Invalid also expect an empty id and link. The second test shows that
// ten-thousand-character arguments come back whole.
TEST(GalleryCommand, EveryForm)
{
    const struct
    {
        const char *name;
        QString value;
        Kind kind;
        QString id;
        QString link;
    } rows[] = {
        {"empty", QString(), Kind::None, {}, {}},
        {"open album", QStringLiteral("albu1001_77"), Kind::OpenAlbum, QStringLiteral("1001_77"), {}},
        {"open album, id with markup and quotes",
         QStringLiteral("albu<b>'\"\\"),
         Kind::OpenAlbum,
         QStringLiteral("<b>'\"\\"),
         {}},
        {"open album without id", QStringLiteral("albu"), Kind::Invalid, {}, {}},
        {"open album with blank id", QStringLiteral("albu  "), Kind::Invalid, {}, {}},
        {"show next", QStringLiteral("olde"), Kind::ShowNext, {}, {}},
        {"show next with trailing text", QStringLiteral("olde123"), Kind::ShowNext, {}, {}},
        {"actions", QStringLiteral("actnhttp://h/a?x=1&y=2||1001_77"), Kind::Actions, QStringLiteral("1001_77"),
         QStringLiteral("http://h/a?x=1&y=2")},
        {"actions, link holding ||", QStringLiteral("actnhttp://h/a||b||77"), Kind::Actions, QStringLiteral("77"),
         QStringLiteral("http://h/a||b")},
        {"actions, empty link", QStringLiteral("actn||77"), Kind::Actions, QStringLiteral("77"), QString()},
        {"actions without separator", QStringLiteral("actnhttp://h/a"), Kind::Invalid, {}, {}},
        {"actions without id", QStringLiteral("actnhttp://h/a||"), Kind::Invalid, {}, {}},
        {"actions bare", QStringLiteral("actn"), Kind::Invalid, {}, {}},
        {"actions, single bar", QStringLiteral("actnlink|77"), Kind::Invalid, {}, {}},
        {"unknown command", QStringLiteral("next3"), Kind::Invalid, {}, {}},
        {"upper case is not a command", QStringLiteral("ALBU77"), Kind::Invalid, {}, {}},
        {"shorter than a command", QStringLiteral("alb"), Kind::Invalid, {}, {}},
        {"leading blank", QStringLiteral(" albu77"), Kind::Invalid, {}, {}},
        {"non-ASCII id", QStringLiteral("albu日本"), Kind::OpenAlbum, QStringLiteral("日本"), {}},
    };
    for (const auto &row : rows) {
        // SCOPED_TRACE tags each failure with the row name, and EXPECT rather than ASSERT lets the
        // remaining rows still run.
        SCOPED_TRACE(row.name);
        const GalleryCommand command = ParseGalleryCommand(row.value);
        EXPECT_EQ(command.kind, row.kind);
        EXPECT_EQ(command.albumId, row.id);
        EXPECT_EQ(command.albumLink, row.link);
    }
}

TEST(GalleryCommand, LongArgumentsStayWhole)
{
    const QString id(10000, QLatin1Char('7'));
    const QString link = QStringLiteral("http://h/") + QString(10000, QLatin1Char('a'));
    EXPECT_EQ(ParseGalleryCommand(QStringLiteral("albu") + id).albumId, id);
    // The id is split off after a 10,000-character link, so a cut on either side of "||" would
    // fail one of the two checks.
    const GalleryCommand actions = ParseGalleryCommand(QStringLiteral("actn") + link + QStringLiteral("||") + id);
    EXPECT_EQ(actions.albumLink, link);
    EXPECT_EQ(actions.albumId, id);
}

} // namespace
