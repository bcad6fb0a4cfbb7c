/*
 * Sets up a web page for the program's generated pages and gives it typed wrappers for the script
 * helpers under window.kivra. The constructor turns scripts on, forbids script-opened windows,
 * lets local files reach remote addresses, and publishes the PageBridge on a web channel in the
 * application world. acceptNavigationRequest filters navigation; new windows and script dialogs
 * are refused. Every DOM wrapper goes through callHelper, which builds one script call per helper
 * and runs it in that same application world.
 */
#include "programpage.h"

#include "pagebridge.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace {
Q_LOGGING_CATEGORY(lcPage, "kivra.web.page")
}

ProgramPage::ProgramPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent), m_channel(new QWebChannel(this)), m_bridge(new PageBridge(this)),
      m_opener([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // The name the injected script looks up among the channel's objects.
    m_channel->registerObject(QStringLiteral("kivraBridge"), m_bridge);
    // The same world as the injected script, or the script finds no transport.
    setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
}

bool ProgramPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const QString scheme = url.scheme();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // Loads the program asks for itself: its generated files and the blank page.
    const bool ownLoad = type == NavigationTypeTyped || type == NavigationTypeReload;
    // Only a typed load or a reload, in the main frame, of a local file or about:blank goes
    // through. A link to another local file is refused.
    if (ownLoad && isMainFrame && (url.isLocalFile() || url == QUrl(QStringLiteral("about:blank"))))
        return true;
    // Only a clicked http(s) link in the main frame reaches the opener. Everything else is logged
    // and reported instead: a missing opener, a subframe, a script navigation, or another scheme.
    if (web && type == NavigationTypeLinkClicked && isMainFrame && m_opener) {
        m_opener(url);
    } else {
        qCInfo(lcPage) << "navigation refused:" << type << url.scheme();
        emit navigationRefused(url);
    }
    // Both branches refuse, so the view never leaves the current page here.
    return false;
}

QWebEnginePage *ProgramPage::createWindow(WebWindowType)
{
    // A null return means no window opens for target=_blank or window.open.
    return nullptr;
}

// Program pages never raise script dialogs; one that asks came from text that slipped through.
void ProgramPage::javaScriptAlert(const QUrl &, const QString &)
{
    qCWarning(lcPage) << "script alert refused";
}

bool ProgramPage::javaScriptConfirm(const QUrl &, const QString &)
{
    qCWarning(lcPage) << "script confirm refused";
    return false;
}

bool ProgramPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    qCWarning(lcPage) << "script prompt refused";
    return false;
}

void ProgramPage::callHelper(const char *name, const QJsonArray &arguments, const Done &done)
{
    // The arguments travel as one JSON array literal: data, never script text.
    const QString script =
        QStringLiteral("(function(a){return window.kivra?window.kivra.%1.apply(null,a):undefined;})(%2)")
            .arg(QLatin1String(name), QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
    // With an empty done, no result is sent back.
    if (done)
        runJavaScript(script, QWebEngineScript::ApplicationWorld, done);
    else
        runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

void ProgramPage::appendTableHtml(const QString &tableId, const QString &rowId, const QString &cellsHtml,
                                  const QString &rowsHtml, bool clear, const Done &done)
{
    // The array's order is the helper's argument order; the bool travels as JSON true or false.
    callHelper("appendTableHtml", {tableId, rowId, cellsHtml, rowsHtml, clear}, done);
}

void ProgramPage::deferTableRows(const QString &tableId, const QList<QPair<QString, int>> &slices, const Done &done)
{
    QJsonArray pieces;
    // Each slice becomes a pair [markup, rowCount]: ("<tr>…</tr>", 3) gives [["<tr>…</tr>",3]].
    for (const auto &[html, rows] : slices)
        pieces.append(QJsonArray{html, rows});
    callHelper("deferTableRows", {tableId, pieces}, done);
}

void ProgramPage::completeDeferredRows(const Done &done)
{
    // An empty array, so apply passes the helper no arguments.
    callHelper("completeDeferredRows", {}, done);
}

void ProgramPage::appendHtml(const QString &elementId, const QString &html, const Done &done)
{
    callHelper("appendHtml", {elementId, html}, done);
}

void ProgramPage::prependHtml(const QString &elementId, const QString &html, const Done &done)
{
    callHelper("prependHtml", {elementId, html}, done);
}

void ProgramPage::setInnerHtml(const QString &elementId, const QString &html, const Done &done)
{
    callHelper("setInnerHtml", {elementId, html}, done);
}

void ProgramPage::setValue(const QString &elementId, const QString &value, const Done &done)
{
    callHelper("setValue", {elementId, value}, done);
}

void ProgramPage::setStyle(const QString &elementId, const QString &property, const QString &value, const Done &done)
{
    callHelper("setStyle", {elementId, property, value}, done);
}

void ProgramPage::computedStyle(const QString &elementId, const QString &property, const Done &done)
{
    callHelper("computedStyle", {elementId, property}, done);
}

void ProgramPage::clearHidden1(const Done &done)
{
    callHelper("clearHidden1", {}, done);
}

void ProgramPage::setBusy(bool busy, const Done &done)
{
    callHelper("setBusy", {busy}, done);
}

void ProgramPage::insertRowsBefore(const QString &rowId, const QString &rowsHtml, const Done &done)
{
    callHelper("insertRowsBefore", {rowId, rowsHtml}, done);
}

void ProgramPage::checkedByPrefix(const QString &prefix, const Done &done)
{
    callHelper("checkedByPrefix", {prefix}, done);
}

void ProgramPage::setCheckedByPrefix(const QString &prefix, bool on, const Done &done)
{
    callHelper("setCheckedByPrefix", {prefix, on}, done);
}

void ProgramPage::innerHtml(const QString &elementId, const Done &done)
{
    callHelper("innerHtml", {elementId}, done);
}

void ProgramPage::documentHtml(const Done &done)
{
    // ReloadPageAsItStands saves the markup that comes back from this call.
    callHelper("documentHtml", {}, done);
}
