#include "gallerylisting.h"

#include "base/appstate.h"
#include "base/eventbudget.h"
#include "base/filehelpers.h"
#include "pages/gallerypage.h"
#include "store/albumstable.h"
#include "store/savedphotostable.h"
#include "web/pagewait.h"
#include "web/programpage.h"
#include "web/programview.h"

#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

namespace {
// A page that has not loaded or answered by then is taken as failed.
constexpr int kPageLimitMs = 30000;
// Show All puts cells on the page in batches that double from the first to the largest: the first
// rows show at once, and few calls keep the page's own work per call from adding up, while the
// meter still moves and Cancel is seen between them.
constexpr int kShowAllFirstBatch = 350;
constexpr int kShowAllLargestBatch = 1400;
// Show All's batches after the first go in as slices of this many rows, each parsed by the page
// when it comes near the view or the page is idle: all of them show at once, and no step of the
// page's takes long. The first batch ends a row, so the later ones start rows of their own.
constexpr int kDeferredSliceRows = 20;
static_assert(kShowAllFirstBatch % Pages::GalleryColumns == 0 && kShowAllLargestBatch % Pages::GalleryColumns == 0);
} // namespace

// A page call whose answer is waited for later: Show All builds the next batch while the page
// parses the one before.
struct PendingAnswer
{
    std::optional<bool> ok;
    std::function<void(const QVariant &)> then;
};

GalleryListing::GalleryListing(QWebEngineView *view, const AppState &state, OwnerNames ownerNames, QObject *parent)
    : QObject(parent), m_view(view), m_state(state), m_ownerNames(std::move(ownerNames))
{}

ProgramPage *GalleryListing::page() const
{
    return m_view ? ProgramPageOf(m_view) : nullptr;
}

bool GalleryListing::allOwners() const
{
    return m_owner.isEmpty() || m_owner == QLatin1String("All");
}

void GalleryListing::startOver(const QString &owner)
{
    m_owner = owner.isEmpty() ? QStringLiteral("All") : owner;
    m_continued = false;
    m_afterModified = 0;
    m_afterAlbumId.clear();
}

