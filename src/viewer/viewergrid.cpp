/*
 * Drives the album viewer's grid in a web page without blocking. A base page is written to a file
 * in the data folder and loaded; rows of thumbnails are then appended, and later inserted set by
 * set. Each step goes on only from the page's answer or from a timeout at the page limit. The
 * callbacks share m_basePage (Idle, Loading, Loaded, Failed) and m_stopped, and each checks these
 * so that nothing runs after stop(). After each change, the grid's markup is saved back over the
 * same file so that Refresh and View as Thumbnails can reload it. addSets does nothing until build
 * has set a last shown row.
 */
#include "viewer/viewergrid.h"

#include "base/appstate.h"
#include "base/filehelpers.h"
#include "base/result.h"
#include "pages/gallerypage.h"
#include "pages/viewerpage.h"
#include "viewer/viewermodel.h"
#include "web/programpage.h"
#include "web/programview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <memory>
#include <optional>

namespace {

// A page that has not loaded or answered by then is taken as failed, so that a stuck renderer
// cannot hold the viewer busy for ever.
constexpr int kPageLimitMs = 30000;

// Truncate makes a shorter page leave no tail of the old file. On success the result is empty; on
// failure it carries Qt's error string.
Result<void> WriteText(const QString &path, const QString &html)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Failure{file.errorString()};
    file.write(html.toLocal8Bit() + "\r\n");
    return {};
}

} // namespace

ViewerGrid::ViewerGrid(ViewerModel &model, QWebEngineView *view, const AppState *state, Log log, QObject *parent)
    : QObject(parent), m_model(model), m_view(view), m_state(state), m_log(std::move(log))
{}

// A page callback that runs `then` once: with the answer, or with nothing when none came within
// the page limit; never once the grid stopped or went.
ProgramPage::Done ViewerGrid::answerWithin(std::function<void(std::optional<QVariant>)> then)
{
    // The slot is shared, so the timeout and the page callback see one function; whichever fires
    // first empties it.
    auto pending = std::make_shared<std::function<void(std::optional<QVariant>)>>(std::move(then));
    auto once = [pending, guard = QPointer<ViewerGrid>(this)](const std::optional<QVariant> &answer) {
        if (!*pending || !guard || guard->m_stopped)
            return;
        // The slot is cleared before the call, so a late second arrival finds it empty even if the
        // step starts new page calls.
        const auto step = std::exchange(*pending, {});
        step(answer);
    };
    // With this grid as the timer's context, the timeout is dropped if the grid is destroyed
    // first.
    QTimer::singleShot(kPageLimitMs, this, [once] { once(std::nullopt); });
    // Any page answer counts as arrived, even an invalid QVariant; only the timeout yields
    // nullopt.
    return [once](const QVariant &answer) { once(answer); };
}

void ViewerGrid::stop()
{
    // Only the flag is set: pending timers and connections still fire, but every callback returns
    // early.
    m_stopped = true;
}

ProgramPage *ViewerGrid::page() const
{
    return m_view ? ProgramPageOf(m_view) : nullptr;
}

QString ViewerGrid::copyPath() const
{
    // DataFolder is joined with no separator added.
    return m_state ? m_state->DataFolder + QStringLiteral("HTMLText/album.html") : QString();
}

void ViewerGrid::preload()
{
    // A load under way, a loaded page waiting to be used, or a failed one is left alone here; only
    // useBasePage retries a failure.
    if (m_basePage == BasePage::Idle)
        startBasePage();
}

