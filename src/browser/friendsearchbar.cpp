/*
 * Runs a friend search: a box in the title strip and a drop-down grid of matching friends in the
 * window. The grid is filled from the database on focus and on each key release. Picking a row by
 * click or Enter copies its name into the box and emits searchRequested. The row's hidden id and
 * count are read through selectedId and selectedCount. Whether the session has an owner chosen
 * decides what the box shows when the list closes. m_lastChosenName remembers the last name
 * written from the grid.
 */
#include "friendsearchbar.h"

#include "base/browsingstate.h"
#include "base/errorreport.h"
#include "base/twips.h"
#include "browser/browsersession.h"
#include "store/connection.h"
#include "store/friendsearch.h"
#include "store/options.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {
const QString kPlaceholder = QStringLiteral("Search");
// The id and count columns stay hidden. They carry the selected friend's data for selectedId and
// selectedCount.
enum Column { NameColumn = 0, IdColumn = 1, CountColumn = 2, FillColumn = 3 };
} // namespace

FriendSearchBar::FriendSearchBar(BrowserSession &session, BrowsingState &browsing, ErrorReporter &reporter,
                                 QWidget *titleStrip, QWidget *window)
    : QObject(window), m_session(session), m_browsing(browsing), m_reporter(reporter),
      m_searchBar(new QFrame(titleStrip)), m_text(new QLineEdit(m_searchBar)), m_listFrame(new QFrame(window)),
      m_grid(new QTableWidget(m_listFrame))
{
    m_searchBar->setObjectName(QStringLiteral("fraSearchBar"));
    m_searchBar->resize(TwipsToPixels(4560), TwipsToPixels(375));
    m_searchBar->setStyleSheet(QStringLiteral("#fraSearchBar { background: white; border: 1px solid gray; }"));
    m_text->setObjectName(QStringLiteral("searchText"));
    m_text->setGeometry(TwipsToPixels(30), TwipsToPixels(45), TwipsToPixels(4380), TwipsToPixels(315));
    m_text->setFrame(false);
    m_text->setFont(QFont(QStringLiteral("Calibri"), 11));
    m_text->setContextMenuPolicy(Qt::NoContextMenu);
    m_text->setText(kPlaceholder);
    m_text->installEventFilter(this);

    m_listFrame->setObjectName(QStringLiteral("fraName"));
    m_listFrame->resize(TwipsToPixels(4575), TwipsToPixels(2010));
    m_listFrame->setStyleSheet(QStringLiteral("#fraName { background: white; border: 1px solid gray; }"));
    m_listFrame->hide();
    m_grid->setObjectName(QStringLiteral("vsgrdFeed"));
    m_grid->setGeometry(TwipsToPixels(15), TwipsToPixels(15), TwipsToPixels(4515), TwipsToPixels(1950));
    m_grid->setColumnCount(4);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("strFaceBookID"), QStringLiteral("Count"), QString()});
    m_grid->verticalHeader()->hide();
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setWordWrap(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setContextMenuPolicy(Qt::NoContextMenu);
    m_grid->setFont(QFont(QStringLiteral("Arial Unicode MS"), 9));
    QFont bold = m_grid->horizontalHeader()->font();
    bold.setBold(true);
    m_grid->horizontalHeader()->setFont(bold);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->setSortingEnabled(true);
    m_grid->setColumnWidth(NameColumn, TwipsToPixels(4900));
    m_grid->setColumnHidden(IdColumn, true);
    m_grid->setColumnHidden(CountColumn, true);
    m_grid->installEventFilter(this);

    // Moving the current row writes that row's name into the box. A click also closes the list and
    // starts a search.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) { rowChanged(row); });
    connect(m_grid, &QTableWidget::cellClicked, this, [this] { chooseFromGrid(); });
}

void FriendSearchBar::LoadFriendsNames(const QString &name)
{
    m_namesLoading = true;
    // If the tools options cannot be read, rows with a zero count are suppressed.
    const std::optional<ToolsOptions> options = clsToolsOptions(m_reporter).rsToolsOptionsDetails();
    const Result<QList<FriendSuggestion>> found =
        SearchFriends(AppDatabase(), name, options ? options->blnSupressZero : true);
    // A failed search is logged and leaves an empty grid.
    if (!found) {
        const Failure &error = found.failure();
        m_reporter.LogError({QStringLiteral("ctlFriendAlbum"), QStringLiteral("ctlFriendAlbum"),
                             QStringLiteral("LoadFriendsNames"), error.number, error.description, error.source});
    }
    const QList<FriendSuggestion> rows = found.valueOr({});
    // Sorting is off while the rows are filled, so rows cannot reorder between the setItem calls
    // for one row. The sort indicator of -1 keeps the search's own order when sorting is turned
    // back on.
    m_grid->setSortingEnabled(false);
    m_grid->clearContents();
    m_grid->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        m_grid->setItem(i, NameColumn, new QTableWidgetItem(rows[i].Name));
        m_grid->setItem(i, IdColumn, new QTableWidgetItem(rows[i].strFaceBookID));
        auto *count = new QTableWidgetItem;
        // Stored as a number so that the column sorts by value.
        count->setData(Qt::DisplayRole, rows[i].Count);
        m_grid->setItem(i, CountColumn, count);
    }
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_grid->setSortingEnabled(true);
    // The first row is selected for Enter to take; only the user's own moves write the box.
    if (!rows.isEmpty()) {
        const QSignalBlocker quiet(m_grid);
        m_grid->setCurrentCell(0, NameColumn);
    }
    m_namesLoading = false;
}

