// The album viewer's grid page against its template lines, the sets of rows, the commands, the
// menus and the neighbour albums; service text escaped where it lands.
#include "pages/viewerpage.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Pages;

// This converts to std::string so gtest prints both sides of a failed comparison as readable text.
std::string s(const QString &text)
{
    return text.toStdString();
}

TEST(ViewerPage, BasePageIsTheTemplateLinesJoinedByCrLf)
{
    // The page is split on CRLF, so each element of `lines` is one template line and the separator
    // itself is checked by how the split comes out.
    const QStringList lines = ViewerBasePage(QStringLiteral("/home/u/data/")).split(QStringLiteral("\r\n"));
    // At least ten lines keeps the first line, the seven fixed script lines after it and the last
    // line from overlapping.
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(s(lines.first()),
              "<html><head><LINK href=\"file:///home/u/data/Resources/DizeZora.css\" rel=\"stylesheet\" "
              "type=\"text/css\">    <script type=\"text/javascript\">");
    const QStringList fixed = {
        QStringLiteral("function loopThroughTable(id) {"),
        QStringLiteral("   rows=document.getElementById(id).getElementsByTagName(\"TR\");"),
        QStringLiteral("   for (var j=0; j<rows.length; j++)  {"),
        QStringLiteral("   rows[j].style.display=\"inline\";"),
        QStringLiteral("    rows[j].style.height=\"auto\";"),
        QStringLiteral("    }"),
        QStringLiteral("   }"),
    };
    EXPECT_EQ(lines.mid(1, 7), fixed);
    // The last line closes the script and holds the form with the hidden field Hidden1 and the
    // empty MainTableCont table body that rows are added to.
    EXPECT_EQ(s(lines.last()),
              "   </script></head><body><form action=\"\"><input id=\"Hidden1\" type=\"hidden\" /><table "
              "id=\"MainTableCont\" class=\"style1\" style=\"margin-left: 5px\" cellspacing=\"10px\"><tbody>"
              "</tbody></table></form><br/></body></html>");
    // The lines are joined with no separator, so the three embed functions are found wherever the
    // line breaks fall.
    const QString page = lines.join(QString());
    for (const char *name :
         {"function EmbedYoutube(sVideoID,obj)", "function EmbedFB(sVideoID,obj)", "function EmbedSWF(sVideoID,obj)"})
        EXPECT_TRUE(page.contains(QLatin1String(name))) << name;
    // A folder with quotes and markup stays inside its attribute.
    EXPECT_FALSE(ViewerBasePage(QStringLiteral("/tmp/a\"><script>x/")).contains(QLatin1String("\"><script>")));
}

TEST(ViewerPage, CellsAreTheGLines)
{
    // The tick cell, the picture cell and the Show Next link all share this onclick pattern. It
    // writes a command into Hidden1: "chec" or "albu" plus the photo index, or "next" plus a row.
    // These are the values ParseViewerCommand reads back.
    const QString open =
        QStringLiteral("<span class=\"ZQLinkNormal\" onmouseover=\"javascript:this.className='ZQLinkHover'\" "
                       "onmouseout=\"javascript:this.className='ZQLinkNormal'\" onclick=\"javascript:"
                       "document.getElementById('Hidden1').value='");
    // A ticked and an unticked cell differ only by checked="True". The checkbox id repeats the
    // index, as in checkbox_12.
    EXPECT_EQ(ViewerTickCell(12, false),
              open + QStringLiteral("chec12'\"><input id=\"checkbox_12\" type=\"checkbox\" /></span>"));
    EXPECT_EQ(ViewerTickCell(3, true),
              open + QStringLiteral("chec3'\"><input id=\"checkbox_3\" type=\"checkbox\" checked=\"True\"/></span>"));
    // The picture cell wraps the shared span in an outer span and shows the thumbnail 100px wide.
    // The URL goes into src as given when it holds nothing to escape.
    EXPECT_EQ(ViewerPictureCell(5, QStringLiteral("http://h/p/5_s.jpg")),
              QStringLiteral("<span style=\"130px\">") + open
                  + QStringLiteral("albu5'\"><img style=\"width:100px;\" src=\"http://h/p/5_s.jpg\" /></span></span>"));
    EXPECT_EQ(s(ViewerShowNextLink(9)),
              "<span class=\"ZQLinkBlue\" onmouseover=\"javascript:this.className='ZQLinkBlueHover'\" "
              "onmouseout=\"javascript:this.className='ZQLinkBlue'\" "
              "onclick=\"javascript:document.getElementById('Hidden1').value='next9'\">Show Next</span>");
    // A hostile thumbnail address cannot leave its attribute.
    const QString hostile = ViewerPictureCell(0, QStringLiteral("x\" onerror=\"alert(1)"));
    EXPECT_FALSE(hostile.contains(QLatin1String("\" onerror")));
    // The quote becomes &quot;, so the whole hostile text stays inside the src value.
    EXPECT_TRUE(hostile.contains(QLatin1String("x&quot; onerror=&quot;alert(1)")));
}

