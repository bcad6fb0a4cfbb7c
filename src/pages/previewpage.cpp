/*
 * Builds the image preview's page and the markup of the two rows added to it once it has loaded.
 * PreviewPage opens the head and the style sheet link, then appends the fixed lines of
 * kAfterFolder, which begin by finishing that link's address. PreviewRowsHtml wraps the escaped
 * title in the R1 and R2 pieces and the photo's address and caption in R3, R4 and R5, then places
 * each in its own row.
 */
#include "previewpage.h"

#include "escape.h"

#include <QRegularExpression>

namespace Pages {

namespace {

// The page after the style sheet's folder: its scripts (kept as the page always had them, though
// nothing on it calls the video functions), the hidden command input and the empty table.
constexpr const char *kAfterFolder[] = {
    "Resources/DizeZora.css\" rel=\"stylesheet\" type=\"text/css\"><script language=\"javascript\" defer=\"false\">",
    "  var agt=navigator.userAgent.toLowerCase();",
    "  var is_major = parseInt(navigator.appVersion);",
    "  var is_minor = parseFloat(navigator.appVersion);",
    "  var is_nav  = ((agt.indexOf('mozilla')!=-1) && (agt.indexOf('spoofer')==-1)",
    "     && (agt.indexOf('compatible') == -1) && (agt.indexOf('opera')==-1)",
    "     && (agt.indexOf('webtv')==-1) && (agt.indexOf('hotjava')==-1));",
    "  var is_nav4 = (is_nav && (is_major == 4));",
    "  var is_nav6 = (is_nav && (is_major == 5));",
    "  var is_nav6up = (is_nav && (is_major >= 5));",
    "  var is_ie     = ((agt.indexOf(\"msie\") != -1) && (agt.indexOf(\"opera\") == -1));",
    "  </script>",
    "    <script type=\"text/javascript\">",
    "var offsetX = 0; ",
    "var offsetY = 20; ",
    "var opacity = 100; ",
    "var toolTipSTYLE; ",
    "function loopThroughTable(id) {",
    "   rows=document.getElementById(id).getElementsByTagName(\"TR\");",
    "   for (var j=0; j<rows.length; j++)  {",
    "   rows[j].style.display=\"inline\";",
    "    rows[j].style.height=\"auto\";",
    "    }",
    "   }",
    "function EmbedYoutube(sVideoID,obj){",
    "obj.innerHTML = \"<object width='400' height='224'><param name='movie' value='http://www.youtube.com/v/\" + "
    "sVideoID + \"?fs=1&amp;hl=en_GB&amp;rel=0&amp;color1=0x3a3a3a&amp;color2=0x999999&amp;autoplay=1'></param><param "
    "name='allowFullScreen' value='true'></param><param name='allowscriptaccess' value='always'></param><embed "
    "src='http://www.youtube.com/v/\" + sVideoID + "
    "\"?fs=1&amp;hl=en_GB&amp;rel=0&amp;color1=0x3a3a3a&amp;color2=0x999999&amp;autoplay=1' "
    "type='application/x-shockwave-flash' allowscriptaccess='always' allowfullscreen='true' width='400' "
    "height='224'></embed></object>\";",
    "obj.style.border= \"#bdc7d8 1px solid\";",
    "}",
    "function EmbedFB(sVideoID,obj){",
    "obj.innerHTML = \"<object width='400' height='224' ><param name='allowfullscreen' value='true' /><param "
    "name='movie' value='http://www.facebook.com/v/\" + sVideoID + \"' /> <embed src='http://www.facebook.com/v/\" + "
    "sVideoID + \"' type='application/x-shockwave-flash' allowfullscreen='true' width='400' height='224'> "
    "</embed></object>\";",
    "obj.style.border= \"#bdc7d8 1px solid\";",
    "}",
    "function EmbedSWF(sVideoID,obj){",
    "obj.innerHTML = \"<object width='400' height='224'><param name='movie' value='\" + sVideoID + \"' ></param><embed "
    "src='\" + sVideoID + \"' type='application/x-shockwave-flash' width='400' height='224'></embed></object>\";",
    "obj.style.border= \"#bdc7d8 1px solid\";",
    "}",
    " function initToolTips(){",
    "  toolTipSTYLE = document.getElementById(\"toolTipLayer\").style; ",
    "  if(is_ie || is_nav6up)",
    "  {",
    "     toolTipSTYLE.visibility = \"visible\"; ",
    "     toolTipSTYLE.display = \"none\"; ",
    "     document.onmousemove = moveToMousePos; ",
    "  } }",
    "  function moveToMousePos(e)",
    "  { ",
    "     if(!is_ie){",
    "        x = e.pageX;",
    "        y = e.pageY;",
    "     } else { ",
    "        x = event.x + document.body.scrollLeft; ",
    "        y = event.y + document.body.scrollTop; ",
    "     }",
    "     toolTipSTYLE.left = x + offsetX+'px'; ",
    "     toolTipSTYLE.top = y + offsetY+'px'; ",
    "     return true; ",
    "  } ",
    "  function toolTip(msg, fg, bg) ",
    "  { ",
    "     if(toolTip.arguments.length < 1) {",
    "        if(is_nav4)",
    "           toolTipSTYLE.visibility = \"hidden\";",
    "        else",
    "           toolTipSTYLE.display = \"none\"; ",
    "     } ",
    "     else ",
    "     { ",
    "        if(!fg) fg = \"black\"; ",
    "        if(!bg) bg = \"lightyellow\"; ",
    " var content = '<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" class=\"toolTip\"><tr><td bgcolor=\"' + "
    "fg + '\">' + ",
    "  '<table border=\"0\" cellspacing=\"1\" cellpadding=\"0\"<tr><td bgcolor=\"' + bg + '\">'+ ",
    "  '<font face=\"sans-serif\" color=\"' + fg + '\" size=\"-2\">' + msg + ",
    "  '</font></td></tr></table>'+ ",
    "  '</td></tr></table>'; ",
    "  document.getElementById(\"toolTipLayer\").innerHTML = content; ",
    "  toolTipSTYLE.display='block'; ",
    "  } }",
    "  function show(s){",
    "     toolTip(s)",
    " } ",
    "   </script></head><body onload=\"initToolTips();\"><form action=\"\"> <div id=\"toolTipLayer\" "
    "style=\"position:absolute; visibility: hidden;left:0;right:0\"></div><input id=\"Hidden1\" type=\"hidden\" "
    "/><table id=\"MainTableCont\" width=\"99%\" class=\"style1\" style=\"margin-left:5px\" "
    "cellspacing=\"0\"><tbody></tbody></table></form><br/></body></html>",
};

} // namespace

QString PreviewPage(const QString &dataFolder)
{
    // The folder gets a trailing slash because the first fixed line appends
    // "Resources/DizeZora.css" straight after it. For example, "C:/data" becomes "C:/data/".
    QString folder = dataFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QString page = QLatin1String("<html><head><LINK href=\"") + fileUrlAttribute(folder);
    // CR LF goes only between lines, not before the first line, which must continue the open href
    // attribute on the same line, and not after the last. The caller adds the final CR LF when it
    // writes the file.
    bool first = true;
    for (const char *line : kAfterFolder) {
        if (!first)
            page += QLatin1String("\r\n");
        page += QLatin1String(line);
        first = false;
    }
    return page;
}

QString PreviewTitleHtml(const QString &title)
{
    // The title is escaped as element text, because it sits between the opening and closing span
    // pieces.
    return QLatin1String(PreviewR1) + htmlText(title) + QLatin1String(PreviewR2);
}

QString PreviewPhotoHtml(const QString &imageUrl, const QString &caption)
{
    // Line breaks of a caption keep showing as breaks once the text is escaped.
    QString text = htmlText(caption);
    // CR LF is tried first among the alternatives, so one Windows line break gives one "<br/>",
    // not two. "a\r\nb" becomes "a<br/>b". The static expression is built once and reused on every
    // call.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    text.replace(lineBreak, QStringLiteral("<br/>"));
    // The address lands inside the quoted src attribute, so it is escaped for an attribute. The
    // caption follows inside the text div.
    return QLatin1String(PreviewR3) + htmlAttribute(imageUrl) + QLatin1String(PreviewR4) + text
           + QLatin1String(PreviewR5);
}

QString PreviewRowsHtml(const QString &title, const QString &imageUrl, const QString &caption)
{
    // Every call yields the same row ids, "AlbumInfo_1" and then "Photo_1", each holding one cell.
    return QLatin1String("<tr id=\"AlbumInfo_1\" class=\"MainTr\" valign=\"top\"><td>") + PreviewTitleHtml(title)
           + QLatin1String("</td></tr><tr id=\"Photo_1\" class=\"MainTr\" valign=\"top\"><td>")
           + PreviewPhotoHtml(imageUrl, caption) + QLatin1String("</td></tr>");
}

} // namespace Pages
