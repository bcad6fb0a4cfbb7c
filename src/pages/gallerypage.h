#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The album gallery page as pure functions: the skeleton the view loads, one album cell, the
// grouping of cells into rows of seven, and the blank-page message. Service text is escaped here
// for where it lands (see escape.h); callers pass values as stored.
namespace Pages {

inline constexpr int GalleryColumns = 7;
inline constexpr int GalleryPageSize = 50;

// The page skeleton: the hidden command input, the empty table "MainTableCont" and the hidden
// "ShowOlder" link. `dataFolder` is the local folder whose "Resources/DizeZora.css" styles the page.
// The caller writes it to a file (one line, CR LF after it) and loads that file.
QString GallerySkeleton(const QString &dataFolder);

// The centred message put in the body of a page with nothing to show.
QString GalleryBlankMessage(const QString &message);
// "No Albums found" for everybody's albums, the privacy text for one owner's.
QString GalleryNothingToShow(bool allOwners);

struct GalleryAlbum
{
    QString albumId;
    QString albumName;
    QString ownerName; // the owner's display name, not the id
    QString albumLink;
    QString objectId;
    qint64 photoCount = 0;
    QString localCover; // full path of an existing local cover copy; empty: the Graph picture
    int savedCount = 0; // photos saved by downloads: > 0 shows "n of m saved" under the caption
};

// One cell's inner HTML. Without a local cover the picture is the Graph address
// `graphBase`/«object_id»/picture?type=small with no token: the page's token interceptor adds it
// to the request, so the page text never holds it. `resourcesFolder` holds "Actions.bmp".
QString GalleryCell(const GalleryAlbum &album, const QString &resourcesFolder, const QString &graphBase);

// The text after the last "/" of a cover address, or all of it without one.
QString GalleryCoverFileName(const QString &albumCover);
// Where a local cover copy of the album would be: offlineFolder/«albumId»/«cover file name».
// Empty when the id or the file name could leave the folder or name nothing ("", ".", "..", "/").
QString GalleryLocalCoverPath(const QString &offlineFolder, const QString &albumId, const QString &albumCover);

// Cells grouped into the table's rows: a row is new ("Row_0" for a new listing, a further
// "Row_«r»" every seven cells) or the existing last row a continued listing goes on filling.
struct GalleryRow
{
    QString id;
    bool isNew = false;
    QStringList cells;  // inner HTML of each album cell, in order
    int padColumns = 0; // > 0: one empty cell spanning that many columns closes the row
};

// `shownBefore` cells are on the page already; `cells` follow them. With `closeLastRow` (no older
// albums remain) a last row of fewer than seven cells gets the padding cell.
QList<GalleryRow> GalleryRows(int shownBefore, const QStringList &cells, bool closeLastRow);

// The rows as markup for the page bridge's appendTableHtml(): one parse in the page for a whole
// batch. Rows get class "MainTr" and vertical alignment "top", cells class "AlbumPhoto" and padding
// "2px 2px 2px 2px". A cell's inner table, left open by the cell template, is closed here, as the
// page closes it when a cell's inner HTML is set on its own.
struct GalleryRowsHtml
{
    QString continuedRowId; // the existing row `continuedCells` go on filling; empty: none
    QString continuedCells;
    QString newRows;
};
GalleryRowsHtml GalleryRowsAsHtml(const QList<GalleryRow> &rows);
// New rows as markup in slices of up to `rowsPerSlice` rows, each with its row count, for the page
// bridge's deferTableRows(). Rows that continue an existing row have no place there: empty then.
QList<QPair<QString, int>> GalleryRowSlices(const QList<GalleryRow> &rows, int rowsPerSlice);

} // namespace Pages