TEST(ViewerPage, RowsHoldFourteenCellsAndPadPastTheLastPhoto)
{
    // This builds 71 photos with thumbnails t0 to t70, one more than ten full rows of seven. Only
    // the last photo is ticked.
    QList<ViewerCell> cells(71);
    for (int i = 0; i < cells.size(); ++i)
        cells[i].thumbUrl = QStringLiteral("t%1").arg(i);
    cells[70].ticked = true;
    // Rows 0 to 9 inclusive hold photos 0 to 69. Each photo gives an AlbumCheck cell and an
    // AlbumPhoto cell, so there are 14 cells per row, 70 of each kind, and no padding.
    const QString first = ViewerRowsHtml(cells, 0, 9);
    EXPECT_EQ(first.count(QLatin1String("<tr>")), 10);
    EXPECT_EQ(first.count(QLatin1String("<td class=\"AlbumCheck\">")), 70);
    EXPECT_EQ(first.count(QLatin1String("<td class=\"AlbumPhoto\">")), 70);
    EXPECT_FALSE(first.contains(QLatin1String("&nbsp;")));
    // Row 10 holds only photo 70. The other six of its seven slots are filled with a pair of
    // &nbsp; cells each.
    const QString last = ViewerRowsHtml(cells, 10, 10);
    EXPECT_EQ(last.count(QLatin1String("<td class=\"AlbumCheck\">&nbsp;</td><td class=\"AlbumPhoto\">&nbsp;</td>")), 6);
    // The row builder uses the same cell functions, so the ticked state and the thumbnail URL of
    // photo 70 appear exactly as the single-cell functions render them.
    EXPECT_TRUE(last.contains(ViewerTickCell(70, true)));
    EXPECT_TRUE(last.contains(ViewerPictureCell(70, QStringLiteral("t70"))));
    EXPECT_TRUE(
        ViewerShowNextRow(9).contains(QLatin1String("<td id=\"ShowNext\" colspan=\"7\">") + ViewerShowNextLink(9)));
    // A row of -1 still gives the ShowNext cell spanning seven columns, but with no link inside.
    EXPECT_TRUE(ViewerShowNextRow(-1).contains(QLatin1String("<td id=\"ShowNext\" colspan=\"7\"></td>")));
    // The date text is placed after "Added on" unchanged, in a seven-column row with id
    // DateTime_1.
    EXPECT_EQ(s(ViewerDateRow(QStringLiteral("Tue 06 Mar 2012 14:05"))),
              "<tr id=\"DateTime_1\" valign=\"top\"><td colspan=\"7\"><br/>Added on Tue 06 Mar 2012 14:05</td></tr>");
}

TEST(ViewerPage, PrintTitleHoldsTheTitleAsText)
{
    // The title is escaped as text: the apostrophe becomes &#39;, the angle brackets become &lt;
    // and &gt;, and the ampersand becomes &amp;.
    EXPECT_EQ(
        s(ViewerPrintTitle(QStringLiteral("Ann's Photos - <b>Trip</b> & more"))),
        "<div id=\"PrintTitle\" class=\"PrintTitle\">Ann&#39;s Photos - &lt;b&gt;Trip&lt;/b&gt; &amp; more</div>");
}

// Photos sit seven to a row, so the last grid row is ceil(photos / 7) - 1, and -1 when there are
// none. For example 71 photos reach row 10, and 250 photos reach row 35.
TEST(ViewerPage, SetsOfTenRows)
{
    struct Case
    {
        int photos, lastGridRow, afterFirstSet, secondSetEnd, showAllEnd;
    };
    // afterFirstSet: the last row the first set shows.
    const Case cases[] = {
        {0, -1, -1, -1, -1}, {1, 0, 0, 0, 0},     {7, 0, 0, 0, 0},      {8, 1, 1, 1, 1},
        {70, 9, 9, 9, 9},    {71, 10, 9, 10, 10}, {250, 35, 9, 19, 35},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.photos);
        EXPECT_EQ(ViewerLastGridRow(c.photos), c.lastGridRow);
        // The first set ends at min(ViewerRowsPerSet - 1, last row). The 250 case pins that to row
        // 9, which is ten rows counting from 0.
        EXPECT_EQ(qMin(ViewerRowsPerSet - 1, c.lastGridRow), c.afterFirstSet);
        // ViewerSetEnd goes one set further from the given end and is capped at the last row. 9
        // leads to 19 for 250 photos and to 10 for 71 photos. With the show-all flag it jumps
        // straight to the last row.
        EXPECT_EQ(ViewerSetEnd(c.afterFirstSet, c.lastGridRow, false), c.secondSetEnd);
        EXPECT_EQ(ViewerSetEnd(c.afterFirstSet, c.lastGridRow, true), c.showAllEnd);
    }
}

