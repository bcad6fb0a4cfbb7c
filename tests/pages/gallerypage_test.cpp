// The gallery page's generators against its template lines, one line per piece, and the escaping
// of service text in each place it lands.
#include "pages/escape.h"
#include "pages/gallerypage.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace Pages;

// These tests drive the gallery page's HTML generators, which are the skeleton, the blank message,
// the album cell and the rows. They also drive the escaping helpers from escape.h, comparing each
// result with the expected template text, which joined concatenates with no separator. The
// GalleryAlbum that plainAlbum builds is the baseline each cell test changes. The cell's caption
// goes through htmlText and its hidden-field commands go through jsInAttribute. GalleryRows splits
// a batch of cell strings into rows of seven and continues the last row already on the page.
// GalleryRowsAsHtml then turns those rows into markup for that row and markup for new rows.
QString joined(const QStringList &lines)
{
    return lines.join(QString());
}

TEST(GalleryPage, SkeletonIsTheTemplateLines)
{
    const QString expected = joined({
        QStringLiteral("<html><head>"),
        QStringLiteral(
            "<LINK href=\"file:///home/u/data/Resources/DizeZora.css\" rel=\"stylesheet\" type=\"text/css\">"),
        QStringLiteral("</head>"),
        QStringLiteral("<body><form action=\"\">"),
        QStringLiteral("<input id=\"Hidden1\" type=\"hidden\" />"),
        QStringLiteral("<table id=\"MainTableCont\" width=\"99%\" class=\"style1\" style=\"margin-left:5px;\" "
                       "cellspacing=\"5\"><tbody>"),
        QStringLiteral("</tbody></table></form><br/>"),
        QStringLiteral("<span id=\"ShowOlder\" style=\"text-align:center;display:none;\" class=\"ZQLinkBlue\" "
                       "onmouseover=\"javascript:this.className='ZQLinkBlueHover'\" "
                       "onmouseout=\"javascript:this.className='ZQLinkBlue'\" "),
        QStringLiteral("onclick=\"javascript:document.getElementById('Hidden1').value='olde'\">Show Next</span>"),
        QStringLiteral("<br/><br/></body></html>"),
    });
    // Comparing std::string values makes a mismatch print both pages as text rather than as a byte
    // dump of QString.
    EXPECT_EQ(GallerySkeleton(QStringLiteral("/home/u/data/")).toStdString(), expected.toStdString());
    // The folder with or without its closing "/" gives the same page.
    EXPECT_EQ(GallerySkeleton(QStringLiteral("/home/u/data")), expected);
}

TEST(GalleryPage, SkeletonFolderWithHostileCharactersStaysInItsAttribute)
{
    // The folder holds characters that could close the href value or start markup.
    const QString page = GallerySkeleton(QStringLiteral("/tmp/a\"b'<c> d&e/"));
    // In the expected href the quote, angle brackets and space are percent-encoded and the
    // ampersand becomes &amp;. The apostrophe survives URL encoding and is then HTML-escaped,
    // which the replace call applies to the expected text.
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"file:///tmp/a%22b'%3Cc%3E%20d&amp;e/Resources/DizeZora.css\"")
                                  .replace(QLatin1Char('\''), QLatin1String("&#39;"))))
        << page.toStdString();
}

TEST(GalleryPage, BlankMessagesAreTheTemplateLine)
{
    const QString m1a =
        QStringLiteral("<div id=\"blankmsg\" style=\"position:absolute; top:50%; left:50%; "
                       "background-color:Lime;\"><b><font style=\"font-family: Calibri;color: #808080\">");
    const QString m1b = QStringLiteral("</b></font></div>");
    // GalleryNothingToShow picks the text, where true gives "No Albums found", and
    // GalleryBlankMessage wraps it. The false text already carries &#39; and a literal CRLF.
    EXPECT_EQ(GalleryBlankMessage(GalleryNothingToShow(true)), m1a + QStringLiteral("No Albums found") + m1b);
    EXPECT_EQ(
        GalleryBlankMessage(GalleryNothingToShow(false)),
        m1a
            + QStringLiteral(
                "There is nothing to show.\r\nThis could be due to User&#39;s Privacy Settings, or no Albums uploaded.")
            + m1b);
}

