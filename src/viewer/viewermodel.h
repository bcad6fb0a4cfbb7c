#pragma once

#include "base/result.h"
#include "client/phototable.h"
#include "pages/exportpage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The viewer's three action menus, and what an item of them asks for. The shown captions (" All
// «n»...", " Both...", ...) are made from these at the window's edge.
enum class ViewerMenu { Download, Share, Collage };
enum class ViewerMenuAction { Selected, ThisPage, All, Current };

struct ViewerMenuEntry
{
    ViewerMenuAction action = ViewerMenuAction::All;
    QString text;
    bool enabled = false;
};

// The album's details answer, as the title and the neighbour albums need it.
struct ViewerAlbumDetails
{
    bool found = false; // a record with an owner was in the answer
    QString ownerId;
    QString name;
    QString created; // Unix seconds as the service sent them
};

// The album viewer without its window: the photo table and the photos the grid shows, paging by
// sets of rows, the ticks, the current photo of the preview, the owner's previous and next album,
// and the action menus. The window shows it and the page holds the grid; neither keeps state of
// its own.
class ViewerModel final
{
public:
    // Fills the photo table; records without all their fields are left out and returned (for the
    // log). The current photo is the one of `photoId`, the first when none is.
    QStringList setPhotoXml(const QString &xml, const QString &photoId);
    void setAlbumXml(const QString &xml);
    void setAlbumId(const QString &id) { m_albumId = id; }
    QString albumId() const { return m_albumId; }
    const ViewerAlbumDetails &album() const { return m_album; }

    const QList<PhotoTableRow> &photos() const { return m_photos; }
    const QList<PhotoTableRow> &shown() const { return m_shown; }
    int photoCount() const { return int(m_photos.size()); }

    // The photo the preview shows: next wraps round to the first, previous stops at the first.
    int currentPhoto() const { return m_current; }
    bool setCurrentPhoto(int index);
    int nextPhoto();
    bool previousPhoto();

    void setTicked(int index, bool ticked);
    // The page's tick boxes by id ("checkbox_«n»"); ids of no photo are passed over.
    void setTickedBoxes(const QStringList &boxIds, bool ticked);
    int selectedCount() const;

    // Paging. The grid starts afresh with its first set of rows; each later set adds up to ten rows
    // (every remaining row in show-all mode) after the last shown row.
    struct FirstSet
    {
        int lastRow = -1;
        bool more = false; // rows remain after the first set
    };
    FirstSet startGrid();
    // The markup of rows `firstRow`..`lastRow`, adding their photos to the shown set (unticked:
    // the page's boxes start clear). `thumbUrl` gives the address a photo's thumbnail is read from.
    QString takeRows(int firstRow, int lastRow, const std::function<QString(const PhotoTableRow &)> &thumbUrl);
    // Takes back the photos shown after the first `count` (a set that did not reach the page).
    void dropShownAfter(qsizetype count);
    int lastGridRow() const { return m_lastGridRow; }
    int lastShownRow() const { return m_lastShownRow; }
    void setLastShownRow(int row) { m_lastShownRow = row; }
    bool rowsRemain() const { return m_lastShownRow < m_lastGridRow; }
    // The last row the sets after `lastShownRow` reach.
    int setEnd(int lastShownRow) const;
    bool showAll() const { return m_showAll; }
    void setShowAll(bool on) { m_showAll = on; }
    bool gridView() const { return m_gridView; }
    void setGridView(bool on) { m_gridView = on; }

    // The owner's previous and next album around this one, read from the catalogue; both empty
    // when the album is not the owner's (any more). The failure is the catalogue's.
    Result<void> workOutNeighbours();
    QString previousAlbum() const { return m_previous; }
    QString nextAlbum() const { return m_next; }

    // A menu's items for the current state, and the rows of the photo table an item names.
    QList<ViewerMenuEntry> menuEntries(ViewerMenu menu) const;
    QList<qsizetype> rowsFor(ViewerMenuAction action) const;

private:
    QString m_albumId;
    QList<PhotoTableRow> m_photos;
    QList<PhotoTableRow> m_shown;
    ViewerAlbumDetails m_album;
    int m_current = 0;
    int m_lastGridRow = -1;
    int m_lastShownRow = -1;
    bool m_showAll = false;
    bool m_gridView = false;
    QString m_previous;
    QString m_next;
};

// The export's set of photos for a menu item (Current has none: there is no single-photo view).
Pages::ExportSet ViewerExportSet(ViewerMenuAction action);
