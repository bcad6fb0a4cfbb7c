/*
 * Builds the gallery's download, continue and verify entries around one shared
 * GalleryAlbumDownload, and drives an album download from the folder choice to the closing
 * message. A download goes through DownloadAlbum (asks for the folder), DownloadAlbumInto (records
 * the target and requests the photo list), photoListAnswered (filters the list, prepares the album
 * folder, builds the panel and the AlbumDownloadRun), fileFinished for each photo, and
 * runFinished, which calls end(). m_gallery is the busy mark: it is set in DownloadAlbumInto and
 * cleared by end() or when the list request cannot be sent or gives no photos, and DownloadAlbum,
 * OfferUnfinished and DownloadAlbumInto return at once while it is set. The run and the panel are
 * held here and dropped by end() or the destructor.
 */
#include "browser/albumdownload.h"

#include "base/appstate.h"
#include "base/clock.h"
#include "base/errorreport.h"
#include "base/eventbudget.h"
#include "base/messages.h"
#include "base/roles/busyindicator.h"
#include "base/roles/usermessagebox.h"
#include "browser/albumverify.h"
#include "browser/galleryhost.h"
#include "browser/updateprogresspanel.h"
#include "client/albumdownloadextras.h"
#include "client/albumdownloadrun.h"
#include "client/fql.h"
#include "client/photofile.h"
#include "client/unfinisheddownloads.h"
#include "pages/exportpage.h"
#include "shell/folderpicker.h"
#include "store/connection.h"
#include "store/albumnames.h"
#include "store/downloadlocation.h"
#include "store/downloadrunstable.h"
#include "store/options.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QSet>
#include <QTimer>
#include <QWidget>

AlbumArchiveEntries MakeAlbumArchiveEntries(const GalleryActionParts &parts)
{
    // Each entry captures this shared pointer, so the one download object lives as long as any
    // entry is kept, and all three entries share its busy mark.
    auto download = std::make_shared<GalleryAlbumDownload>(parts);
    // What a download killed in an earlier session left behind goes now, not at the next download;
    // the photos it was cut off in stay for it to be continued (OfferUnfinished).
    const QString ledger = UnfinishedDownloads::ledgerOf(*parts.state);
    // With zero delay the cleanup runs once control is back in the event loop, not while the
    // entries are being built; with the download as context it is dropped if the object is gone
    // first.
    QTimer::singleShot(0, download.get(), [ledger] { AlbumDownloadRun::cleanUpLeftovers(ledger, true); });
    AlbumArchiveEntries entries;
    entries.download = [download](const QString &albumId, GalleryHost &gallery) {
        download->DownloadAlbum(albumId, gallery);
    };
    entries.offerUnfinished = [download](GalleryHost &gallery) { download->OfferUnfinished(gallery); };
    // The check supplies the folder, so no picker is shown; the download it starts has no
    // object-id filter and asks for the album's whole photo list.
    entries.verify = [download, parts](const QString &albumId, GalleryHost &gallery) {
        VerifyAlbumFiles(parts, albumId, gallery, [download, albumId, &gallery](const QString &folder) {
            download->DownloadAlbumInto(albumId, folder, gallery);
        });
    };
    return entries;
}

// Builds a fresh set of entries, with its own download object and its own leftover cleanup, and
// keeps only the download one.
GalleryAction MakeAlbumDownloadEntry(const GalleryActionParts &parts)
{
    return MakeAlbumArchiveEntries(parts).download;
}

GalleryAlbumDownload::GalleryAlbumDownload(const GalleryActionParts &parts, QObject *parent)
    : QObject(parent), m_parts(parts)
{}

GalleryAlbumDownload::~GalleryAlbumDownload()
{
    delete m_run; // drops what is in flight and removes the lock file
    delete m_panel;
}

void GalleryAlbumDownload::DownloadAlbum(const QString &albumId, GalleryHost &gallery)
{
    if (m_gallery) // one download at a time; the gallery's controls are off meanwhile
        return;
    // An empty id fetches nothing; the controls are turned back on so the gallery is not left
    // disabled.
    if (albumId.isEmpty()) {
        gallery.EnableDisableControls(true);
        return;
    }
    DialogFolderPicker dialog(gallery.galleryWidget()->window());
    // A picker given in the parts takes the place of the dialog; the dialog is built either way
    // but is only used through `picker`.
    FolderPicker &picker = m_parts.folderPicker ? *m_parts.folderPicker : dialog;
    m_folder = ResolveDownloadLocation(*m_parts.state, *m_parts.reporter, m_parts.messageBox, picker);
    // An empty folder means none was settled on: the busy indicator closes and the controls come
    // back, with nothing requested.
    if (m_folder.isEmpty()) {
        if (m_parts.busy)
            m_parts.busy->closeBusy();
        gallery.EnableDisableControls(true);
        return;
    }
    DownloadAlbumInto(albumId, m_folder, gallery);
}