bool GalleryListing::callPage(const std::function<void(std::function<void(const QVariant &)>)> &call)
{
    const std::optional<QVariant> answer = WaitForPageAnswer(
        call, kPageLimitMs, m_inputDuringWaits ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return answer && answer->toBool();
}

bool GalleryListing::waitForAnswer(PendingAnswer &pending)
{
    if (pending.ok)
        return *pending.ok;
    const std::optional<QVariant> answer =
        WaitForPageAnswer([&pending](auto done) { pending.then = std::move(done); }, kPageLimitMs,
                          m_inputDuringWaits ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return answer && answer->toBool();
}

bool GalleryListing::loadPage(const QString &html)
{
    const QString path = m_state.DataFolder + QStringLiteral("HTMLText/a.html");
    const Result<void> loaded =
        WriteAndLoadPage(page(), path, html, kPageLimitMs,
                         m_inputDuringWaits ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (!loaded)
        qWarning("The gallery page did not show: %s", qUtf8Printable(loaded.error()));
    QFile::remove(path);
    return loaded.ok();
}

bool GalleryListing::prepareSkeleton(bool *clearTable)
{
    ProgramPage *target = page();
    if (!target)
        return false;
    *clearTable = m_skeletonShowing;
    if (m_skeletonShowing) {
        // The same skeleton, emptied by the first batch's call: cheaper than loading it anew.
        target->runJavaScript(QStringLiteral("window.scrollTo(0, 0)"), QWebEngineScript::ApplicationWorld);
        target->setStyle(QStringLiteral("ShowOlder"), QStringLiteral("display"), QStringLiteral("none"));
        return true;
    }
    m_skeletonShowing = loadPage(Pages::GallerySkeleton(m_state.DataFolder));
    return m_skeletonShowing;
}

QString GalleryListing::cellOf(const AlbumRow &row, QHash<QString, QString> *names) const
{
    auto name = names->constFind(row.AlbumOwner);
    if (name == names->constEnd())
        name = names->insert(row.AlbumOwner, m_ownerNames ? m_ownerNames(row.AlbumOwner) : QString());
    Pages::GalleryAlbum album;
    album.albumId = row.AlbumID;
    album.albumName = row.AlbumName;
    album.ownerName = *name;
    album.albumLink = row.AlbumLink;
    album.objectId = row.object_id;
    album.photoCount = qint64(row.AlbumPhoto_Count);
    album.savedCount = SavedPhotoCountOf(row.AlbumID);
    const QString cover = Pages::GalleryLocalCoverPath(m_state.OfflineFolder, row.AlbumID, row.AlbumCover);
    if (!cover.isEmpty() && FileExists(cover))
        album.localCover = cover;
    return Pages::GalleryCell(album, m_state.ResourcesFolder, m_state.endpoints.graph);
}

QList<Pages::GalleryRow> GalleryListing::batchRows(const QList<AlbumRow> &rows, bool older,
                                                   QHash<QString, QString> *names, EventBudget *events) const
{
    QStringList cells;
    cells.reserve(rows.size());
    for (const AlbumRow &row : rows) {
        cells << cellOf(row, names);
        // Thousands of cells take longer than a frame to build: the window paints meanwhile.
        if (events)
            events->step();
    }
    return Pages::GalleryRows(m_shown, cells, !older);
}

bool GalleryListing::putBatch(ProgramPage &target, const QList<Pages::GalleryRow> &rows, bool pipelined, bool deferred,
                              bool *clearTable, std::shared_ptr<PendingAnswer> *inFlight)
{
    const QString table = QStringLiteral("MainTableCont");
    const QList<QPair<QString, int>> slices =
        deferred && !*clearTable ? Pages::GalleryRowSlices(rows, kDeferredSliceRows) : QList<QPair<QString, int>>();
    const Pages::GalleryRowsHtml html = slices.isEmpty() ? Pages::GalleryRowsAsHtml(rows) : Pages::GalleryRowsHtml();
    const auto send = [&](bool clear, const ProgramPage::Done &done) {
        if (slices.isEmpty())
            target.appendTableHtml(table, html.continuedRowId, html.continuedCells, html.newRows, clear, done);
        else
            target.deferTableRows(table, slices, done);
    };
    if (pipelined && !*clearTable) {
        // The batch before must be in before this one goes on from its last row; this one is
        // parsed while the next is built.
        if (*inFlight && !waitForAnswer(**inFlight))
            return false;
        *inFlight = std::make_shared<PendingAnswer>();
        send(false, [answer = *inFlight](const QVariant &value) {
            answer->ok = value.toBool();
            if (auto then = std::exchange(answer->then, nullptr))
                then(value);
        });
        return true;
    }
    const auto append = [&] { return callPage([&](auto done) { send(*clearTable, done); }); };
    if (append())
        return true;
    // The view no longer shows the skeleton (say, after a reload that failed): load it anew.
    if (!*clearTable)
        return false;
    *clearTable = m_skeletonShowing = false;
    return prepareSkeleton(clearTable) && append();
}

GalleryListing::Outcome GalleryListing::listNext(const Progress &progress)
{
    const bool showAll = bool(progress);
    const AlbumsTable albums;
    m_storeFailure = {};
    int total = 0;
    if (showAll) {
        const Result<int> counted = albums.countPage({m_owner, m_continued, m_afterModified, m_afterAlbumId, -1});
        if (!counted) {
            m_storeFailure = counted.failure();
            return Outcome::Failed;
        }
        total = *counted;
    }

    // Batch by batch, each its own query: one more row than the batch tells whether older albums
    // remain, so the last row can be closed.
    QHash<QString, QString> names;
    EventBudget events(EventBudget::kFrameMs,
                       m_inputDuringWaits ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    std::shared_ptr<PendingAnswer> inFlight;
    bool clearTable = false;
    int step = showAll ? kShowAllFirstBatch : Pages::GalleryPageSize;
    int batch = step;
    if (showAll)
        batch += (Pages::GalleryColumns - (m_shown + batch) % Pages::GalleryColumns) % Pages::GalleryColumns;
    int put = 0;
    for (;;) {
        Result<QList<AlbumRow>> listed =
            albums.listPage({m_owner, m_continued, m_afterModified, m_afterAlbumId, batch + 1});
        if (!listed) {
            m_storeFailure = listed.failure();
            return Outcome::Failed;
        }
        QList<AlbumRow> rows = std::move(listed).value();
        const bool older = rows.size() > batch;
        if (older)
            rows.removeLast();
        // Each step of a large batch (the query, the cells, their rows, the call) may take most of
        // a frame: the window paints between them rather than after all of them.
        if (showAll)
            events.step();
        if (!m_continued) {
            m_shown = 0;
            m_olderRemain = false;
            if (rows.isEmpty()) {
                m_skeletonShowing = false;
                loadPage(QStringLiteral("<html><head></head><body style=\"border-width:0\">")
                         + Pages::GalleryBlankMessage(Pages::GalleryNothingToShow(allOwners()))
                         + QStringLiteral("</body></html>"));
                return Outcome::Empty;
            }
            if (!prepareSkeleton(&clearTable))
                return Outcome::Failed;
        }
        ProgramPage *target = page();
        if (!target)
            return Outcome::Failed;
        if (rows.isEmpty()) {
            m_olderRemain = false;
            break;
        }

        const QList<Pages::GalleryRow> html = batchRows(rows, older, &names, showAll ? &events : nullptr);
        if (showAll)
            events.step();
        if (!putBatch(*target, html, showAll, showAll && put > 0, &clearTable, &inFlight))
            return Outcome::Failed;
        clearTable = false;
        m_continued = true;
        m_afterModified = rows.constLast().Albummodified;
        m_afterAlbumId = rows.constLast().AlbumID;
        m_shown += int(rows.size());
        m_olderRemain = older;
        put += int(rows.size());
        // A stop leaves the older albums for Show Next.
        if (!showAll || !progress(put, qMax(total, put)) || !older)
            break;
        batch = step = qMin(step * 2, kShowAllLargestBatch);
    }
    if (inFlight && !waitForAnswer(*inFlight))
        return Outcome::Failed;
    ProgramPage *target = page();
    if (!target)
        return Outcome::Failed;
    target->setStyle(QStringLiteral("ShowOlder"), QStringLiteral("display"),
                     m_olderRemain ? QStringLiteral("block") : QStringLiteral("none"));
    target->setStyle(QString(), QStringLiteral("border-width"), QStringLiteral("0"));
    return Outcome::Listed;
}
