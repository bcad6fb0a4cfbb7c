#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The album viewer's grid page as pure functions: the base page, the tick and picture cells of a
// photo, the rows of a set, the "Show Next" link and the date row, and the texts and choices of the
// window around it. Service text is escaped here for where it lands (escape.h).
namespace Pages {

inline constexpr int ViewerColumns = 7;
inline constexpr int ViewerRowsPerSet = 10;

// The base page: its lines joined by CR LF. `dataFolder` holds "Resources/DizeZora.css".
QString ViewerBasePage(const QString &dataFolder);

// The tick cell's content, ticked or not, and the picture cell's. `thumbUrl` is an address or a
// file:// address of an offline copy, as it goes into src.
QString ViewerTickCell(int index, bool ticked);
QString ViewerPictureCell(int index, const QString &thumbUrl);
// The "Show Next" link carrying the last shown row.
QString ViewerShowNextLink(int lastShownRow);

// What the grid needs of one photo.
struct ViewerCell
{
    QString thumbUrl;
    bool ticked = false;
};

// Rows `firstRow` to `lastRow` (inclusive) of an album of `cells.size()` photos as markup: fourteen
// cells a row, a tick cell (class AlbumCheck) and a picture cell (class AlbumPhoto) for each
// column; past the last photo both hold "&nbsp;".
QString ViewerRowsHtml(const QList<ViewerCell> &cells, int firstRow, int lastRow);
// The row of id "ShowNext" holding the link (lastShownRow >= 0) or nothing.
QString ViewerShowNextRow(int lastShownRow);
// The row of id "DateTime_1": "<br/>Added on " and the formatted creation time.
QString ViewerDateRow(const QString &formattedCreated);
// The album's title for the printout, put first in the grid page's body: the style sheet shows it
// in print only, above the grid on the first page.
QString ViewerPrintTitle(const QString &albumTitle);

// Index of the last row of an album of `photoCount` photos (-1 for none).
int ViewerLastGridRow(int photoCount);
// The last row the set after `lastShownRow` reaches: ten rows more, or every row in show-all mode.
int ViewerSetEnd(int lastShownRow, int lastGridRow, bool showAll);

// "Showing Photos: «shown» of «total»"
QString ViewerPhotoCountText(int shown, int total);
// The grid's title label and window caption: "Photos - («count»)".
QString ViewerGridTitle(int count);
// The album title: "«owner»'s Photos - «album»", or "Photos - «album»" for a blank owner name.
QString ViewerAlbumTitle(const QString &ownerName, const QString &albumName);
// The exported page's default header line 1: "«owner»'s Photos - «album»" always.
QString ViewerExportTitle(const QString &ownerName, const QString &albumName);

// A grid page command read from Hidden1.
struct ViewerCommand
{
    enum class Kind { None, Next, Check, Photo, Invalid };
    Kind kind = Kind::None;
    int argument = -1;
};
// "next«row»", "chec«index»", "albu«index»"; an argument that is not a whole number is Invalid.
ViewerCommand ParseViewerCommand(const QString &value);

// One item of an action menu.
struct ViewerMenuItem
{
    QString text;
    bool enabled = false;
};
// The download and create-page menu (ctDropMenu1).
QList<ViewerMenuItem> ViewerActionItems(int selectedCount, bool gridView, int shownCount, int photoCount);
// The collage menu (ctDropMenu2).
QList<ViewerMenuItem> ViewerCollageItems(int selectedCount, bool gridView);

// The owner's previous and next album around `albumId` in `ownerAlbums` (newest first).
struct ViewerNeighbours
{
    bool found = false;
    QString previous; // empty: none
    QString next;
};
ViewerNeighbours ViewerNeighbourAlbums(const QStringList &ownerAlbums, const QString &albumId);

} // namespace Pages
