/*
 * Builds the photo viewer page and reads the commands its clicks write. ViewerBasePage gives the
 * page with scripts and an empty table. ViewerRowsHtml fills grid rows with tick and picture
 * cells, ViewerSetEnd and ViewerLastGridRow decide how many rows a set shows, and
 * ViewerShowNextRow adds a link that writes "next" plus the last shown row. Tick and picture
 * clicks write "chec" or "albu" plus the cell index into "Hidden1", and ParseViewerCommand turns
 * each value back into a kind and a number. The remaining functions give titles, menu item flags
 * and an album's neighbours in its owner's list.
 */
#include "viewerpage.h"

#include "escape.h"

#include <QUrl>

namespace Pages {

namespace {

const QLatin1String kCrLf("\r\n");

QString folderUrl(const QString &folder)
{
    // Produces a fully encoded file URL with a trailing slash, escaped for an attribute, so that
    // "Resources/..." can follow it.
    QString url = QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return htmlAttribute(url);
}

// Three video helpers the page offers; nothing in the program calls them. They build the player
// with DOM calls, so an identifier can never become markup.
QString videoFunctions()
{
    // Each helper builds the player with createElement and setAttribute and empties the target
    // first. Two of them pass the identifier through encodeURIComponent, so it stays within one
    // path segment.
    const QStringList lines = {
        QStringLiteral("function kivraEmbed(sAddress,obj) {"),
        QStringLiteral(
            "   var o=document.createElement(\"object\"); o.setAttribute(\"type\",\"application/x-shockwave-flash\");"),
        QStringLiteral("   o.setAttribute(\"data\",sAddress); o.setAttribute(\"width\",\"400\"); "
                       "o.setAttribute(\"height\",\"224\");"),
        QStringLiteral("   var p=document.createElement(\"param\"); p.setAttribute(\"name\",\"movie\"); "
                       "p.setAttribute(\"value\",sAddress); o.appendChild(p);"),
        QStringLiteral("   while (obj.firstChild) obj.removeChild(obj.firstChild);"),
        QStringLiteral("   obj.appendChild(o); obj.style.border=\"#bdc7d8 1px solid\";"),
        QStringLiteral("   }"),
        QStringLiteral("function EmbedYoutube(sVideoID,obj) { "
                       "kivraEmbed(\"https://www.youtube.com/v/\"+encodeURIComponent(sVideoID),obj); }"),
        QStringLiteral("function EmbedFB(sVideoID,obj) { "
                       "kivraEmbed(\"https://www.facebook.com/v/\"+encodeURIComponent(sVideoID),obj); }"),
        QStringLiteral("function EmbedSWF(sVideoID,obj) { kivraEmbed(String(sVideoID),obj); }"),
    };
    // The helpers come back as one CR LF-joined block, which ViewerBasePage inserts as a single
    // entry of its own line list.
    return lines.join(kCrLf);
}

// The prefix stops inside the open quote of the onclick value. Each caller appends the verb, the
// number and the closing "'\"".
const QLatin1String kLinkOpen("<span class=\"ZQLinkNormal\" onmouseover=\"javascript:this.className='ZQLinkHover'\" "
                              "onmouseout=\"javascript:this.className='ZQLinkNormal'\" "
                              "onclick=\"javascript:document.getElementById('Hidden1').value='");
} // namespace

QString ViewerBasePage(const QString &dataFolder)
{
    // The page's lines are joined by CR LF, with no break after the last.
    const QStringList lines = {
        QLatin1String("<html><head><LINK href=\"") + folderUrl(dataFolder)
            + QLatin1String(
                "Resources/DizeZora.css\" rel=\"stylesheet\" type=\"text/css\">    <script type=\"text/javascript\">"),
        QStringLiteral("function loopThroughTable(id) {"),
        QStringLiteral("   rows=document.getElementById(id).getElementsByTagName(\"TR\");"),
        QStringLiteral("   for (var j=0; j<rows.length; j++)  {"),
        QStringLiteral("   rows[j].style.display=\"inline\";"),
        QStringLiteral("    rows[j].style.height=\"auto\";"),
        QStringLiteral("    }"),
        QStringLiteral("   }"),
        videoFunctions(),
        QStringLiteral("   </script></head><body><form action=\"\"><input id=\"Hidden1\" type=\"hidden\" /><table "
                       "id=\"MainTableCont\" class=\"style1\" style=\"margin-left: 5px\" "
                       "cellspacing=\"10px\"><tbody></tbody></table></form><br/></body></html>"),
    };
    return lines.join(kCrLf);
}

QString ViewerTickCell(int index, bool ticked)
{
    // A click writes "chec" + index. The checkbox's id is "checkbox_" + the same index, and the
    // checked attribute appears only when the cell is ticked.
    return kLinkOpen + QLatin1String("chec") + QString::number(index) + QLatin1String("'\"><input id=\"checkbox_")
           + QString::number(index)
           + (ticked ? QLatin1String("\" type=\"checkbox\" checked=\"True\"/></span>")
                     : QLatin1String("\" type=\"checkbox\" /></span>"));
}

QString ViewerPictureCell(int index, const QString &thumbUrl)
{
    // A click writes "albu" + index, and the thumbnail address is escaped for the src attribute.
    return QLatin1String("<span style=\"130px\">") + kLinkOpen + QLatin1String("albu") + QString::number(index)
           + QLatin1String("'\"><img style=\"width:100px;\" src=\"") + htmlAttribute(thumbUrl)
           + QLatin1String("\" /></span></span>");
}

QString ViewerShowNextLink(int lastShownRow)
{
    return QLatin1String("<span class=\"ZQLinkBlue\" onmouseover=\"javascript:this.className='ZQLinkBlueHover'\" "
                         "onmouseout=\"javascript:this.className='ZQLinkBlue'\" "
                         "onclick=\"javascript:document.getElementById('Hidden1').value='next")
           + QString::number(lastShownRow) + QLatin1String("'\">Show Next</span>");
}

QString ViewerRowsHtml(const QList<ViewerCell> &cells, int firstRow, int lastRow)
{
    QString html;
    const int count = int(cells.size());
    // The cell index is row * ViewerColumns + j, so row 1, column 2 is cell ViewerColumns + 2.
    // Past the end of the list, blank tick and picture pairs keep every row at full width. When
    // firstRow > lastRow, the result is empty.
    for (int row = firstRow; row <= lastRow; ++row) {
        html += QLatin1String("<tr>");
        for (int j = 0; j < ViewerColumns; ++j) {
            const int i = row * ViewerColumns + j;
            if (i >= count) {
                html += QLatin1String("<td class=\"AlbumCheck\">&nbsp;</td><td class=\"AlbumPhoto\">&nbsp;</td>");
                continue;
            }
            html += QLatin1String("<td class=\"AlbumCheck\">") + ViewerTickCell(i, cells.at(i).ticked)
                    + QLatin1String("</td><td class=\"AlbumPhoto\">") + ViewerPictureCell(i, cells.at(i).thumbUrl)
                    + QLatin1String("</td>");
        }
        html += QLatin1String("</tr>");
    }
    return html;
}

QString ViewerShowNextRow(int lastShownRow)
{
    // A negative lastShownRow still gives the row, but with an empty cell and no link.
    return QLatin1String("<tr class=\"MainTr\" valign=\"top\" align=\"center\"><td id=\"ShowNext\" colspan=\"7\">")
           + (lastShownRow >= 0 ? ViewerShowNextLink(lastShownRow) : QString()) + QLatin1String("</td></tr>");
}

QString ViewerDateRow(const QString &formattedCreated)
{
    return QLatin1String("<tr id=\"DateTime_1\" valign=\"top\"><td colspan=\"7\"><br/>Added on ")
           + htmlText(formattedCreated) + QLatin1String("</td></tr>");
}

QString ViewerPrintTitle(const QString &albumTitle)
{
    return QLatin1String("<div id=\"PrintTitle\" class=\"PrintTitle\">") + htmlText(albumTitle)
           + QLatin1String("</div>");
}

int ViewerLastGridRow(int photoCount)
{
    // Rounds the photo count up to whole rows, minus one. A count equal to ViewerColumns gives 0,
    // and one more photo gives 1. A count of zero or below gives -1.
    return photoCount <= 0 ? -1 : (photoCount + ViewerColumns - 1) / ViewerColumns - 1;
}

int ViewerSetEnd(int lastShownRow, int lastGridRow, bool showAll)
{
    if (showAll)
        return lastGridRow;
    // Without showAll, the set ends ViewerRowsPerSet rows past the last shown row, but never past
    // the last grid row.
    return qMin(lastGridRow, lastShownRow + ViewerRowsPerSet);
}

QString ViewerPhotoCountText(int shown, int total)
{
    return QStringLiteral("Showing Photos: %1 of %2").arg(shown).arg(total);
}

QString ViewerGridTitle(int count)
{
    return QStringLiteral("Photos - (%1)").arg(count);
}

QString ViewerAlbumTitle(const QString &ownerName, const QString &albumName)
{
    // A blank or whitespace-only owner gives "Photos - " + album name. Otherwise the title is
    // "Owner's Photos - " + album name.
    if (ownerName.trimmed().isEmpty())
        return QStringLiteral("Photos - ") + albumName;
    return ViewerExportTitle(ownerName, albumName);
}

QString ViewerExportTitle(const QString &ownerName, const QString &albumName)
{
    return ownerName + QStringLiteral("'s Photos - ") + albumName;
}

ViewerCommand ParseViewerCommand(const QString &value)
{
    ViewerCommand command;
    if (value.isEmpty())
        return command;
    // The verb is the first four characters. A shorter value matches no verb and comes back
    // Invalid.
    const QString verb = value.left(4);
    command.kind = verb == QLatin1String("next")   ? ViewerCommand::Kind::Next
                   : verb == QLatin1String("chec") ? ViewerCommand::Kind::Check
                   : verb == QLatin1String("albu") ? ViewerCommand::Kind::Photo
                                                   : ViewerCommand::Kind::Invalid;
    if (command.kind == ViewerCommand::Kind::Invalid)
        return command;
    const QString argument = value.mid(4);
    bool ok = false;
    const int number = argument.toInt(&ok);
    // Digits only: no sign, no spaces, nothing a hostile page could bend.
    bool digits = !argument.isEmpty() && argument.size() <= 9;
    for (const QChar c : argument)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!ok || !digits) {
        command.kind = ViewerCommand::Kind::Invalid;
        return command;
    }
    command.argument = number;
    return command;
}