TEST(ViewerPage, TitlesAndCounts)
{
    EXPECT_EQ(s(ViewerPhotoCountText(7, 7)), "Showing Photos: 7 of 7");
    EXPECT_EQ(s(ViewerGridTitle(250)), "Photos - (250)");
    EXPECT_EQ(s(ViewerAlbumTitle(QStringLiteral("Ann"), QStringLiteral("Trip"))), "Ann's Photos - Trip");
    // An owner of a single blank drops the possessive part entirely.
    EXPECT_EQ(s(ViewerAlbumTitle(QStringLiteral(" "), QStringLiteral("Trip"))), "Photos - Trip");
    // The export title keeps the "'s" even when the owner is empty, unlike ViewerAlbumTitle.
    EXPECT_EQ(s(ViewerExportTitle(QString(), QStringLiteral("Trip"))), "'s Photos - Trip");
}

TEST(ViewerPage, Commands)
{
    using K = ViewerCommand::Kind;
    struct Case
    {
        const char *value;
        K kind;
        int argument;
    };
    // A valid command is a lowercase four-letter prefix followed only by digits, and an empty
    // value means None. Missing digits, a sign, a space, trailing letters, an unknown prefix,
    // uppercase, or a number too large for an int all give Invalid.
    const Case cases[] = {
        {"", K::None, -1},          {"next9", K::Next, 9},
        {"chec0", K::Check, 0},     {"albu123", K::Photo, 123},
        {"albu", K::Invalid, -1},   {"chec-1", K::Invalid, -1},
        {"chec 1", K::Invalid, -1}, {"next1x", K::Invalid, -1},
        {"olde", K::Invalid, -1},   {"albu99999999999", K::Invalid, -1},
        {"ALBU1", K::Invalid, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const ViewerCommand command = ParseViewerCommand(QString::fromLatin1(c.value));
        EXPECT_EQ(command.kind, c.kind);
        // The argument is compared only for commands that carry one.
        if (c.kind != K::Invalid && c.kind != K::None) {
            EXPECT_EQ(command.argument, c.argument);
        }
    }
}

TEST(ViewerPage, ActionMenus)
{
    struct Case
    {
        int selected;
        bool grid;
        int shown, photos;
        std::vector<std::string> texts;
        std::vector<bool> enabled;
    };
    // The three items are Selected, This Page and a third whose text depends on the count. It
    // reads "All N" in the grid, "Both" for exactly two photos, and "This One" outside the grid.
    // In these cases Selected is enabled when something is selected, This Page only when fewer
    // photos are shown than exist, and the third item always.
    const Case cases[] = {
        {0, true, 70, 250, {" Selected...", " This Page...", " All 250..."}, {false, true, true}},
        {2, true, 3, 3, {" Selected...", " This Page...", " All 3..."}, {true, false, true}},
        {0, true, 2, 2, {" Selected...", " This Page...", " Both..."}, {false, false, true}},
        {1, false, 1, 1, {" Selected...", " This Page...", " This One..."}, {true, false, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.photos);
        const QList<ViewerMenuItem> items = ViewerActionItems(c.selected, c.grid, c.shown, c.photos);
        ASSERT_EQ(items.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s(items.at(i).text), c.texts.at(i));
            EXPECT_EQ(items.at(i).enabled, c.enabled.at(i));
        }
    }
    // With nothing selected in the grid, only the first collage item, "All...", is enabled.
    // Selecting one photo enables the second.
    const QList<ViewerMenuItem> collage = ViewerCollageItems(0, true);
    ASSERT_EQ(collage.size(), 3);
    EXPECT_EQ(s(collage.at(0).text), " All...");
    EXPECT_TRUE(collage.at(0).enabled);
    EXPECT_FALSE(collage.at(1).enabled);
    EXPECT_FALSE(collage.at(2).enabled);
    EXPECT_TRUE(ViewerCollageItems(1, true).at(1).enabled);
}

TEST(ViewerPage, NeighbourAlbumsNewestFirst)
{
    // The ids are listed newest first. "previous" is the newer neighbour and "next" the older, and
    // each end has an empty side.
    const QStringList ids = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const ViewerNeighbours newest = ViewerNeighbourAlbums(ids, QStringLiteral("a"));
    EXPECT_TRUE(newest.found);
    EXPECT_TRUE(newest.previous.isEmpty());
    EXPECT_EQ(s(newest.next), "b");
    const ViewerNeighbours middle = ViewerNeighbourAlbums(ids, QStringLiteral("b"));
    EXPECT_EQ(s(middle.previous), "a");
    EXPECT_EQ(s(middle.next), "c");
    const ViewerNeighbours oldest = ViewerNeighbourAlbums(ids, QStringLiteral("c"));
    EXPECT_EQ(s(oldest.previous), "b");
    EXPECT_TRUE(oldest.next.isEmpty());
    // An id not in the list reports found as false.
    EXPECT_FALSE(ViewerNeighbourAlbums(ids, QStringLiteral("z")).found);
    const ViewerNeighbours alone = ViewerNeighbourAlbums({QStringLiteral("a")}, QStringLiteral("a"));
    EXPECT_TRUE(alone.found && alone.previous.isEmpty() && alone.next.isEmpty());
}

} // namespace
