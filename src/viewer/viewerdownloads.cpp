/*
 * Downloads an album viewer's photos from its menu. DownloadFromViewer picks the rows for the
 * clicked item, resolves the folder, prepares the album's extras and creates a ViewerDownloadRun
 * as a child of the viewer's window. That run drives an AlbumDownloadRun and advances the viewer's
 * progress frame for each finished photo, and it treats a hidden frame as a cancel. When the run
 * ends, it restores the frame and the controls, logs what was not saved, shows a closing message
 * and deletes itself.
 */
#include "viewer/viewerdownloads.h"

#include "base/appstate.h"
#include "base/clock.h"
#include "base/errorreport.h"
#include "base/messages.h"
#include "base/roles/folderpicker.h"
#include "base/roles/usermessagebox.h"
#include "client/albumdownloadextras.h"
#include "client/albumdownloadrun.h"
#include "client/phototable.h"
#include "client/unfinisheddownloads.h"
#include "pages/exportpage.h"
#include "shell/folderpicker.h"
#include "store/connection.h"
#include "store/downloadlocation.h"
#include "store/options.h"
#include "viewer/vieweractionhost.h"
#include "viewer/viewermodel.h"
#include "viewer/viewerprogress.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>

namespace {

// One download from one viewer: a child of the viewer's window, so a viewer closed mid-run takes
// the run, its requests and its lock file with it.
class ViewerDownloadRun final : public QObject
{
    Q_OBJECT

public:
    ViewerDownloadRun(ViewerActionHost &viewer, const ViewerDownloadParts &parts, const QString &folder,
                      const QString &chosenFolder)
        : QObject(&viewer.viewerWindow()), m_viewer(&viewer), m_parts(parts), m_folder(folder),
          m_chosenFolder(chosenFolder)
    {}
    // end() normally hands m_run to deleteLater and clears it; this delete only acts when that has
    // not happened.
    ~ViewerDownloadRun() override { delete m_run; }

    void start(const QList<PhotoSource> &photos, const std::function<void(int, const QString &)> &beforeName)
    {
        // The controls stay off until end() runs, whether the start fails or the run finishes.
        m_viewer->SetControlsEnabled(false);
        m_progress = &m_viewer->progress();
        if (m_progress) {
            QProgressBar *meter = m_progress->meter();
            // The format is saved because fileFinished and the sign-in wait overwrite it; end()
            // puts it back.
            m_oldFormat = meter->format();
            // The meter counts photos that ended, so it reaches its end with the last one.
            meter->setRange(0, int(photos.size()));
            meter->setValue(0);
            m_progress->setTitle(QStringLiteral("Downloading %1 Photos. Please do be patient").arg(photos.size()));
            m_progress->setDetail(QStringLiteral("Saving in: ") + QDir::toNativeSeparators(m_folder));
            m_progress->showCentred();
            // Connected after the viewer's own handlers: the frame is hidden once the user confirmed.
            connect(m_progress, &ViewerProgress::cancelClicked, this, &ViewerDownloadRun::stopIfHidden);
            connect(m_progress, &ViewerProgress::closeClicked, this, &ViewerDownloadRun::stopIfHidden);
        }
        // The run is created without a Qt parent, so this object owns it through m_run.
        m_run = new AlbumDownloadRun(m_folder, DownloadLimits::from(*m_parts.state),
                                     UnfinishedDownloads::ledgerOf(*m_parts.state), nullptr);
        m_run->keepLedger(m_viewer->AlbumID(), AppDatabase());
        QStringList objectIds;
        for (const PhotoSource &photo : photos)
            objectIds.append(photo.objectId);
        // The run is recorded under the folder the user chose, not under m_folder, the album's own
        // folder inside it.
        m_run->recordRun(m_chosenFolder, objectIds);
        connect(m_run, &AlbumDownloadRun::fileFinished, this, &ViewerDownloadRun::fileFinished);
        connect(m_run, &AlbumDownloadRun::finished, this, &ViewerDownloadRun::runFinished);
        m_run->setBeforeName(beforeName);
        m_run->setSignInAgain(m_parts.signInAgain);
        connect(m_run, &AlbumDownloadRun::waitingForSignIn, this, [this] {
            if (m_progress)
                m_progress->meter()->setFormat(QStringLiteral("Waiting for you to sign in again"));
        });
        if (const Result<void> started = m_run->start(photos); !started) {
            const QString error = started.error();
            // Nothing can be written there (a read-only or vanished folder): say so, fetch nothing.
            end();
            if (m_parts.messageBox)
                m_parts.messageBox->showMessage(
                    QStringLiteral("The photos cannot be saved in this folder.\n\n%1").arg(error),
                    MsgStyle::Exclamation, m_parts.state->AppTitle);
            else
                log(QStringLiteral("The photos cannot be saved in %1: %2")
                        .arg(QDir::toNativeSeparators(m_folder), error));
            deleteLater();
        }
    }

private:
    void stopIfHidden()
    {
        // The viewer's own handlers run first and hide the frame only once the user has confirmed;
        // a frame that is still visible means the user backed out, so the run goes on.
        if (m_run && m_progress && !m_progress->isVisible())
            m_run->cancel(); // the photos already written stay
    }

    void fileFinished(const QString &fileName, bool ok, const QString &reason)
    {
        if (m_progress) {
            QProgressBar *meter = m_progress->meter();
            meter->setFormat(Pages::ExportProgressName(fileName));
            // Clamped: with 5 photos the meter stops at 5 even if more finishes are reported.
            meter->setValue(std::min(meter->value() + 1, meter->maximum()));
        }
        if (!ok)
            log(QStringLiteral("The photo %1 of album %2 was not saved in %3: %4")
                    .arg(fileName, m_viewer->AlbumID(), QDir::toNativeSeparators(m_folder), reason));
    }

