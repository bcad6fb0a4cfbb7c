#pragma once

#include "web/programpage.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWebEngineView;
class ViewerModel;
struct AppState;

// The album viewer's grid page, driven without waiting: each step hands the page its markup and
// goes on when the page answers (or has not answered within the page limit). The base page is
// written and loaded once per build of the grid, and may be loaded ahead of time; a copy of the
// grid is kept for Refresh and View as Thumbnails.
class ViewerGrid final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewerGrid)

public:
    using Log = std::function<void(const QString &procedure, const QString &text)>;

    ViewerGrid(ViewerModel &model, QWebEngineView *view, const AppState *state, Log log, QObject *parent);

    // Starts loading the base page when no load is under way or waiting to be used.
    void preload();
    // The base page, then the first set of rows, the Show Next row and the date row, and the
    // album's title for the printout; `done` says whether the rows reached the page.
    void build(const QString &printTitle, const QString &createdText, std::function<void(bool put)> done);
    // The sets after the last shown row, up to the model's set end, one page call each;
    // `progress` after each set with the photos it added, `stopNow` between sets. `done` once the
    // last set is on the page, a set failed or a stop came; the Show Next link then carries the new
    // last shown row.
    void addSets(std::function<void(int added)> progress, std::function<bool()> stopNow, std::function<void()> done);
    // Reloads the page as it is now (Refresh), or the kept copy of the grid (View as Thumbnails);
    // `done` once it loaded, failed or timed out. False when there is nothing to load.
    bool refresh(std::function<void()> done);
    bool reloadCopy(std::function<void()> done);
    bool hasCopy() const;
    // Writes the page as it is now over the kept copy.
    void saveCopy();

    ProgramPage *page() const;
    // No step runs after this: the window is closing, and its page may be going.
    void stop();

Q_SIGNALS:
    // The base page being loaded has finished loading, or failed.
    void basePageSettled();

private:
    enum class BasePage { Idle, Loading, Loaded, Failed };

    ProgramPage::Done answerWithin(std::function<void(std::optional<QVariant>)> then);
    void startBasePage();
    void useBasePage(std::function<void(bool loaded)> then);
    void takeBasePage(const std::function<void(bool loaded)> &then);
    void putFirstSet(const QString &printTitle, const QString &createdText, const std::function<void(bool)> &done);
    void addSet(int first, int end, int shownUpTo, const std::shared_ptr<std::function<void(int)>> &progress,
                const std::shared_ptr<std::function<bool()>> &stopNow,
                const std::shared_ptr<std::function<void()>> &done);
    void finishSets(int shownUpTo, const std::function<void()> &done);
    void loadFile(const QString &path, std::function<void()> done);
    QString thumbUrl(const QString &src) const;
    QString copyPath() const;

    ViewerModel &m_model;
    QPointer<QWebEngineView> m_view;
    const AppState *m_state = nullptr;
    Log m_log;
    BasePage m_basePage = BasePage::Idle;
    bool m_stopped = false;
    QMetaObject::Connection m_basePageDone;
};