void GalleryAlbumDownload::OfferUnfinished(GalleryHost &gallery)
{
    if (m_gallery)
        return;
    DownloadRunsTable runs(AppDatabase());
    const Result<std::optional<DownloadRunRow>> found = runs.lastUnfinished();
    // A failed read is only logged; the user is asked nothing and the next start tries again.
    if (!found) {
        qWarning("The unfinished downloads could not be read: %s", qUtf8Printable(found.error()));
        return;
    }
    if (!found->has_value())
        return;
    const DownloadRunRow run = **found;
    const Result<AlbumNames> names = AlbumNamesOf(run.albumId);
    // A quoted name when the lookup found one, otherwise the id: a name "Summer" gives
    // "\"Summer\"", a failed lookup for id 123 gives "album 123".
    const QString album = names && !names->album.isEmpty() ? QStringLiteral("\"%1\"").arg(names->album)
                                                           : QStringLiteral("album %1").arg(run.albumId);
    // An empty id list stands for a run of the whole album; three ids give "3 photos of
    // \"Summer\"".
    const QString photos = run.objectIds.isEmpty()
                               ? QStringLiteral("the photos of %1").arg(album)
                               : QStringLiteral("%1 photos of %2").arg(run.objectIds.size()).arg(album);
    const QString question =
        QStringLiteral("The last time Kivra ran, the download of %1 into\n%2\ndid not finish.\n\nDo you want to "
                       "continue it now? Only the photos that are still missing will be fetched.\n\n(No: the "
                       "download is forgotten; the photos already saved stay.)")
            .arg(photos, QDir::toNativeSeparators(run.folder));
    const MsgAnswer answer =
        m_parts.messageBox->showMessage(question, MsgStyle::YesNo + MsgStyle::Question, m_parts.state->AppTitle);
    // Asked once: a continued run is recorded anew as it starts.
    const Result<void> forgotten = runs.finishAll();
    // When the marking fails the run stays unfinished in the table, so the next start offers it
    // again.
    if (!forgotten)
        qWarning("The unfinished downloads could not be marked: %s", qUtf8Printable(forgotten.error()));
    if (answer != MsgResult::Yes) {
        // Forgotten: the photos it was cut off in are not gone on with.
        PhotoFile::removeStale(run.folder);
        // The run was recorded with the folder as chosen, so the album's own folder inside it is
        // built from the names; without names only the chosen folder is cleared.
        if (names)
            PhotoFile::removeStale(QDir(run.folder).filePath(AlbumFolderName(*names, run.albumId)));
        return;
    }
    // The run is already marked finished, so a folder that has gone is reported once and not
    // offered again.
    if (!QFileInfo(run.folder).isDir()) {
        m_parts.messageBox->showMessage(
            QStringLiteral("The download cannot be continued: the folder %1 is no longer there.")
                .arg(QDir::toNativeSeparators(run.folder)),
            MsgStyle::Exclamation, m_parts.state->AppTitle);
        return;
    }
    // The controls go off here as they would for a download started from the gallery; the folder
    // question is skipped because the run knows its folder.
    gallery.EnableDisableControls(false);
    DownloadAlbumInto(run.albumId, run.folder, gallery, run.objectIds);
}

// Sets every field of the download before the request goes out; the album folder that replaces
// m_folder comes later from prepareExtras, while m_chosenFolder keeps the folder as given for the
// run record.
void GalleryAlbumDownload::DownloadAlbumInto(const QString &albumId, const QString &folder, GalleryHost &gallery,
                                             const QStringList &onlyObjectIds)
{
    if (m_gallery)
        return;
    m_onlyObjectIds = onlyObjectIds;
    m_folder = folder;
    m_chosenFolder = folder;
    // Set before the request so that any entry point reached meanwhile returns at once; cleared
    // again when the request cannot be sent.
    m_gallery = &gallery;
    m_albumId = albumId;
    if (!GalleryActions::AskPhotoList(
            m_parts, XMLLoadAlbumDownload, albumId, this, [this](const QString &body) { photoListAnswered(body); },
            gallery))
        m_gallery = nullptr;
}