    void runFinished(const DownloadCounts &counts)
    {
        end();
        const QString notSaved = StoppedRunLogText(counts, m_viewer->AlbumID(), m_folder);
        if (!notSaved.isEmpty())
            log(notSaved);
        // The ending text depends on the counts and on whether the folder still exists as a
        // directory; the log path names today's error log in the data folder's log/ folder.
        const DownloadEnding ending = DescribeDownloadEnd(counts, m_folder, QFileInfo(m_folder).isDir(),
                                                          m_parts.state->DataFolder + QStringLiteral("log/")
                                                              + ErrorLogFileName(Clock::now().date()));
        // A message that stays until read: it names the folder the photos are in.
        if (m_parts.messageBox)
            m_parts.messageBox->showMessage(ending.text,
                                            ending.kind == DownloadEnding::Kind::WithErrors ? MsgStyle::Exclamation
                                                                                            : MsgStyle::Information,
                                            m_parts.state->AppTitle);
        else
            qWarning("%s", qUtf8Printable(ending.text));
        deleteLater();
    }

    void end()
    {
        m_viewer->takeStopRequest();
        if (m_progress) {
            // Dropping every connection from the frame to this object keeps a later hide from
            // reaching stopIfHidden.
            disconnect(m_progress, nullptr, this, nullptr);
            m_progress->hide();
            m_progress->setDetail(QString());
            m_progress->meter()->setFormat(m_oldFormat);
        }
        m_viewer->SetControlsEnabled(true);
        if (m_run) {
            // deleteLater, not delete, because end() can run inside the run's own finished signal.
            m_run->deleteLater(); // the lock file went when the run finished
            m_run = nullptr;
        }
    }

    void log(const QString &text) const
    {
        // With no reporter, the text goes to the Qt warning log instead.
        if (!m_parts.reporter) {
            qWarning("%s", qPrintable(text));
            return;
        }
        m_parts.reporter->LogError(ErrorDetails{QStringLiteral("frmWebSlideShow"), QStringLiteral("frmWebSlideShow"),
                                                QStringLiteral("DownloadPhotos"), 0, text, QString()});
    }

    // The run is the window's child: the viewer is there for as long as the run.
    ViewerActionHost *m_viewer;
    ViewerDownloadParts m_parts;
    QString m_folder;
    QString m_chosenFolder; // before the album's own folder, as the run is recorded
    QPointer<ViewerProgress> m_progress;
    QString m_oldFormat;
    AlbumDownloadRun *m_run = nullptr;
};

void DownloadFromViewer(const ViewerDownloadParts &parts, ViewerActionHost &viewer, ViewerMenuAction action)
{
    // One run per viewer; the controls are off meanwhile.
    QWidget &window = viewer.viewerWindow();
    // Only a run that is a direct child of this window counts, so a second click while a run is
    // under way does nothing.
    if (viewer.busy() || window.findChild<ViewerDownloadRun *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    const QList<qsizetype> rows = viewer.model().rowsFor(action);
    if (rows.isEmpty())
        return;
    // Set before the folder is asked for; start() later replaces it with the photo count.
    viewer.progress().setTitle(QStringLiteral("Downloading..."));
    DialogFolderPicker dialog(&window);
    FolderPicker &picker = parts.folderPicker ? *parts.folderPicker : dialog;
    QPointer<QWidget> alive(&window);
    // This path dereferences parts.state and parts.reporter, so both must be set.
    const QString folder = ResolveDownloadLocation(*parts.state, *parts.reporter, parts.messageBox, picker);
    // An empty folder means the user gave none; a viewer closed while the dialog was up also stops
    // here.
    if (folder.isEmpty() || !alive)
        return;
    QList<PhotoSource> photos;
    QList<PhotoStory> stories;
    photos.reserve(rows.size());
    for (qsizetype row : rows) {
        const PhotoTableRow &photo = viewer.model().photos().at(row);
        // Each photo gets a source with its URL, id and numeric creation time, plus a story with
        // time, caption, link and URL for the album's extras.
        photos.append({photo.src_big, photo.object_id, photo.created.toLongLong()});
        stories.append(PhotoStoryOf(photo.created, photo.caption, photo.link, photo.src_big));
    }
    ErrorReporter *reporter = parts.reporter;
    // When no options are stored, the initial values are used.
    const std::optional<ToolsOptions> options = clsToolsOptions(*reporter).rsToolsOptionsDetails();
    const Result<AlbumDownloadExtras> extras = PrepareAlbumDownload(
        folder, viewer.AlbumID(), stories, options.value_or(ToolsOptions::initialValues()),
        [reporter](const Failure &failure) {
            reporter->LogError(ErrorDetails{QStringLiteral("Album viewer"), QStringLiteral("frmWebSlideShow"),
                                            QStringLiteral("Download"), 0, failure.description, failure.source});
        });
    if (!extras) {
        if (parts.messageBox)
            parts.messageBox->showMessage(
                QStringLiteral("The photos cannot be saved in this folder.\n\n%1").arg(extras.error()),
                MsgStyle::Exclamation, parts.state->AppTitle);
        return;
    }
    (new ViewerDownloadRun(viewer, parts, extras->folder, folder))->start(photos, extras->beforeName);
}

} // namespace

ViewerParts::Action MakeViewerDownloads(const ViewerDownloadParts &parts)
{
    // The parts are captured by value, so each menu click works from the same copy.
    return [parts](ViewerActionHost &viewer, ViewerMenuAction action) { DownloadFromViewer(parts, viewer, action); };
}

#include "viewerdownloads.moc"
