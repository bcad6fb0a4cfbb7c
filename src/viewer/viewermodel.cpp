/*
 * Holds the album viewer's state apart from its window. This covers the photo table read from the
 * service's XML, the photos the grid has taken, the preview's current photo, the ticks, the paging
 * counters and the owner's neighbour albums. The grid calls startGrid, then takeRows for each set,
 * and dropShownAfter to take back a set that did not reach the page. m_lastShownRow and
 * m_lastGridRow tie these calls together. Menu entries and the rows they name are worked out from
 * the ticks, the shown count and the grid mode.
 */
#include "viewer/viewermodel.h"

#include "client/fql.h"
#include "pages/viewerpage.h"
#include "store/albumstable.h"

namespace {
constexpr QLatin1StringView kBoxPrefix{"checkbox_"};
} // namespace

QStringList ViewerModel::setPhotoXml(const QString &xml, const QString &photoId)
{
    PhotoTableRead read = ReadPhotoTable(xml);
    m_photos = std::move(read.rows);
    // A new photo table invalidates the grid, so the shown list is emptied with it.
    m_shown.clear();
    m_current = CurrentPhotoIndex(m_photos, photoId);
    return read.skipped;
}

void ViewerModel::setAlbumXml(const QString &xml)
{
    // Cleared first, so an answer with no owner leaves found false and every field empty.
    m_album = {};
    const Fql::Answer answer = Fql::ReadAnswer(xml, u"album");
    // The elements may sit anywhere in the document: the first record that has them.
    for (const Fql::Record &record : answer.records) {
        if (const std::optional<QString> owner = record.field(u"owner")) {
            // The name and created date come from the same record as the owner, even when they are
            // empty.
            m_album = {true, *owner, record.text(u"name"), record.text(u"created")};
            return;
        }
    }
}

bool ViewerModel::setCurrentPhoto(int index)
{
    if (index < 0 || index >= m_photos.size())
        return false;
    m_current = index;
    return true;
}

int ViewerModel::nextPhoto()
{
    // Wraps: with 5 photos, 4 goes to 0. An empty table also gives 0.
    m_current = m_current + 1 >= m_photos.size() ? 0 : m_current + 1;
    return m_current;
}

bool ViewerModel::previousPhoto()
{
    // Stops at the first photo and returns false, so the caller knows nothing moved.
    if (m_current <= 0 || m_photos.isEmpty())
        return false;
    --m_current;
    return true;
}

void ViewerModel::setTicked(int index, bool ticked)
{
    if (index >= 0 && index < m_photos.size())
        m_photos[index].selected = ticked;
}

void ViewerModel::setTickedBoxes(const QStringList &boxIds, bool ticked)
{
    for (const QString &id : boxIds) {
        // An id such as "checkbox_3" ticks index 3. A non-numeric suffix fails toInt, and
        // setTicked skips out-of-range indexes.
        if (!id.startsWith(kBoxPrefix))
            continue;
        bool ok = false;
        const int index = id.mid(kBoxPrefix.size()).toInt(&ok);
        if (ok)
            setTicked(index, ticked);
    }
}

int ViewerModel::selectedCount() const
{
    return int(
        std::count_if(m_photos.cbegin(), m_photos.cend(), [](const PhotoTableRow &row) { return row.selected; }));
}

ViewerModel::FirstSet ViewerModel::startGrid()
{
    m_gridView = true;
    m_shown.clear();
    m_lastGridRow = Pages::ViewerLastGridRow(photoCount());
    // With sets of ten rows, a last grid row of 9 gives 10 rows, no more, and lastRow 9. A last
    // grid row of 10 gives more and lastRow 9.
    const bool more = m_lastGridRow >= Pages::ViewerRowsPerSet;
    const int lastRow = more ? Pages::ViewerRowsPerSet - 1 : m_lastGridRow;
    m_lastShownRow = lastRow;
    return {lastRow, more};
}