// Every field is set, so each test can change one field and see its effect on the cell.
GalleryAlbum plainAlbum()
{
    GalleryAlbum album;
    album.albumId = QStringLiteral("1001_77");
    album.albumName = QStringLiteral("Summer");
    album.ownerName = QStringLiteral("Ann Lee");
    album.albumLink = QStringLiteral("http://www.example.com/album.php?aid=77&id=1001");
    album.objectId = QStringLiteral("9001");
    album.photoCount = 12;
    return album;
}

// Without a local cover, the image comes from the server base plus objectId and
// "/picture?type=small". The action icon has no id, the second cell's td ends with "> ", and the
// "&" in the album link turns into "&amp;" inside the onclick attribute.
TEST(GalleryPage, CellWithoutLocalCoverIsLinesC1C2bC3b)
{
    const QString expected = joined({
        QStringLiteral("<table style=\"height:100%;\"><tr><td style=\"text-align: center; \"><a style=\"cursor:hand;\" "
                       "onclick=\"javascript:document.getElementById('Hidden1').value='albu1001_77'\"><img alt=\"12 "
                       "Photos as of last update\""),
        QStringLiteral(" src=\"http://127.0.0.1:8080/9001/picture?type=small\" /><br/>Summer by Ann Lee</a> "
                       "</td></tr><tr><td style=\"text-align: right; vertical-align:bottom;\"> "),
        QStringLiteral(
            " <img title=\"\" style=\"cursor:hand;\" "
            "onclick=\"javascript:document.getElementById('Hidden1').value='actnhttp://www.example.com/"
            "album.php?aid=77&amp;id=1001||1001_77'\" src=\"file:///opt/kivra/share/Actions.bmp\"/></td></tr> "),
    });
    const QString cell =
        GalleryCell(plainAlbum(), QStringLiteral("/opt/kivra/share/"), QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(cell.toStdString(), expected.toStdString());
    // The token never enters the page text; the interceptor adds it to the request.
    EXPECT_FALSE(cell.contains(QStringLiteral("access_token")));
    // A trailing "/" on the server base gives the same cell.
    EXPECT_EQ(GalleryCell(plainAlbum(), QStringLiteral("/opt/kivra/share/"), QStringLiteral("http://127.0.0.1:8080/")),
              cell);
}

TEST(GalleryPage, CellWithLocalCoverIsLinesC1C2C3)
{
    GalleryAlbum album = plainAlbum();
    // One photo gives the singular "Photo" in the alt text.
    album.photoCount = 1;
    // The space in the cover path is encoded as %20 in its file URL.
    album.localCover = QStringLiteral("/home/u/offline/1001_77/cover 1.jpg");
    const QString expected = joined({
        QStringLiteral("<table style=\"height:100%;\"><tr><td style=\"text-align: center; \"><a style=\"cursor:hand;\" "
                       "onclick=\"javascript:document.getElementById('Hidden1').value='albu1001_77'\"><img alt=\"1 "
                       "Photo as of last update\""),
        QStringLiteral(" src=\"file:///home/u/offline/1001_77/cover%201.jpg\" /><br/>Summer by Ann Lee</a> "
                       "</td></tr><tr><td style=\"text-align: right; vertical-align:bottom;\" >"),
        QStringLiteral(
            " <img id='action1001_77' title=\"\" style=\"cursor:hand;\" "
            "onclick=\"javascript:document.getElementById('Hidden1').value='actnhttp://www.example.com/"
            "album.php?aid=77&amp;id=1001||1001_77'\" src=\"file:///opt/kivra/share/Actions.bmp\"/></td></tr> "),
    });
    // With a local cover, the action icon gains id='action' plus the album id, and the td ends
    // with " >" instead of "> ". The resources folder passed here lacks its closing "/" yet gives
    // the same icon URL, and the server base does not appear in the image source.
    EXPECT_EQ(GalleryCell(album, QStringLiteral("/opt/kivra/share"), QStringLiteral("http://g")).toStdString(),
              expected.toStdString());
}

// The owner of an album may be gone from the catalogue (no longer a friend or a liked page): the
// caption is the album's name alone, never "Summer by ".
TEST(GalleryPage, AnOwnerWithoutANameLeavesOutBy)
{
    // Both cell forms are checked, with the server picture and with a local cover, since their
    // markup differs around the caption.
    for (const bool local : {false, true}) {
        GalleryAlbum album = plainAlbum();
        album.ownerName.clear();
        if (local)
            album.localCover = QStringLiteral("/home/u/offline/1001_77/cover.jpg");
        const QString cell = GalleryCell(album, QStringLiteral("/r/"), QStringLiteral("http://g"));
        EXPECT_TRUE(cell.contains(QStringLiteral("/><br/>Summer</a> </td>"))) << local << cell.toStdString();
        EXPECT_FALSE(cell.contains(QStringLiteral(" by "))) << local;
    }
}

// An album downloaded before says how much of it is saved, under its caption; one never downloaded
// looks as it always did.
TEST(GalleryPage, SavedBadgeUnderTheCaptionOfDownloadedAlbums)
{
    // saved feeds savedCount and total feeds photoCount. badge is the expected text and is empty
    // when no badge should appear. When saved exceeds total, the badge shows saved for both
    // numbers, so 14 saved against 12 gives "14 of 14 saved".
    const struct
    {
        int saved;
        qint64 total;
        QString badge;
    } cases[] = {
        {0, 12, QString()},
        {3, 12, QStringLiteral("3 of 12 saved")},
        {12, 12, QStringLiteral("12 of 12 saved")},
        {14, 12, QStringLiteral("14 of 14 saved")}, // the catalogue's count is older than the download
    };
    for (const auto &c : cases) {
        for (const bool local : {false, true}) {
            GalleryAlbum album = plainAlbum();
            album.photoCount = c.total;
            album.savedCount = c.saved;
            if (local)
                album.localCover = QStringLiteral("/home/u/offline/1001_77/cover.jpg");
            const QString cell = GalleryCell(album, QStringLiteral("/r/"), QStringLiteral("http://g"));
            // The badge sits inside the album's link, after the caption and a <br/>. With no
            // badge, the caption closes the link directly.
            const QString expected = c.badge.isEmpty()
                                         ? QStringLiteral("Summer by Ann Lee</a>")
                                         : QStringLiteral("Summer by Ann Lee<br/><span class=\"SavedBadge\" "
                                                          "style=\"font-size:smaller; color:#3b5998;\">%1</span></a>")
                                               .arg(c.badge);
            EXPECT_TRUE(cell.contains(expected)) << cell.toStdString();
            // The class name shows up only when a badge is expected, so a saved count of 0 adds no
            // empty badge element.
            EXPECT_EQ(cell.contains(QStringLiteral("SavedBadge")), !c.badge.isEmpty());
        }
    }
}

// A count of 0 or 1 takes "Photo" and any larger count takes "Photos". The 10000 row checks that
// large counts print as plain digits.
TEST(GalleryPage, PhotoWordFollowsTheCount)
{
    const struct
    {
        qint64 count;
        const char *alt;
    } rows[] = {{0, "alt=\"0 Photo as of"},
                {1, "alt=\"1 Photo as of"},
                {2, "alt=\"2 Photos as of"},
                {10000, "alt=\"10000 Photos as of"}};
    for (const auto &row : rows) {
        GalleryAlbum album = plainAlbum();
        album.photoCount = row.count;
        EXPECT_TRUE(
            GalleryCell(album, QStringLiteral("/r/"), QStringLiteral("http://g")).contains(QLatin1String(row.alt)))
            << row.count;
    }
}

// Hostile service text in every place: the caption shows it as text, the commands carry it as a
// script string that cannot end its literal nor its attribute.
TEST(GalleryPage, HostileTextIsEscapedForWhereItGoes)
{
    // Each row holds raw service text, its htmlText form for the caption, and its jsInAttribute
    // form for the command strings.
    const QString longName(10000, QLatin1Char('x'));
    // For the raw text a\'b, the HTML form only turns the apostrophe into &#39;. The script form
    // doubles the backslash and writes the apostrophe as \&#39;, giving a\\\&#39;b. In the script
    // form "<" and ">" become \x3C and \x3E, CR, LF, U+2028, U+2029 and control characters become
    // escapes, and an existing "&amp;" is escaped again in both forms.
    const struct
    {
        const char *name;
        QString raw;
        QString html;
        QString script;
    } rows[] = {
        {"markup", QStringLiteral("<script>alert(1)</script>"), QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;"),
         QStringLiteral("\\x3Cscript\\x3Ealert(1)\\x3C/script\\x3E")},
        {"double quote", QStringLiteral("a\"b"), QStringLiteral("a&quot;b"), QStringLiteral("a\\&quot;b")},
        {"apostrophe", QStringLiteral("it's"), QStringLiteral("it&#39;s"), QStringLiteral("it\\&#39;s")},
        {"backslash", QStringLiteral("a\\'b"), QStringLiteral("a\\&#39;b"), QStringLiteral("a\\\\\\&#39;b")},
        {"ampersand", QStringLiteral("a&amp;b"), QStringLiteral("a&amp;amp;b"), QStringLiteral("a&amp;amp;b")},
        {"line breaks", QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb"), QStringLiteral("a\\r\\nb")},
        {"line separators", QStringLiteral("a") + QChar(0x2028) + QChar(0x2029) + QStringLiteral("b"),
         QStringLiteral("a") + QChar(0x2028) + QChar(0x2029) + QStringLiteral("b"), QStringLiteral("a\\u2028\\u2029b")},
        {"control", QStringLiteral("a") + QChar(1) + QStringLiteral("b"),
         QStringLiteral("a") + QChar(1) + QStringLiteral("b"), QStringLiteral("a\\u0001b")},
        {"non-ASCII", QStringLiteral("Åsa ünd 日本 🙂"), QStringLiteral("Åsa ünd 日本 🙂"),
         QStringLiteral("Åsa ünd 日本 🙂")},
        {"10,000 characters", longName, longName, longName},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(htmlText(row.raw), row.html);
        EXPECT_EQ(jsInAttribute(row.raw), row.script);

        GalleryAlbum album = plainAlbum();
        album.albumName = row.raw;
        album.ownerName = row.raw;
        // The album id and the link both get the hostile text, so both halves of the "actn"
        // command are exercised.
        album.albumId = row.raw;
        album.albumLink = row.raw;
        const QString cell = GalleryCell(album, QStringLiteral("/r/"), QStringLiteral("http://g"));
        // The name and the owner both appear in their HTML form around " by ".
        EXPECT_TRUE(cell.contains(QStringLiteral("/><br/>") + row.html + QStringLiteral(" by ") + row.html
                                  + QStringLiteral("</a>")));
        // Each command must end with its closing apostrophe right before the attribute's closing
        // quote, so the escaped text leaves both delimiters in place.
        EXPECT_TRUE(cell.contains(QStringLiteral(".value='albu") + row.script + QStringLiteral("'\"")));
        EXPECT_TRUE(cell.contains(QStringLiteral(".value='actn") + row.script + QStringLiteral("||") + row.script
                                  + QStringLiteral("'\"")));
    }
}

TEST(GalleryPage, ObjectIdCannotLeaveThePicturePath)
{
    GalleryAlbum album = plainAlbum();
    // The id holds a parent-path step, a query mark, an equals sign and a quote.
    album.objectId = QStringLiteral("../me?x=\"1");
    const QString cell = GalleryCell(album, QStringLiteral("/r/"), QStringLiteral("http://g"));
    // The slash, question mark, equals sign and quote are percent-encoded, which keeps the id a
    // single path segment in front of "/picture".
    EXPECT_TRUE(cell.contains(QStringLiteral(" src=\"http://g/..%2Fme%3Fx%3D%221/picture?type=small\"")))
        << cell.toStdString();
}

TEST(GalleryPage, CoverFileAndLocalCoverPath)
{
    // GalleryCoverFileName keeps what follows the last "/", or the whole text when there is none.
    // It gives an empty string when the URL ends in "/".
    EXPECT_EQ(GalleryCoverFileName(QStringLiteral("http://h/a/b/c.jpg")), QStringLiteral("c.jpg"));
    EXPECT_EQ(GalleryCoverFileName(QStringLiteral("c.jpg")), QStringLiteral("c.jpg"));
    EXPECT_EQ(GalleryCoverFileName(QStringLiteral("http://h/a/")), QString());
    // GalleryLocalCoverPath joins the offline folder, the album id and the cover file name, and
    // the folder may have or lack its closing "/".
    EXPECT_EQ(GalleryLocalCoverPath(QStringLiteral("/o/"), QStringLiteral("77"), QStringLiteral("http://h/c.jpg")),
              QStringLiteral("/o/77/c.jpg"));
    EXPECT_EQ(GalleryLocalCoverPath(QStringLiteral("/o"), QStringLiteral("77"), QStringLiteral("c.jpg")),
              QStringLiteral("/o/77/c.jpg"));
    // An album id that is empty, "." or "..", or that holds either kind of slash, yields an empty
    // path instead of one outside a single folder under the offline root.
    for (const QString &id :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\\b")})
        EXPECT_EQ(GalleryLocalCoverPath(QStringLiteral("/o/"), id, QStringLiteral("c.jpg")), QString())
            << id.toStdString();
    // The same holds when the cover's file name comes out empty or "..", whether it is bare or at
    // the end of a URL.
    for (const QString &cover : {QStringLiteral("http://h/"), QStringLiteral("http://h/.."), QStringLiteral("..")})
        EXPECT_EQ(GalleryLocalCoverPath(QStringLiteral("/o/"), QStringLiteral("77"), cover), QString())
            << cover.toStdString();
}

// This is the part of a GalleryRow the table compares: the row id, whether this batch opens the
// row, how many cells it gets and how many padding columns close it. The defaulted == lets
// EXPECT_EQ compare vectors of them.
struct RowShape
{
    QString id;
    bool isNew;
    int cells;
    int pad;
    bool operator==(const RowShape &) const = default;
};

std::vector<RowShape> shape(const QList<GalleryRow> &rows)
{
    std::vector<RowShape> out;
    for (const GalleryRow &row : rows)
        out.push_back({row.id, row.isNew, int(row.cells.size()), row.padColumns});
    return out;
}

// The cells are numbered placeholders "c0", "c1" and so on, so tests can see which cell lands in
// which row.
QStringList cells(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out.append(QStringLiteral("c%1").arg(i));
    return out;
}

// gtest finds this by argument-dependent lookup and uses it to print RowShape values in failure
// messages.
void PrintTo(const RowShape &r, std::ostream *os)
{
    *os << r.id.toStdString() << (r.isNew ? " new " : " old ") << r.cells << " pad " << r.pad;
}

// The row number comes from shownBefore / 7. After 50 cells, 50 / 7 gives 7 full rows, so the next
// cell is the second in Row_7 with isNew false, and closing pads it with 7 - 2 = 5 columns. After
// 49 cells the last row is full, so the next cell opens Row_7, and closing with no new cells adds
// nothing. With close false a short row is left unpadded, as in "eight open a second row".
TEST(GalleryPage, RowsOfSevenWithThePaddingCell)
{
    // shownBefore counts the cells already on the page and count is the number of new cells. close
    // says whether this batch is the last one, which is when a short final row gets padding.
    const struct
    {
        const char *name;
        int shownBefore;
        int count;
        bool close;
        std::vector<RowShape> rows;
    } table[] = {
        {"nothing", 0, 0, true, {}},
        {"one album, last page", 0, 1, true, {{QStringLiteral("Row_0"), true, 1, 6}}},
        {"seven fill a row, no padding", 0, 7, true, {{QStringLiteral("Row_0"), true, 7, 0}}},
        {"eight open a second row",
         0,
         8,
         false,
         {{QStringLiteral("Row_0"), true, 7, 0}, {QStringLiteral("Row_1"), true, 1, 0}}},
        {"exactly fifty: the eighth row of one cell padded by six",
         0,
         50,
         true,
         {{QStringLiteral("Row_0"), true, 7, 0},
          {QStringLiteral("Row_1"), true, 7, 0},
          {QStringLiteral("Row_2"), true, 7, 0},
          {QStringLiteral("Row_3"), true, 7, 0},
          {QStringLiteral("Row_4"), true, 7, 0},
          {QStringLiteral("Row_5"), true, 7, 0},
          {QStringLiteral("Row_6"), true, 7, 0},
          {QStringLiteral("Row_7"), true, 1, 6}}},
        {"the 51st goes into Row_7 as its second cell", 50, 1, true, {{QStringLiteral("Row_7"), false, 1, 5}}},
        {"after 49 a new row starts", 49, 2, false, {{QStringLiteral("Row_7"), true, 2, 0}}},
        {"after 50, nine more fill Row_7 and start Row_8",
         50,
         9,
         false,
         {{QStringLiteral("Row_7"), false, 6, 0}, {QStringLiteral("Row_8"), true, 3, 0}}},
        {"continuing with nothing pads the last row", 50, 0, true, {{QStringLiteral("Row_7"), false, 0, 6}}},
        {"continuing with nothing after a full row adds nothing", 49, 0, true, {}},
        {"continuing with nothing, more to come", 50, 0, false, {}},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shape(GalleryRows(row.shownBefore, cells(row.count), row.close)), row.rows);
    }
}

TEST(GalleryPage, RowsKeepCellOrderAndCarryTheirClasses)
{
    // Row_0 already holds five cells, so c0 and c1 bring it to seven, and c2 and c3 open Row_1,
    // which is padded by 5 because the batch is closed.
    const QList<GalleryRow> rows = GalleryRows(5, cells(4), true);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].cells, QStringList({QStringLiteral("c0"), QStringLiteral("c1")}));
    EXPECT_EQ(rows[1].cells, QStringList({QStringLiteral("c2"), QStringLiteral("c3")}));

    // GalleryRowsAsHtml keeps the cells for the row named continuedRowId apart from the complete
    // tr markup of new rows.
    const GalleryRowsHtml html = GalleryRowsAsHtml(rows);
    const QString cell = QStringLiteral("<td class=\"AlbumPhoto\" style=\"padding: 2px 2px 2px 2px;\">");
    EXPECT_EQ(html.continuedRowId, QStringLiteral("Row_0"));
    // Each cell sits in an AlbumPhoto td followed by "</table></td>", which closes the table that
    // GalleryCell output opens. The padding is one td whose colspan equals the pad count.
    EXPECT_EQ(html.continuedCells, cell + QStringLiteral("c0</table></td>") + cell + QStringLiteral("c1</table></td>"));
    EXPECT_EQ(html.newRows, QStringLiteral("<tr id=\"Row_1\" class=\"MainTr\" valign=\"top\">") + cell
                                + QStringLiteral("c2</table></td>") + cell
                                + QStringLiteral("c3</table></td><td colspan=\"5\"></td></tr>"));
}

} // namespace
