#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include "base/result.h"
#include "pages/gallerypage.h"

#include <functional>
#include <memory>

class EventBudget;
class ProgramPage;
struct PendingAnswer;
struct AlbumRow;
class QWebEngineView;
struct AppState;

// The gallery page's listing: the album query, the page skeleton, the cells in rows of seven and
// where the next page starts. Drives the view's page and waits on it while painting; a new listing
// reuses a skeleton already showing (one script call clears it), so paging never reloads the page.
class GalleryListing final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GalleryListing)
public:
    enum class Outcome { Listed, Empty, Failed };
    // While Show All works: albums put on the page so far and in all; false from it stops the run.
    using Progress = std::function<bool(int done, int total)>;
    // The owner's display name for a cell.
    using OwnerNames = std::function<QString(const QString &ownerId)>;

    GalleryListing(QWebEngineView *view, const AppState &state, OwnerNames ownerNames, QObject *parent);

    // The next listing starts from the newest album of `owner` ("All" or empty: every owner).
    void startOver(const QString &owner);
    // Puts the next page on the page: fifty albums, or with `progress` every remaining album.
    // Empty: a new listing found nothing and the page shows the blank message.
    Outcome listNext(const Progress &progress = {});

    QString owner() const { return m_owner; }
    bool allOwners() const;
    // The next listNext() goes on after albums already shown.
    bool continues() const { return m_continued; }
    int shownCount() const { return m_shown; }
    // Older albums remain after the last one shown ("Show Next" applies).
    bool olderRemain() const { return m_olderRemain; }

    // Why the last listNext() failed when the catalogue could not be read (empty otherwise).
    const Failure &storeFailure() const { return m_storeFailure; }

    // Page waits: user input goes on during them (Show All's Cancel) or waits until their end.
    void setInputDuringWaits(bool allowed) { m_inputDuringWaits = allowed; }

private:
    bool loadPage(const QString &html);
    bool callPage(const std::function<void(std::function<void(const QVariant &)>)> &call);
    // Waits for the answer of a call already made.
    bool waitForAnswer(PendingAnswer &pending);
    // Loads the skeleton unless it shows; `clearTable`: the first batch must empty its table.
    bool prepareSkeleton(bool *clearTable);
    ProgramPage *page() const;
    QString cellOf(const AlbumRow &row, QHash<QString, QString> *names) const;
    // A batch's cells as rows going on from the cells shown; with `events`, the window paints
    // between the cells of a long batch.
    QList<Pages::GalleryRow> batchRows(const QList<AlbumRow> &rows, bool older, QHash<QString, QString> *names,
                                       EventBudget *events) const;
    // Puts a batch's rows in the page. `pipelined` (Show All): the call's answer is waited for only
    // before the next batch goes in (`inFlight`). `deferred`: rows of their own go in as slices the
    // page parses later. A failed call on a new listing loads the skeleton anew and tries once more.
    bool putBatch(ProgramPage &target, const QList<Pages::GalleryRow> &rows, bool pipelined, bool deferred,
                  bool *clearTable, std::shared_ptr<PendingAnswer> *inFlight);

    QPointer<QWebEngineView> m_view;
    const AppState &m_state;
    OwnerNames m_ownerNames;
    QString m_owner = QStringLiteral("All");
    bool m_continued = false;
    double m_afterModified = 0;
    QString m_afterAlbumId;
    int m_shown = 0;
    bool m_olderRemain = false;
    bool m_skeletonShowing = false;
    bool m_inputDuringWaits = false;
    Failure m_storeFailure;
};