// Receives the album's photo list, narrows it to the ids of a continued run, prepares the album
// folder, then shows the panel and starts the run. Any failure here ends the download before the
// run exists.
void GalleryAlbumDownload::photoListAnswered(const QString &body)
{
    XMLLoadAlbumDownload.reset(nullptr);
    GalleryHost &gallery = *m_gallery;
    QList<Fql::Record> photos = GalleryActions::PhotosOfAnswer(m_parts, body, gallery);
    // Ids the album no longer lists drop out: ids {a, b} against an album that lists a and c leave
    // only a.
    if (!m_onlyObjectIds.isEmpty()) {
        // A continued run of chosen photos: those of them the album still lists.
        const QSet<QString> wanted(m_onlyObjectIds.begin(), m_onlyObjectIds.end());
        photos.removeIf([&wanted](const Fql::Record &photo) { return !wanted.contains(photo.text(u"object_id")); });
    }
    // Nothing to fetch: the download ends before any panel or run exists.
    if (photos.isEmpty()) {
        m_gallery = nullptr;
        return;
    }
    const Result<AlbumDownloadExtras> extras = prepareExtras(photos);
    // end() comes before the message, so the busy mark is cleared while the message is open.
    if (!extras) {
        end();
        m_parts.messageBox->showMessage(
            QStringLiteral("The photos cannot be saved in this folder.\n\n%1").arg(extras.error()),
            MsgStyle::Exclamation, m_parts.state->AppTitle);
        return;
    }
    // From here on the album's own folder is the target; the panel, the log lines and the closing
    // message name it.
    m_folder = extras->folder;

    m_panel = new UpdateProgressPanel(gallery.galleryWidget());
    m_panel->setObjectName(QStringLiteral("fraDownloadProgress"));
    connect(m_panel, &UpdateProgressPanel::cancelClicked, this, &GalleryAlbumDownload::cancelPressed);
    // The first range only shows an empty meter; the maximum is raised to the photo count below.
    m_panel->meter()->setRange(0, int(photos.size()) - 1);
    m_panel->meter()->setValue(0);
    m_panel->showCentred();
    // Lets the panel paint before the run starts, without taking clicks yet.
    RunPendingEvents(QEventLoop::ExcludeUserInputEvents);
    m_panel->setTitle(QStringLiteral("Downloading"));
    m_panel->setStatus(QStringLiteral("Downloading"));
    m_panel->startActivity(ProgressActivity::DownloadingPhotos);
    m_panel->setDetail(QStringLiteral("Saving in: ") + QDir::toNativeSeparators(m_folder));
    // The meter counts photos that ended, so it reaches its end with the last one.
    m_panel->meter()->setMaximum(int(photos.size()));
    m_ended = 0;

    // The run is a child of this object, so it also goes when this object is destroyed.
    m_run = new AlbumDownloadRun(m_folder, DownloadLimits::from(*m_parts.state),
                                 UnfinishedDownloads::ledgerOf(*m_parts.state), this);
    m_run->keepLedger(m_albumId, AppDatabase());
    // The chosen folder is recorded rather than the album's folder, because OfferUnfinished passes
    // the record's folder back into DownloadAlbumInto, which derives the album folder again.
    m_run->recordRun(m_chosenFolder, m_onlyObjectIds);
    // All signals are connected before start(), so none of the run's reports go unheard.
    connect(m_run, &AlbumDownloadRun::fileFinished, this, &GalleryAlbumDownload::fileFinished);
    connect(m_run, &AlbumDownloadRun::finished, this, &GalleryAlbumDownload::runFinished);
    m_run->setBeforeName(extras->beforeName);
    m_run->setSignInAgain(m_parts.signInAgain);
    // Only the status text changes; the panel may already be gone, hence the check.
    connect(m_run, &AlbumDownloadRun::waitingForSignIn, this, [this] {
        if (m_panel)
            m_panel->setStatus(QStringLiteral("Waiting for you to sign in again"));
    });
    if (const Result<void> started = m_run->start(PhotoSourcesOf(photos)); !started) {
        // Nothing can be written there (a read-only or vanished folder): say so, fetch nothing.
        end();
        m_parts.messageBox->showMessage(
            QStringLiteral("The photos cannot be saved in this folder.\n\n%1").arg(started.error()),
            MsgStyle::Exclamation, m_parts.state->AppTitle);
    }
}

