#pragma once

#include "pages/exportpage.h"
#include "viewer/exportrun.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class DesktopOpener;
class ErrorReporter;
class InternetPrompt;
class QProgressDialog;
struct AppState;
struct PublishingState;

// What the album viewer lends an export: its busy mark and controls, and its progress frame with
// Cancel. Without one, ShareExport shows a progress window of its own.
class ExportViewerSide
{
public:
    virtual ~ExportViewerSide() = default;
    virtual void setControlsEnabled(bool enabled) = 0;
    virtual void showProgress(const QString &title, int maximum) = 0;
    virtual void setProgress(int value, const QString &fileName) = 0;
    // True once if the user asked to stop since the last call.
    virtual bool takeStopRequest() = 0;
    virtual void hideProgress() = 0;
};

// The album viewer's "Create HTML Page": one object per viewer window (it keeps the viewer's header
// alignment between exports). exportAlbum() runs a whole share-menu click: the share dialog, the
// designer through its Options, the files, "Done!" and opening each written page.
class ShareExport final : public ExportRunWindows
{
public:
    // `internetPrompt` is shown when an export starts offline (none: the export just goes on).
    ShareExport(const AppState &state, PublishingState &publishing, ErrorReporter *reporter,
                InternetPrompt *internetPrompt, QWidget *viewer, ExportViewerSide *viewerSide = nullptr);
    ~ShareExport() override;

    // `set` as Pages::ExportSetFromMenuItem gives it for the clicked item; `online` the
    // connectivity flag. Returns the number of files written.
    int exportAlbum(const ExportAlbum &album, Pages::ExportSet set, bool online);

    // The viewer's HeaderFooter: the designer over the export under way's settings. Nothing while
    // a designer is open.
    void HeaderFooter(Pages::ExportHeaderFooter &settings);

    // Opens written pages with the desktop's program for them (the run's opener when not set); a
    // page that does not open is reported with its file and folder.
    void setOpener(DesktopOpener *opener) { m_opener = opener; }
    QString headerAlign() const { return m_headerAlign; }

    // ExportRunWindows
    void showNoInternetPrompt() override;
    std::optional<ShareChoice> askShare(Pages::ExportHeaderFooter &settings) override;
    void setControlsEnabled(bool enabled) override;
    void showProgress(const QString &title, int maximum) override;
    void setProgress(int value, const QString &fileName) override;
    bool takeStopRequest() override;
    void hideProgress() override;
    void showDone() override;
    void showWriteFailure(const QString &message) override;

private:
    const AppState &m_state;
    PublishingState &m_publishing;
    ErrorReporter *m_reporter = nullptr;
    InternetPrompt *m_internetPrompt = nullptr;
    QPointer<QWidget> m_viewer;
    ExportViewerSide *m_viewerSide = nullptr;
    DesktopOpener *m_opener = nullptr;
    QString m_headerAlign = QStringLiteral("Center");
    std::unique_ptr<QProgressDialog> m_progress; // only without a viewer side
    bool m_stop = false;
};