void ViewerGrid::startBasePage()
{
    ProgramPage *target = page();
    // With no view or no state the result is Failed at once, so useBasePage answers false without
    // waiting.
    if (!target || !m_state) {
        m_basePage = BasePage::Failed;
        return;
    }
    const QString path = copyPath();
    // The old copy goes first, so hasCopy stays false while the base page is the only file there.
    QFile::remove(path);
    // A failed mkpath gives a Failure with no text.
    const Result<void> written = QDir().mkpath(QFileInfo(path).path())
                                     ? WriteText(path, Pages::ViewerBasePage(m_state->DataFolder))
                                     : Result<void>(Failure{});
    if (!written) {
        m_log(QStringLiteral("LoadBasePage"),
              QStringLiteral("The grid page could not be written to %1: %2").arg(path, written.error()));
        m_basePage = BasePage::Failed;
        return;
    }
    m_basePage = BasePage::Loading;
    // The connection is kept so that useBasePage's timeout can cut it. It disconnects itself on
    // the first load end, and the file is removed once loaded; saveCopy writes it again later.
    m_basePageDone = connect(target, &QWebEnginePage::loadFinished, this, [this, path](bool ok) {
        disconnect(m_basePageDone);
        QFile::remove(path);
        // If the timeout already marked the page Failed, or the grid stopped, a late load result
        // is ignored.
        if (m_basePage != BasePage::Loading || m_stopped)
            return;
        m_basePage = ok ? BasePage::Loaded : BasePage::Failed;
        emit basePageSettled();
    });
    target->load(QUrl::fromLocalFile(path));
}

void ViewerGrid::useBasePage(std::function<void(bool loaded)> then)
{
    if (m_basePage == BasePage::Idle || m_basePage == BasePage::Failed)
        startBasePage();
    // Startup may already have failed, or a preloaded page may be Loaded: in either case the
    // answer comes at once.
    if (m_basePage != BasePage::Loading) {
        takeBasePage(then);
        return;
    }
    // Whichever comes first, the load's end or the page limit; the other finds nothing to do.
    auto pending = std::make_shared<std::function<void(bool)>>(std::move(then));
    auto settle = [this, pending] {
        if (!*pending || m_stopped)
            return;
        const auto step = std::exchange(*pending, {});
        // If the page is still Loading, the timeout came first: the page is marked Failed and
        // disconnected, so a late loadFinished changes nothing.
        if (m_basePage == BasePage::Loading) {
            disconnect(m_basePageDone);
            m_basePage = BasePage::Failed;
        }
        takeBasePage(step);
    };
    // SingleShotConnection removes itself after the first emission; if the timer settles first,
    // the leftover connection finds the slot empty.
    connect(this, &ViewerGrid::basePageSettled, this, settle, Qt::SingleShotConnection);
    QTimer::singleShot(kPageLimitMs, this, settle);
}

void ViewerGrid::takeBasePage(const std::function<void(bool loaded)> &then)
{
    // Each build of the grid uses a base page once; the next one loads it anew.
    const bool loaded = m_basePage == BasePage::Loaded;
    // Reset to Idle, so the next build or preload writes and loads the base page afresh.
    m_basePage = BasePage::Idle;
    if (!loaded)
        m_log(QStringLiteral("LoadBasePage"), QStringLiteral("The grid page did not load."));
    else if (ProgramPage *target = page())
        target->setStyle(QString(), QStringLiteral("border"), QStringLiteral("1px solid #FFFFFF"));
    then(loaded);
}

QString ViewerGrid::thumbUrl(const QString &src) const
{
    const QString offline = m_state ? m_state->OfflineFolder : QString();
    const QString copy =
        offline.isEmpty() ? QString() : Pages::GalleryLocalCoverPath(offline, m_model.albumId(), JustFileName(src));
    // The local copy is used only when an offline folder is set and the file exists. Otherwise the
    // photo's own src is returned unchanged.
    return !copy.isEmpty() && FileExists(copy) ? QUrl::fromLocalFile(copy).toString(QUrl::FullyEncoded) : src;
}

void ViewerGrid::build(const QString &printTitle, const QString &createdText, std::function<void(bool put)> done)
{
    useBasePage([this, printTitle, createdText, done = std::move(done)](bool loaded) {
        if (!loaded) {
            done(false);
            return;
        }
        // Rows are put only into a loaded base page; a failed one ends the build with false.
        putFirstSet(printTitle, createdText, done);
    });
}