QString ViewerModel::takeRows(int firstRow, int lastRow, const std::function<QString(const PhotoTableRow &)> &thumbUrl)
{
    // end is one past the last photo of lastRow, capped at the table. With four columns, rows 2..3
    // cover photos 8..15.
    const int end = std::min(photoCount(), (lastRow + 1) * Pages::ViewerColumns);
    // cells is indexed by photo number, so it is sized to end, and the slots before firstRow stay
    // default.
    QList<Pages::ViewerCell> cells(std::max(end, 0));
    for (int i = std::max(firstRow, 0) * Pages::ViewerColumns; i < end; ++i) {
        const PhotoTableRow &row = m_photos.at(i);
        cells[i].thumbUrl = thumbUrl ? thumbUrl(row) : row.src;
        cells[i].ticked = row.selected;
        PhotoTableRow shown = row;
        // The shown copy is unticked to match the page's fresh boxes, while the table keeps its
        // tick.
        shown.selected = false;
        m_shown.append(shown);
    }
    return Pages::ViewerRowsHtml(cells, firstRow, lastRow);
}

void ViewerModel::dropShownAfter(qsizetype count)
{
    // A negative count, or one not below the shown size, changes nothing.
    if (count >= 0 && count < m_shown.size())
        m_shown.resize(count);
}

int ViewerModel::setEnd(int lastShownRow) const
{
    return Pages::ViewerSetEnd(lastShownRow, m_lastGridRow, m_showAll);
}

Result<void> ViewerModel::workOutNeighbours()
{
    // With no owner there are no neighbours to find: the result is success, and the previous and
    // next albums keep their values.
    if (m_album.ownerId.isEmpty())
        return {};
    const Result<QStringList> ids = AlbumsTable().ownerAlbumIds(m_album.ownerId);
    if (!ids)
        return ids.failure();
    const Pages::ViewerNeighbours around = Pages::ViewerNeighbourAlbums(*ids, m_albumId);
    m_previous = around.previous;
    m_next = around.next;
    return {};
}

QList<ViewerMenuEntry> ViewerModel::menuEntries(ViewerMenu menu) const
{
    const bool collage = menu == ViewerMenu::Collage;
    const QList<Pages::ViewerMenuItem> items =
        collage ? Pages::ViewerCollageItems(selectedCount(), m_gridView)
                : Pages::ViewerActionItems(selectedCount(), m_gridView, int(m_shown.size()), photoCount());
    // The items come in the menus' fixed order.
    static const QList<ViewerMenuAction> actionOrder = {ViewerMenuAction::Selected, ViewerMenuAction::ThisPage,
                                                        ViewerMenuAction::All};
    static const QList<ViewerMenuAction> collageOrder = {ViewerMenuAction::All, ViewerMenuAction::Selected,
                                                         ViewerMenuAction::Current};
    const QList<ViewerMenuAction> &order = collage ? collageOrder : actionOrder;
    QList<ViewerMenuEntry> entries;
    // Items and actions are paired by position; anything past the shorter list is dropped.
    for (qsizetype i = 0; i < items.size() && i < order.size(); ++i)
        entries.append({order.at(i), items.at(i).text, items.at(i).enabled});
    return entries;
}

QList<qsizetype> ViewerModel::rowsFor(ViewerMenuAction action) const
{
    QList<qsizetype> rows;
    switch (action) {
    case ViewerMenuAction::All:
        for (qsizetype i = 0; i < m_photos.size(); ++i)
            rows.append(i);
        break;
    case ViewerMenuAction::Selected:
        for (qsizetype i = 0; i < m_photos.size(); ++i)
            if (m_photos.at(i).selected)
                rows.append(i);
        break;
    case ViewerMenuAction::ThisPage:
        // The grid takes photos in table order from the first, so the first n table rows are the n
        // shown photos.
        for (qsizetype i = 0; i < std::min(m_shown.size(), m_photos.size()); ++i)
            rows.append(i);
        break;
    case ViewerMenuAction::Current:
        // Current names no rows of the table.
        break;
    }
    return rows;
}

Pages::ExportSet ViewerExportSet(ViewerMenuAction action)
{
    switch (action) {
    case ViewerMenuAction::All:
        return Pages::ExportSet::All;
    case ViewerMenuAction::Selected:
        return Pages::ExportSet::Selected;
    case ViewerMenuAction::ThisPage:
        return Pages::ExportSet::ThisPage;
    case ViewerMenuAction::Current:
        // Current, and any value outside the enum, falls through to None.
        break;
    }
    return Pages::ExportSet::None;
}
