/*
 * Builds the HTML of the album gallery page as pure string functions. The caller loads the
 * skeleton, then makes one cell per album (its local cover path comes from GalleryLocalCoverPath,
 * or empty for the graph picture), groups the cells with GalleryRows given how many are already
 * shown, and turns those rows into markup with GalleryRowsAsHtml or, for new listings,
 * GalleryRowSlices. A click in a cell or on the hidden "ShowOlder" link writes a four-letter
 * command plus argument into the "Hidden1" input ("albu", "actn", "olde"). Service text is escaped
 * for where it lands, so callers pass stored values.
 */
#include "gallerypage.h"

#include "escape.h"
#include "savedbadge.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

namespace Pages {

namespace {

QString folderUrl(const QString &folder)
{
    QString url = QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return htmlAttribute(url);
}

// Rejects any name that would name nothing or reach outside its folder: empty, ".", "..", or
// anything holding a slash, a backslash or a NUL character.
bool usableName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}
} // namespace

// The table body starts empty and rows are appended into "MainTableCont" later. The "ShowOlder"
// span starts hidden (display:none), and a click on it writes "olde" into Hidden1.
QString GallerySkeleton(const QString &dataFolder)
{
    return QLatin1String("<html><head>") + QLatin1String("<LINK href=\"") + folderUrl(dataFolder)
           + QLatin1String("Resources/DizeZora.css\" rel=\"stylesheet\" type=\"text/css\">") + QLatin1String("</head>")
           + QLatin1String("<body><form action=\"\">") + QLatin1String("<input id=\"Hidden1\" type=\"hidden\" />")
           + QLatin1String("<table id=\"MainTableCont\" width=\"99%\" class=\"style1\" style=\"margin-left:5px;\" "
                           "cellspacing=\"5\"><tbody>")
           + QLatin1String("</tbody></table></form><br/>")
           + QLatin1String("<span id=\"ShowOlder\" style=\"text-align:center;display:none;\" class=\"ZQLinkBlue\" "
                           "onmouseover=\"javascript:this.className='ZQLinkBlueHover'\" "
                           "onmouseout=\"javascript:this.className='ZQLinkBlue'\" ")
           + QLatin1String("onclick=\"javascript:document.getElementById('Hidden1').value='olde'\">Show Next</span>")
           + QLatin1String("<br/><br/></body></html>");
}

QString GalleryBlankMessage(const QString &message)
{
    return QLatin1String("<div id=\"blankmsg\" style=\"position:absolute; top:50%; left:50%; "
                         "background-color:Lime;\"><b><font style=\"font-family: Calibri;color: #808080\">")
           + htmlText(message) + QLatin1String("</b></font></div>");
}

QString GalleryNothingToShow(bool allOwners)
{
    return allOwners ? QStringLiteral("No Albums found")
                     : QStringLiteral("There is nothing to show.\r\n"
                                      "This could be due to User's Privacy Settings, or no Albums uploaded.");
}

QString GalleryCell(const GalleryAlbum &album, const QString &resourcesFolder, const QString &graphBase)
{
    // The id and link land inside a quoted JavaScript string within the onclick attribute, so they
    // are escaped for both.
    const QString id = jsInAttribute(album.albumId);
    const QString link = jsInAttribute(album.albumLink);
    // An owner whose name is not known (not a friend or page any more) gets no dangling " by".
    const QString caption =
        (album.ownerName.isEmpty() ? htmlText(album.albumName)
                                   : htmlText(album.albumName) + QLatin1String(" by ") + htmlText(album.ownerName))
        + GallerySavedBadge(album.savedCount, album.photoCount);
    const QString actions = folderUrl(resourcesFolder) + QLatin1String("Actions.bmp");
    // The action click writes "actn" + link + "||" + id. The command parser splits this value at
    // the last "||".
    const QString actionClick = QLatin1String("onclick=\"javascript:document.getElementById('Hidden1').value='actn")
                                + link + QLatin1String("||") + id + QLatin1String("'\"");

    // The alt text counts photos. A count of 1 gives "1 Photo"; 0 or anything above 1 gives the
    // plural, for example "0 Photos".
    QString html =
        QLatin1String("<table style=\"height:100%;\"><tr><td style=\"text-align: center; \"><a style=\"cursor:hand;\" "
                      "onclick=\"javascript:document.getElementById('Hidden1').value='albu")
        + id + QLatin1String("'\"><img alt=\"") + QString::number(album.photoCount)
        + (album.photoCount > 1 ? QLatin1String(" Photos") : QLatin1String(" Photo"))
        + QLatin1String(" as of last update\"");
    // Both branches build the same two-row inner table. Only the local-cover branch gives the
    // action image an id, "action" + the escaped album id.
    if (!album.localCover.isEmpty()) {
        html += QLatin1String(" src=\"") + fileUrlAttribute(album.localCover) + QLatin1String("\" /><br/>") + caption
                + QLatin1String("</a> </td></tr><tr><td style=\"text-align: right; vertical-align:bottom;\" >")
                + QLatin1String(" <img id='action") + htmlAttribute(album.albumId)
                + QLatin1String("' title=\"\" style=\"cursor:hand;\" ") + actionClick + QLatin1String(" src=\"")
                + actions + QLatin1String("\"/></td></tr> ");
    } else {
        QString base = graphBase;
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        const QString picture =
            base + QString::fromLatin1(QUrl::toPercentEncoding(album.objectId)) + QLatin1String("/picture?type=small");
        html += QLatin1String(" src=\"") + htmlAttribute(picture) + QLatin1String("\" /><br/>") + caption
                + QLatin1String("</a> </td></tr><tr><td style=\"text-align: right; vertical-align:bottom;\"> ")
                + QLatin1String(" <img title=\"\" style=\"cursor:hand;\" ") + actionClick + QLatin1String(" src=\"")
                + actions + QLatin1String("\"/></td></tr> ");
    }
    return html;
}

