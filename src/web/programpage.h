#pragma once

#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QWebEnginePage>

#include <functional>

class PageBridge;
class QWebChannel;

// The page every program page (gallery, viewer grid, preview) is shown in. Scripts run, remote
// pictures load into local files, no window opens. Only the program's own file:// pages (and
// about:blank) load; a link click or a script navigation never moves the view, and an http(s)
// address goes to the opener (the default browser unless a test sets another).
//
// The DOM helpers run in the program's isolated script world with JSON-encoded arguments, so no
// text is ever spliced into script. `done` (optional) gets the helper's result: true when it did
// its work, false when the element was missing; an invalid QVariant when the page had no helpers.
// Call them after loadFinished: earlier they run in the old document.
class ProgramPage final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgramPage)

public:
    using UrlOpener = std::function<void(const QUrl &)>;
    using Done = std::function<void(const QVariant &)>;

    // `profile` is the program's one profile (WebProfile::profile()); it must outlive the page.
    ProgramPage(QWebEngineProfile *profile, QObject *parent);

    PageBridge *bridge() const { return m_bridge; }
    void setUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }

    // Cells onto the end of row `rowId` (none when empty), then rows into table `tableId`'s body,
    // as markup in one call (Pages::GalleryRowsAsHtml's form); with `clear` the table's rows go first.
    void appendTableHtml(const QString &tableId, const QString &rowId, const QString &cellsHtml,
                         const QString &rowsHtml, bool clear, const Done &done = {});
    // Whole rows into table `tableId`'s body after those there, as slices of markup with their row
    // counts. Each slice shows as room of about its height at once and is parsed when it comes
    // near the view, when the page is idle, or when a helper here needs the document complete.
    void deferTableRows(const QString &tableId, const QList<QPair<QString, int>> &slices, const Done &done = {});
    // The deferred rows parsed now (before the page's own find, say).
    void completeDeferredRows(const Done &done);
    // Rows (markup) put just before the row `rowId`, or the row holding the cell `rowId`, in one call.
    void insertRowsBefore(const QString &rowId, const QString &rowsHtml, const Done &done = {});
    // Tick boxes whose id starts with `prefix`: a map {ticked: [ids], count: n}.
    void checkedByPrefix(const QString &prefix, const Done &done);
    // Ticks or unticks them all; `done` gets the list of their ids.
    void setCheckedByPrefix(const QString &prefix, bool on, const Done &done = {});
    // An element's inner HTML (null when missing); the whole document's markup.
    void innerHtml(const QString &elementId, const Done &done);
    void documentHtml(const Done &done);
    // Element by id; an empty id means the body. Prepend puts the markup before the first child.
    void appendHtml(const QString &elementId, const QString &html, const Done &done = {});
    void prependHtml(const QString &elementId, const QString &html, const Done &done = {});
    void setInnerHtml(const QString &elementId, const QString &html, const Done &done = {});
    void setValue(const QString &elementId, const QString &value, const Done &done = {});
    void setStyle(const QString &elementId, const QString &property, const QString &value, const Done &done = {});
    // The computed value (a string), or null when the element is missing.
    void computedStyle(const QString &elementId, const QString &property, const Done &done);
    void clearHidden1(const Done &done = {});
    // While busy, a click is dropped in the page (its default action cancelled, Hidden1 cleared).
    // The flag belongs to the document: a page loaded afterwards starts not busy.
    void setBusy(bool busy, const Done &done = {});

signals:
    // A navigation the page did not make (logged too); http(s) link clicks went to the opener.
    void navigationRefused(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;

private:
    void callHelper(const char *name, const QJsonArray &arguments, const Done &done);

    QWebChannel *m_channel = nullptr;
    PageBridge *m_bridge = nullptr;
    UrlOpener m_opener;
};
