// The image preview's page against its template lines, and the title, address and caption escaped
// for where each lands.
#include "pages/previewpage.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace Pages;

// These tests check PreviewPage, the image preview's fixed page, line by line against its
// template. They then check the pieces that fill it: PreviewTitleHtml for the album title,
// PreviewPhotoHtml for the picture and its caption, and PreviewRowsHtml, which places both in the
// rows AlbumInfo_1 and Photo_1. The folder passed in feeds the stylesheet link on the first line.
// Service text is escaped for where it lands, with the title and caption as HTML text and the
// picture address as an attribute value.
TEST(PreviewPage, LinesAreTheTemplate)
{
    const QString page = PreviewPage(QStringLiteral("/home/u/data/"));
    const QStringList lines = page.split(QStringLiteral("\r\n"));
    // The lines are joined by CRLF, giving 81 pieces. lines[] counts from zero, while blankEnded
    // below numbers lines from one, hence n - 1.
    ASSERT_EQ(lines.size(), 81);
    EXPECT_EQ(lines[0],
              QStringLiteral("<html><head><LINK href=\"file:///home/u/data/Resources/DizeZora.css\" rel=\"stylesheet\" "
                             "type=\"text/css\"><script language=\"javascript\" defer=\"false\">"));
    EXPECT_EQ(lines[1], QStringLiteral("  var agt=navigator.userAgent.toLowerCase();"));
    EXPECT_EQ(lines[12], QStringLiteral("    <script type=\"text/javascript\">"));
    EXPECT_EQ(lines[13], QStringLiteral("var offsetX = 0; "));
    EXPECT_EQ(lines[17], QStringLiteral("function loopThroughTable(id) {"));
    EXPECT_EQ(lines[36], QStringLiteral(" function initToolTips(){"));
    EXPECT_EQ(lines[79], QStringLiteral(" } "));
    EXPECT_EQ(lines[80],
              QStringLiteral(
                  "   </script></head><body onload=\"initToolTips();\"><form action=\"\"> <div id=\"toolTipLayer\" "
                  "style=\"position:absolute; visibility: hidden;left:0;right:0\"></div><input id=\"Hidden1\" "
                  "type=\"hidden\" /><table id=\"MainTableCont\" width=\"99%\" class=\"style1\" "
                  "style=\"margin-left:5px\" cellspacing=\"0\"><tbody></tbody></table></form><br/></body></html>"));
    // The video addresses are built in script by placing sVideoID between string literals.
    EXPECT_TRUE(
        lines[25].contains(QStringLiteral("value='http://www.youtube.com/v/\" + sVideoID + \"?fs=1&amp;hl=en_GB")));
    EXPECT_TRUE(lines[29].contains(QStringLiteral("value='http://www.facebook.com/v/\" + sVideoID + \"' />")));

    // Exactly these lines end with one blank.
    const QList<int> blankEnded = {14, 15, 16, 17, 38, 41, 42, 43, 46, 50, 51, 52, 54, 55, 56, 57,
                                   58, 59, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 80};
    for (int n = 1; n <= 81; ++n)
        EXPECT_EQ(lines[n - 1].endsWith(QLatin1Char(' ')), blankEnded.contains(n)) << "line " << n;
    // The folder without its closing "/" gives the same page.
    EXPECT_EQ(PreviewPage(QStringLiteral("/home/u/data")), page);
}

TEST(PreviewPage, FolderWithHostileCharactersStaysInItsAttribute)
{
    // section with 0, 0 keeps only the first line, which holds the stylesheet link.
    const QString first = PreviewPage(QStringLiteral("/tmp/a\"b<c> d&e/")).section(QStringLiteral("\r\n"), 0, 0);
    // The quote, angle brackets and space are percent-encoded and the ampersand becomes &amp;, as
    // in the gallery skeleton.
    EXPECT_TRUE(first.startsWith(
        QStringLiteral("<html><head><LINK href=\"file:///tmp/a%22b%3Cc%3E%20d&amp;e/Resources/DizeZora.css\" ")))
        << first.toStdString();
}