QString GalleryCoverFileName(const QString &albumCover)
{
    // When there is no "/", lastIndexOf gives -1, so mid(0) returns the whole text. "a/b/c.jpg"
    // gives "c.jpg". A trailing "/" gives an empty name, which GalleryLocalCoverPath rejects.
    return albumCover.mid(albumCover.lastIndexOf(QLatin1Char('/')) + 1);
}

QString GalleryLocalCoverPath(const QString &offlineFolder, const QString &albumId, const QString &albumCover)
{
    const QString file = GalleryCoverFileName(albumCover);
    // An unusable id or file name yields an empty path rather than a path that could leave the
    // offline folder.
    if (!usableName(albumId) || !usableName(file))
        return {};
    QString folder = offlineFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + albumId + QLatin1Char('/') + file;
}

QList<GalleryRow> GalleryRows(int shownBefore, const QStringList &cells, bool closeLastRow)
{
    QList<GalleryRow> rows;
    int r = 0;
    // A new listing starts "Row_0" only when there are cells, so an empty new listing yields no
    // rows at all.
    if (shownBefore <= 0) {
        shownBefore = 0;
        if (!cells.isEmpty())
            rows.append({QStringLiteral("Row_0"), true, {}, 0});
    } else {
        // For a continued listing, r is the index of the row that holds the last shown cell. With
        // 10 shown: (10 + 6) / 7 - 1 = 1, so "Row_1", which is not new and takes cells until 14
        // are shown.
        r = (shownBefore + GalleryColumns - 1) / GalleryColumns - 1;
        rows.append({QStringLiteral("Row_%1").arg(r), false, {}, 0});
    }
    int shown = shownBefore;
    for (const QString &cell : cells) {
        // A new row opens before a cell whenever the running count is a non-zero multiple of
        // seven. With 14 already shown, the first cell opens "Row_2" at once and leaves the
        // "Row_1" placeholder empty.
        if (shown > 0 && shown % GalleryColumns == 0) {
            ++r;
            rows.append({QStringLiteral("Row_%1").arg(r), true, {}, 0});
        }
        rows.last().cells.append(cell);
        ++shown;
    }
    // Padding fills the rest of the last row. With 10 shown, 10 % 7 = 3, so the padding cell spans
    // 4 columns. A full row gets none.
    if (closeLastRow && shown > 0 && shown % GalleryColumns != 0)
        rows.last().padColumns = GalleryColumns - shown % GalleryColumns;
    // A continued listing that adds nothing to the existing row and pads nothing leaves it alone.
    if (!rows.isEmpty() && !rows.first().isNew && rows.first().cells.isEmpty() && rows.first().padColumns == 0)
        rows.removeFirst();
    return rows;
}

GalleryRowsHtml GalleryRowsAsHtml(const QList<GalleryRow> &rows)
{
    GalleryRowsHtml out;
    for (const GalleryRow &row : rows) {
        QString cells;
        for (const QString &html : row.cells)
            cells += QLatin1String("<td class=\"AlbumPhoto\" style=\"padding: 2px 2px 2px 2px;\">") + html
                     + QLatin1String("</table></td>");
        if (row.padColumns > 0)
            cells += QStringLiteral("<td colspan=\"%1\"></td>").arg(row.padColumns);
        // A row that is not new yields only its cells and its id, for appending to the existing
        // row. It never becomes a new "<tr>".
        if (!row.isNew) {
            out.continuedRowId = row.id;
            out.continuedCells = cells;
            continue;
        }
        out.newRows += QLatin1String("<tr id=\"") + row.id + QLatin1String("\" class=\"MainTr\" valign=\"top\">")
                       + cells + QLatin1String("</tr>");
    }
    return out;
}

QList<QPair<QString, int>> GalleryRowSlices(const QList<GalleryRow> &rows, int rowsPerSlice)
{
    QList<QPair<QString, int>> slices;
    // Returns no slices when rowsPerSlice is below 1 or when any row continues an existing one.
    if (rowsPerSlice < 1 || std::any_of(rows.cbegin(), rows.cend(), [](const GalleryRow &row) { return !row.isNew; }))
        return slices;
    // Five rows with rowsPerSlice 2 give three slices, holding 2, 2 and 1 rows, each paired with
    // its row count.
    for (qsizetype first = 0; first < rows.size(); first += rowsPerSlice) {
        const QList<GalleryRow> slice = rows.mid(first, rowsPerSlice);
        slices.append({GalleryRowsAsHtml(slice).newRows, int(slice.size())});
    }
    return slices;
}

} // namespace Pages