// Unreadable options fall back to the initial values. Failures while preparing are logged with the
// album id copied into the lambda, so the log call does not reach back into this object.
Result<AlbumDownloadExtras> GalleryAlbumDownload::prepareExtras(const QList<Fql::Record> &photos)
{
    const std::optional<ToolsOptions> options = clsToolsOptions(*m_parts.reporter).rsToolsOptionsDetails();
    ErrorReporter *reporter = m_parts.reporter;
    const QString albumId = m_albumId;
    return PrepareAlbumDownload(
        m_folder, albumId, PhotoStoriesOf(photos, QString(), QString()),
        options.value_or(ToolsOptions::initialValues()), [reporter, albumId](const Failure &failure) {
            reporter->LogError(ErrorDetails{QStringLiteral("ctlFriendAlbum"), QStringLiteral("ctlFriendAlbum"),
                                            QStringLiteral("DownloadAlbum"), 0, failure.description, failure.source});
        });
}

// Successes and failures both move the meter. Only a failure is logged, naming the file, the
// album, the folder and the reason.
void GalleryAlbumDownload::fileFinished(const QString &fileName, bool ok, const QString &reason)
{
    if (m_panel) {
        m_panel->setStatus(Pages::ExportProgressName(fileName));
        m_panel->meter()->setValue(++m_ended);
    }
    if (ok)
        return;
    m_parts.reporter->LogError(ErrorDetails{QStringLiteral("ctlFriendAlbum"), QStringLiteral("ctlFriendAlbum"),
                                            QStringLiteral("DownloadAlbum"), 0,
                                            QStringLiteral("The photo %1 of album %2 was not saved in %3: %4")
                                                .arg(fileName, m_albumId, QDir::toNativeSeparators(m_folder), reason),
                                            QString()});
}

void GalleryAlbumDownload::cancelPressed()
{
    if (!m_run || !m_run->isRunning())
        return;
    // Cancel does nothing unless a run is going. m_run is checked again after the answer: while
    // the question is open the run can finish, and end() then clears m_run.
    if (m_parts.messageBox->showMessage(QStringLiteral("Are you sure?"), MsgStyle::YesNo + MsgStyle::Question,
                                        m_parts.state->AppTitle)
        != MsgResult::Yes)
        return;
    // The photos already written stay.
    if (m_run)
        m_run->cancel();
}

// end() comes first so the controls are back and the panel is gone before the log entry and the
// closing message.
void GalleryAlbumDownload::runFinished(const DownloadCounts &counts)
{
    end();
    // The text is empty unless photos were left unsaved; only then is a log line written.
    const QString notSaved = StoppedRunLogText(counts, m_albumId, m_folder);
    if (!notSaved.isEmpty())
        m_parts.reporter->LogError(ErrorDetails{QStringLiteral("ctlFriendAlbum"), QStringLiteral("ctlFriendAlbum"),
                                                QStringLiteral("DownloadAlbum"), 0, notSaved, QString()});
    // The closing text is given whether the folder still exists and the path of today's error log,
    // so it can point the user there.
    const DownloadEnding ending =
        DescribeDownloadEnd(counts, m_folder, QFileInfo(m_folder).isDir(),
                            m_parts.state->DataFolder + QStringLiteral("log/") + ErrorLogFileName(Clock::now().date()));
    // A message that stays until read: it names the folder the photos are in.
    m_parts.messageBox->showMessage(
        ending.text, ending.kind == DownloadEnding::Kind::WithErrors ? MsgStyle::Exclamation : MsgStyle::Information,
        m_parts.state->AppTitle);
}

// Clears the busy mark before turning the controls on, so anything those controls start sees no
// download running.
void GalleryAlbumDownload::end()
{
    GalleryHost *gallery = m_gallery;
    m_gallery = nullptr;
    if (gallery)
        gallery->EnableDisableControls(true);
    if (m_panel) {
        m_panel->DisableTimer();
        m_panel->hide();
        // The panel is a QPointer, so it reads null once deleteLater has run.
        m_panel->deleteLater();
    }
    if (m_run) {
        // deleteLater because end() is reached from the run's own finished signal; the run is
        // freed once control returns to the event loop.
        m_run->deleteLater(); // the lock file went when the run finished
        m_run = nullptr;
    }
}