TEST(PreviewPage, RowsAreTheTemplatePieces)
{
    const QString r1 =
        QStringLiteral("<span style=\"color: #192B46; font-size:16px; padding-bottom:1px; font-weight: bold;\">");
    EXPECT_EQ(PreviewTitleHtml(QStringLiteral("Summer 2010")), r1 + QStringLiteral("Summer 2010</span>"));
    // The caption is followed by one blank before </div>, and the address is written into src
    // unchanged.
    EXPECT_EQ(
        PreviewPhotoHtml(QStringLiteral("http://127.0.0.1:8080/p/1.jpg"), QStringLiteral("At the lake")),
        QStringLiteral("<img src=\"http://127.0.0.1:8080/p/1.jpg\"/> <div class=\"ZQTextNormal\">At the lake </div>"));
    EXPECT_EQ(PreviewRowsHtml(QStringLiteral("T"), QStringLiteral("u"), QStringLiteral("c")),
              QStringLiteral("<tr id=\"AlbumInfo_1\" class=\"MainTr\" valign=\"top\"><td>") + r1
                  + QStringLiteral("T</span></td></tr><tr id=\"Photo_1\" class=\"MainTr\" valign=\"top\"><td>"
                                   "<img src=\"u\"/> <div class=\"ZQTextNormal\">c </div></td></tr>"));
}

TEST(PreviewPage, ServiceTextIsEscapedForWhereItLands)
{
    struct Case
    {
        const char *name;
        QString title, url, caption;
        QString titleHtml, photoHtml;
    };
    // PreviewR1 supplies the title span's opening, which the test above spells out as r1.
    const QString r1 = QString::fromLatin1(PreviewR1);
    // The address is escaped as an attribute value, so x"><script> becomes
    // x&quot;&gt;&lt;script&gt;. A caption "&amp;" is escaped again to "&amp;amp;". The apostrophe
    // becomes &#39; while - ! # % [ stay as passed. CRLF and LF each become <br/>.
    const QList<Case> cases = {
        {"quote in caption", QStringLiteral("A"), QStringLiteral("u"), QStringLiteral("say \"cheese\""),
         r1 + QStringLiteral("A</span>"),
         QStringLiteral("<img src=\"u\"/> <div class=\"ZQTextNormal\">say &quot;cheese&quot; </div>")},
        {"punctuation as passed", QStringLiteral("-!#%["), QStringLiteral("u"), QStringLiteral("O'Neil - 100% [#1]!"),
         r1 + QStringLiteral("-!#%[</span>"),
         QStringLiteral("<img src=\"u\"/> <div class=\"ZQTextNormal\">O&#39;Neil - 100% [#1]! </div>")},
        {"markup stays text", QStringLiteral("<b>bold</b>"), QStringLiteral("x\"><script>alert(1)</script>"),
         QStringLiteral("<img src=x onerror=alert(1)>&amp;"), r1 + QStringLiteral("&lt;b&gt;bold&lt;/b&gt;</span>"),
         QStringLiteral("<img src=\"x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"/> <div class=\"ZQTextNormal\">"
                        "&lt;img src=x onerror=alert(1)&gt;&amp;amp; </div>")},
        {"line breaks", QStringLiteral("T"), QStringLiteral("u"), QStringLiteral("one\r\ntwo\nthree"),
         r1 + QStringLiteral("T</span>"),
         QStringLiteral("<img src=\"u\"/> <div class=\"ZQTextNormal\">one<br/>two<br/>three </div>")},
    };
    // The case name is streamed after each check so a failure names its case.
    for (const Case &c : cases) {
        EXPECT_EQ(PreviewTitleHtml(c.title), c.titleHtml) << c.name;
        EXPECT_EQ(PreviewPhotoHtml(c.url, c.caption), c.photoHtml) << c.name;
    }
}

} // namespace