void ViewerGrid::putFirstSet(const QString &printTitle, const QString &createdText,
                             const std::function<void(bool)> &done)
{
    // startGrid empties the shown list and resets paging before the first rows are taken.
    const ViewerModel::FirstSet first = m_model.startGrid();
    QString html = m_model.takeRows(0, first.lastRow, [this](const PhotoTableRow &row) { return thumbUrl(row.src); });
    // The Show Next row is added only when rows remain, and it carries the last row shown.
    if (first.more)
        html += Pages::ViewerShowNextRow(first.lastRow);
    html += Pages::ViewerDateRow(createdText);
    ProgramPage *target = page();
    if (!target) {
        done(false);
        return;
    }
    // The print title is prepended only after the rows arrived. saveCopy runs even on failure, so
    // the copy matches what the page holds.
    target->appendTableHtml(QStringLiteral("MainTableCont"), QString(), QString(), html, true,
                            answerWithin([this, printTitle, done](const std::optional<QVariant> &answer) {
                                // Only the page limit counts as not put; any answer, empty or not,
                                // counts as put.
                                const bool put = answer.has_value();
                                ProgramPage *target = page();
                                if (put && target)
                                    target->prependHtml(QString(), Pages::ViewerPrintTitle(printTitle));
                                if (!put)
                                    m_log(QStringLiteral("LoadThumbnails"),
                                          QStringLiteral("The first set of rows did not reach the page."));
                                saveCopy();
                                done(put);
                            }));
}

void ViewerGrid::addSets(std::function<void(int added)> progress, std::function<bool()> stopNow,
                         std::function<void()> done)
{
    const int lastShown = m_model.lastShownRow();
    // If no grid was built (-1) or every row is already shown, done runs at once without touching
    // the page.
    if (lastShown < 0 || lastShown >= m_model.lastGridRow()) {
        done();
        return;
    }
    // The callbacks go into shared pointers, so each recursive set and each lambda share one copy.
    addSet(lastShown + 1, m_model.setEnd(lastShown), lastShown,
           std::make_shared<std::function<void(int)>>(std::move(progress)),
           std::make_shared<std::function<bool()>>(std::move(stopNow)),
           std::make_shared<std::function<void()>>(std::move(done)));
}

// One set of rows before the Show Next row (the date row when there is none); the next set once
// the page has it, so window events run between sets.
void ViewerGrid::addSet(int first, int end, int shownUpTo, const std::shared_ptr<std::function<void(int)>> &progress,
                        const std::shared_ptr<std::function<bool()>> &stopNow,
                        const std::shared_ptr<std::function<void()>> &done)
{
    ProgramPage *target = page();
    // first > end means the set end was reached; shownUpTo holds the last row that reached the
    // page.
    if (first > end || !target) {
        finishSets(shownUpTo, *done);
        return;
    }
    // With sets of ten rows, first 10 and end 30 give last 19; with end 14 they give last 14.
    const int last = std::min(end, first + Pages::ViewerRowsPerSet - 1);
    // The shown count before takeRows lets a failed set be taken back out of the shown list.
    const qsizetype before = m_model.shown().size();
    const QString html = m_model.takeRows(first, last, [this](const PhotoTableRow &row) { return thumbUrl(row.src); });
    // Rolling back and finishing with the earlier shownUpTo keeps the Show Next link at the last
    // row actually on the page.
    auto failed = [this, before, shownUpTo, done] {
        m_model.dropShownAfter(before);
        m_log(QStringLiteral("LoadThumbnailSet"), QStringLiteral("A set of rows did not reach the page."));
        finishSets(shownUpTo, *done);
    };
    // progress gets the photos this set added. stopNow is asked only after a set is on the page,
    // and a stop keeps that set.
    auto added = [this, last, end, before, progress, stopNow, done] {
        if (*progress)
            (*progress)(int(m_model.shown().size() - before));
        if (*stopNow && (*stopNow)())
            finishSets(last, *done);
        else
            addSet(last + 1, end, last, progress, stopNow, done);
    };
    // The page must answer true. When the Show Next row is missing or refuses, the same rows are
    // tried before the date row DateTime_1; only a second refusal fails the set.
    target->insertRowsBefore(
        QStringLiteral("ShowNext"), html, answerWithin([this, html, failed, added](const std::optional<QVariant> &put) {
            if (put && put->toBool()) {
                added();
                return;
            }
            ProgramPage *target = page();
            if (!target) {
                failed();
                return;
            }
            target->insertRowsBefore(QStringLiteral("DateTime_1"), html,
                                     answerWithin([failed, added](const std::optional<QVariant> &put) {
                                         if (put && put->toBool())
                                             added();
                                         else
                                             failed();
                                     }));
        }));
}