void FriendSearchBar::FraNameVisible(bool visible)
{
    m_listFrame->setVisible(visible);
    if (visible)
        m_listFrame->raise();
}

void FriendSearchBar::closeList()
{
    FraNameVisible(false);
    // With no owner chosen, the box shows the placeholder again. With an owner chosen and no
    // matches, it shows the last chosen name.
    if (!m_session.ownerChosen())
        m_text->setText(kPlaceholder);
    else if (m_grid->rowCount() == 0)
        m_text->setText(m_lastChosenName);
}

bool FriendSearchBar::hasSelectedRow() const
{
    return m_grid->currentRow() >= 0 && m_grid->currentRow() < m_grid->rowCount();
}

QString FriendSearchBar::selectedId() const
{
    const QTableWidgetItem *item = hasSelectedRow() ? m_grid->item(m_grid->currentRow(), IdColumn) : nullptr;
    return item ? item->text() : QString();
}

QString FriendSearchBar::selectedCount() const
{
    const QTableWidgetItem *item = hasSelectedRow() ? m_grid->item(m_grid->currentRow(), CountColumn) : nullptr;
    // "0" when nothing is selected, the same value the session uses for "no albums".
    return item ? item->text() : QStringLiteral("0");
}

void FriendSearchBar::clearSelection()
{
    // Signals are blocked so that clearing the selection does not write into the box through
    // rowChanged.
    const QSignalBlocker quiet(m_grid);
    m_grid->setCurrentCell(-1, -1);
    m_grid->clearSelection();
}

void FriendSearchBar::setBoxText(const QString &text)
{
    m_text->setText(text);
}

bool FriendSearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text) {
        switch (event->type()) {
        case QEvent::FocusIn:
            focusIn();
            break;
        case QEvent::FocusOut:
            focusOut();
            break;
        case QEvent::KeyRelease: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Auto-repeat releases are ignored, so a held key reloads the grid only once.
            if (!key->isAutoRepeat())
                keyReleased(key->key());
            break;
        }
        default:
            break;
        }
    } else if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseFromGrid();
            // Enter in the grid is used up here and does not reach the grid itself.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FriendSearchBar::focusIn()
{
    const QString text = m_text->text().trimmed();
    // The placeholder is cleared and the full list shown. Text that is blank after trimming, but
    // is not the placeholder, opens no list.
    if (text == kPlaceholder)
        m_text->clear();
    else if (text.isEmpty())
        return;
    FraNameVisible(true);
    LoadFriendsNames();
}

void FriendSearchBar::focusOut()
{
    if (m_text->text().trimmed().isEmpty())
        m_text->setText(kPlaceholder);
}

void FriendSearchBar::keyReleased(int key)
{
    // Escape closes the list and gives focus to m_escapeFocus, but only when it is set, visible
    // and enabled.
    if (key == Qt::Key_Escape) {
        FraNameVisible(false);
        closeList();
        if (m_escapeFocus && m_escapeFocus->isVisible() && m_escapeFocus->isEnabled())
            m_escapeFocus->setFocus();
        return;
    }
    const QString trimmed = m_text->text().trimmed();
    // With text in the box and an empty grid, matches are loaded first. If there are still none,
    // the key does nothing, Enter included.
    if (!trimmed.isEmpty() && m_grid->rowCount() == 0) {
        FraNameVisible(true);
        LoadFriendsNames(trimmed);
        if (m_grid->rowCount() == 0)
            return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter copies the selected row's name into the box, closes the list and starts a search.
        // Without a selected row, the typed text is kept.
        m_browsing.AlbumViewerReady = true;
        if (hasSelectedRow()) {
            m_lastChosenName = m_grid->item(m_grid->currentRow(), NameColumn)->text();
            m_text->setText(m_lastChosenName);
        }
        FraNameVisible(false);
        emit searchRequested();
        m_text->selectAll();
        return;
    }
    // Reloading may move the grid's current row, and rowChanged would then write a name into the
    // box. The typed text and the cursor position are saved here and put back afterwards.
    const QString typed = m_text->text();
    const int cursor = m_text->cursorPosition();
    FraNameVisible(true);
    if (!typed.trimmed().isEmpty()) {
        LoadFriendsNames(typed.trimmed());
        m_text->setText(typed);
        m_text->setCursorPosition(cursor);
    } else {
        LoadFriendsNames();
    }
}

void FriendSearchBar::rowChanged(int row)
{
    // Rows out of range, and rows without a name cell, such as during a reload, leave the box as
    // it is.
    if (row < 0 || row >= m_grid->rowCount() || !m_grid->item(row, NameColumn))
        return;
    m_lastChosenName = m_grid->item(row, NameColumn)->text();
    m_text->setText(m_lastChosenName);
}

void FriendSearchBar::chooseFromGrid()
{
    rowChanged(m_grid->currentRow());
    FraNameVisible(false);
    emit searchRequested();
    m_text->selectAll();
}