QList<ViewerMenuItem> ViewerActionItems(int selectedCount, bool gridView, int shownCount, int photoCount)
{
    QString all;
    // The last item's text follows the photo count: three or more gives " All n...", two gives "
    // Both...", and one, zero or fewer gives " This One...".
    if (photoCount >= 3)
        all = QStringLiteral(" All %1...").arg(photoCount);
    else if (photoCount == 2)
        all = QStringLiteral(" Both...");
    else
        all = QStringLiteral(" This One...");
    // The flag is set for " Selected..." only when something is ticked, for " This Page..." only
    // in grid view with fewer shown than in the album, and always for the last item.
    return {
        {QStringLiteral(" Selected..."), selectedCount > 0},
        {QStringLiteral(" This Page..."), gridView && shownCount < photoCount},
        {all, true},
    };
}

QList<ViewerMenuItem> ViewerCollageItems(int selectedCount, bool gridView)
{
    // " All..." is always flagged, " Selected..." only when something is ticked, and " Current..."
    // only outside grid view.
    return {
        {QStringLiteral(" All..."), true},
        {QStringLiteral(" Selected..."), selectedCount > 0},
        {QStringLiteral(" Current..."), !gridView},
    };
}

ViewerNeighbours ViewerNeighbourAlbums(const QStringList &ownerAlbums, const QString &albumId)
{
    ViewerNeighbours out;
    // The first occurrence of the id decides the neighbours. For the list [a, b, c] and id b,
    // previous is a and next is c. An id that is absent leaves found false and both neighbours
    // empty.
    const qsizetype at = ownerAlbums.indexOf(albumId);
    if (at < 0)
        return out;
    out.found = true;
    if (at > 0)
        out.previous = ownerAlbums.at(at - 1);
    if (at + 1 < ownerAlbums.size())
        out.next = ownerAlbums.at(at + 1);
    return out;
}

} // namespace Pages
