/*
 * Supplies the windows that an ExportRun needs for the album viewer's share command. exportAlbum
 * builds an ExportRun with this object as its windows and a callback that opens each written page,
 * then runs it with the viewer's header alignment. Progress calls go to the viewer's
 * ExportViewerSide when one was given. Otherwise they go to a QProgressDialog owned here, whose
 * Cancel sets a flag that takeStopRequest reads and clears.
 */
#include "shareexport.h"

#include "base/appstate.h"
#include "base/roles/internetprompt.h"
#include "base/messages.h"
#include "shell/desktopopener.h"
#include "shell/frmmsgautoclose.h"
#include "shell/messagebox.h"
#include "viewer/frmhtmlheaderfooter.h"
#include "viewer/frmshareslideshow.h"
#include "viewer/publishingstate.h"

#include <QProgressDialog>
#include <QUrl>

ShareExport::ShareExport(const AppState &state, PublishingState &publishing, ErrorReporter *reporter,
                         InternetPrompt *internetPrompt, QWidget *viewer, ExportViewerSide *viewerSide)
    : m_state(state), m_publishing(publishing), m_reporter(reporter), m_internetPrompt(internetPrompt),
      m_viewer(viewer), m_viewerSide(viewerSide)
{}

ShareExport::~ShareExport() = default;

int ShareExport::exportAlbum(const ExportAlbum &album, Pages::ExportSet set, bool online)
{
    // The callback captures a guarded pointer and a copy of the title, so a viewer closed while
    // pages are opening is seen as null rather than as a deleted widget.
    QPointer<QWidget> viewer = m_viewer;
    const QString title = m_state.AppTitle;
    ExportRun run(m_state, m_publishing, *this, m_reporter, [this, viewer, title](const QString &path) {
        OpenAndTell(m_opener, QUrl::fromLocalFile(path), viewer, [viewer, title](const QString &text) {
            MessageBox::show(viewer, text, MsgStyle::Exclamation, title);
        });
        // The callback returns true whatever the open does; a page that fails to open is told to
        // the user through the inner message callback.
        return true;
    });
    return run.run(album, set, online, m_headerAlign);
}

void ShareExport::HeaderFooter(Pages::ExportHeaderFooter &settings)
{
    // The flag lives in the shared PublishingState, so a designer open from any viewer blocks this
    // one.
    if (m_publishing.HeaderFooterDesignerOpen)
        return;
    frmHTMLHeaderFooter designer(m_state, m_publishing, settings, m_viewer);
    designer.exec();
}

void ShareExport::showNoInternetPrompt()
{
    if (m_internetPrompt)
        m_internetPrompt->showModal();
}

std::optional<ShareChoice> ShareExport::askShare(Pages::ExportHeaderFooter &settings)
{
    // The dialog's Options button calls back into HeaderFooter with this same settings object, so
    // what the designer changes is what the run goes on with.
    frmShareSlideshow dialog(
        m_state, [this, &settings] { HeaderFooter(settings); }, m_viewer);
    dialog.exec();
    return dialog.choice();
}

void ShareExport::setControlsEnabled(bool enabled)
{
    if (m_viewerSide)
        m_viewerSide->setControlsEnabled(enabled);
}

void ShareExport::showProgress(const QString &title, int maximum)
{
    if (m_viewerSide) {
        m_viewerSide->showProgress(title, maximum);
        return;
    }
    // Cleared before the new dialog, so a Cancel left over from an earlier run does not stop this
    // one; a minimum duration of 0 shows the dialog at once.
    m_stop = false;
    m_progress = std::make_unique<QProgressDialog>(title, QStringLiteral("Cancel"), 0, maximum, m_viewer);
    m_progress->setObjectName(QStringLiteral("fraProgressbar"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    QObject::connect(m_progress.get(), &QProgressDialog::canceled, m_progress.get(), [this] { m_stop = true; });
    m_progress->show();
}

void ShareExport::setProgress(int value, const QString &fileName)
{
    if (m_viewerSide) {
        m_viewerSide->setProgress(value, fileName);
    } else if (m_progress) {
        m_progress->setLabelText(fileName);
        // Values past the end are clamped: with a maximum of 10, a value of 12 shows 10.
        m_progress->setValue(std::min(value, m_progress->maximum()));
    }
}

bool ShareExport::takeStopRequest()
{
    if (m_viewerSide)
        return m_viewerSide->takeStopRequest();
    // std::exchange returns the flag and clears it, so each Cancel is reported once.
    return std::exchange(m_stop, false);
}

void ShareExport::hideProgress()
{
    if (m_viewerSide)
        m_viewerSide->hideProgress();
    m_progress.reset();
}

void ShareExport::showDone()
{
    DoneNoticeWindow(m_state).showDone();
}

void ShareExport::showWriteFailure(const QString &message)
{
    MessageBox::show(m_viewer, message, MsgStyle::Critical, m_state.AppTitle);
}