void ViewerGrid::finishSets(int shownUpTo, const std::function<void()> &done)
{
    m_model.setLastShownRow(shownUpTo);
    if (ProgramPage *target = page())
        target->setInnerHtml(QStringLiteral("ShowNext"),
                             m_model.rowsRemain() ? Pages::ViewerShowNextLink(shownUpTo) : QString());
    saveCopy();
    done();
}

void ViewerGrid::saveCopy()
{
    ProgramPage *target = page();
    if (!target || !m_state)
        return;
    // The write is asynchronous and has no page limit or stop check. The path is captured by
    // value, so the write never touches the grid.
    target->documentHtml([path = copyPath()](const QVariant &html) {
        // An invalid or null answer leaves the existing copy as it was.
        if (!html.isValid() || html.isNull())
            return;
        if (const Result<void> written = WriteText(path, html.toString()); !written)
            qWarning("The grid page copy could not be written to %s: %s", qUtf8Printable(path),
                     qUtf8Printable(written.error()));
    });
}

bool ViewerGrid::hasCopy() const
{
    const QString path = copyPath();
    return !path.isEmpty() && FileExists(path);
}

void ViewerGrid::loadFile(const QString &path, std::function<void()> done)
{
    ProgramPage *target = page();
    auto pending = std::make_shared<std::function<void()>>(std::move(done));
    // done runs once, at the load's end or at the page limit; loadFinished fires whether or not
    // the load succeeded.
    auto settle = [this, pending] {
        if (*pending && !m_stopped)
            std::exchange(*pending, {})();
    };
    connect(target, &QWebEnginePage::loadFinished, this, settle, Qt::SingleShotConnection);
    QTimer::singleShot(kPageLimitMs, this, settle);
    target->load(QUrl::fromLocalFile(path));
}

bool ViewerGrid::refresh(std::function<void()> done)
{
    ProgramPage *target = page();
    if (!target || !m_state)
        return false;
    // The current document, including the rows added since, is written to RefreshAlbum.html in the
    // resources folder and loaded from there.
    target->documentHtml(answerWithin([this, done = std::move(done)](const std::optional<QVariant> &html) {
        const QString text = html ? html->toString() : QString();
        // Errors here are passed over: the page stays as it was.
        const QString path = m_state->ResourcesFolder + QStringLiteral("RefreshAlbum.html");
        // An empty answer, including the timeout, a page already gone, or a failed write ends with
        // done and no load.
        if (text.isEmpty() || !page() || !WriteText(path, text)) {
            done();
            return;
        }
        loadFile(path, done);
    }));
    return true;
}

bool ViewerGrid::reloadCopy(std::function<void()> done)
{
    if (!page() || !hasCopy())
        return false;
    loadFile(copyPath(), [this, done = std::move(done)] {
        // The white border set on a fresh base page is set again on the reloaded copy.
        if (ProgramPage *target = page())
            target->setStyle(QString(), QStringLiteral("border"), QStringLiteral("1px solid #FFFFFF"));
        done();
    });
    return true;
}
