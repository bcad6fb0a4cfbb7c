/*
 * Exports one album as a quick-layout HTML page through a chain of asynchronous steps: the photo
 * list is requested, then the album's title, then the page is built photo by photo, written to the
 * desktop folder and opened. While a run goes on, m_gallery is set and blocks a second run; end()
 * clears it, enables the gallery's controls again and disposes of the progress panel. The pending
 * requests sit in XMLLoadAlbum and XMLAlbumTitle. cancelPressed uses whether the title request is
 * still held to choose between ending at once and stopping the build loop.
 */
#include "browser/quickpage.h"

#include "base/appstate.h"
#include "base/clock.h"
#include "base/connectivity.h"
#include "base/errorreport.h"
#include "base/eventbudget.h"
#include "base/messages.h"
#include "base/roles/busyindicator.h"
#include "base/roles/usermessagebox.h"
#include "base/unicodetextfile.h"
#include "browser/galleryhost.h"
#include "browser/updateprogresspanel.h"
#include "client/catalogue.h"
#include "client/clsfacebook.h"
#include "client/fql.h"
#include "client/fbcallback.h"
#include "client/serviceaccess.h"
#include "pages/exportpage.h"
#include "pages/quickpagename.h"
#include "shell/desktopopener.h"
#include "store/options.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace {

// Maps a photo record onto the ExportPhoto fields in the order the struct takes them; the sixth
// field is always the text "0" rather than a record field.
Pages::ExportPhoto ExportPhotoOf(const Fql::Record &record)
{
    return {record.field(u"src_big"), record.field(u"caption"),  record.field(u"object_id"), record.field(u"created"),
            record.field(u"src"),     QString(QLatin1Char('0')), record.field(u"link")};
}

// Returns an empty string when the file cannot be read, so the page is still built, only with
// empty css.
QString ReadStyleSheet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("The style sheet %s could not be read: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

// The shared_ptr captured by the returned action keeps one GalleryQuickPage alive as long as the
// action lives. Its state therefore survives between the asynchronous steps, and repeated calls
// reach the same exporter, which is why ExportHTMLAlbum guards on m_gallery.
GalleryAction MakeQuickPageEntry(const GalleryActionParts &parts)
{
    auto page = std::make_shared<GalleryQuickPage>(parts);
    return [page](const QString &albumId, GalleryHost &gallery) { page->ExportHTMLAlbum(albumId, gallery); };
}

GalleryQuickPage::GalleryQuickPage(const GalleryActionParts &parts, QObject *parent) : QObject(parent), m_parts(parts)
{}

GalleryQuickPage::~GalleryQuickPage()
{
    // If the panel was already deleted, the QPointer reads null and the delete does nothing.
    delete m_panel;
}

void GalleryQuickPage::ExportHTMLAlbum(const QString &albumId, GalleryHost &gallery)
{
    // A request made while a run is in progress is ignored.
    if (m_gallery)
        return;
    // With no album chosen, nothing starts and the caller's controls are enabled again.
    if (albumId.isEmpty()) {
        gallery.EnableDisableControls(true);
        return;
    }
    m_gallery = &gallery;
    m_albumId = albumId;
    // When the list request cannot be sent, the run is dropped by clearing m_gallery, since no
    // answer will call photoListAnswered.
    if (!GalleryActions::AskPhotoList(
            m_parts, XMLLoadAlbum, albumId, this, [this](const QString &body) { photoListAnswered(body); }, gallery))
        m_gallery = nullptr;
}

void GalleryQuickPage::photoListAnswered(const QString &body)
{
    // The photo-list request is released now that its answer has arrived.
    XMLLoadAlbum.reset(nullptr);
    GalleryHost &gallery = *m_gallery;
    // A desktopFolder function in the parts, when given, takes the place of the system's desktop
    // location.
    const QString desktop = m_parts.desktopFolder ? m_parts.desktopFolder()
                                                  : QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The file name is fixed from the clock when the list arrives, before the title is asked for.
    m_pagePath = QDir(desktop).absoluteFilePath(Pages::QuickPageFileName(Clock::now()));
    m_photos = GalleryActions::PhotosOfAnswer(m_parts, body, gallery);
    // No panel has been made yet, so the run is dropped by clearing m_gallery directly rather than
    // through end().
    if (m_photos.isEmpty()) {
        m_gallery = nullptr;
        return;
    }
    m_panel = new UpdateProgressPanel(gallery.galleryWidget());
    m_panel->setObjectName(QStringLiteral("fraQuickPageProgress"));
    // Reset on each run because the same object serves every export.
    m_cancelRequested = false;
    connect(m_panel, &UpdateProgressPanel::cancelClicked, this, &GalleryQuickPage::cancelPressed);
    // The meter's range is the photo count, so each photo moves it by one; 12 photos give a range
    // of 0 to 12.
    m_panel->meter()->setRange(0, int(m_photos.size()));
    m_panel->meter()->setValue(0);
    m_panel->showCentred();
    m_panel->setTitle(QStringLiteral("Creating HTML"));
    askAlbumTitle();
}

void GalleryQuickPage::askAlbumTitle()
{
    clsFacebook *client = m_parts.client ? m_parts.client() : nullptr;
    // Without a connection the page's header goes without the album's title.
    if (!client || !m_parts.access->connectivity.InternetAvailable) {
        writePage(QString());
        return;
    }
    // Parented to this and held in XMLAlbumTitle; cancelPressed reads that slot to tell that the
    // title is still pending.
    auto *request = new clsFBCallback(*m_parts.access, this);
    request->setCurrentOperation(clsFBCallback::AlbumDetails);
    connect(request, &clsFBCallback::Response, this,
            [this](const QString &body, const QString &, qint32, const QString &) { titleAnswered(body); });
    XMLAlbumTitle.reset(request);
    // When the request cannot be sent, titleAnswered gets an empty body, so the failure is
    // reported the same way as a bad answer.
    if (!request->Post(Fql::QueryAddress(m_parts.state->endpoints.fql, Catalogue::AlbumDetailsQuery(m_albumId),
                                         client->AccessToken()),
                       QString(), QStringLiteral("GET"), QStringLiteral("application/x-www-form-urlencoded"),
                       m_albumId)) {
        XMLAlbumTitle.reset(nullptr);
        titleAnswered(QString()); // reported as a failed answer
    }
}

void GalleryQuickPage::titleAnswered(const QString &body)
{
    XMLAlbumTitle.reset(nullptr);
    const Fql::Answer answer = Fql::ReadAnswer(body, u"album");
    // The album was just listed, so an answer without it (an error page, say) failed as well.
    if (answer.kind != Fql::Answer::Kind::Records || answer.records.isEmpty()) {
        // A page without its title would be a broken page: say so, and write none.
        const QString problem =
            answer.kind == Fql::Answer::Kind::ErrorResponse
                ? QStringLiteral("The service answered error %1: %2").arg(answer.errorCode).arg(answer.errorMessage)
            : answer.kind == Fql::Answer::Kind::Records ? QStringLiteral("The answer holds no album.")
                                                        : answer.problem;
        // The failure is logged first. end() runs before the message box, so the panel is gone and
        // the controls are back before the box appears.
        m_parts.reporter->LogError(ErrorDetails{
            QStringLiteral("ctlFriendAlbum"), QStringLiteral("ctlFriendAlbum"), QStringLiteral("ExportHTMLAlbum"), 0,
            QStringLiteral("The title of album %1 could not be read: %2").arg(m_albumId, problem), QString()});
        end();
        m_parts.messageBox->showMessage(
            QStringLiteral("The album's title could not be read from the service, so no page was written.\n\n%1\n\n"
                           "Please try again.")
                .arg(problem),
            MsgStyle::Exclamation, m_parts.state->AppTitle);
        return;
    }
    // The album without its owner: the header goes without a title.
    QString title;
    if (answer.records.first().hasField(u"owner")) {
        clsFacebook *client = m_parts.client ? m_parts.client() : nullptr;
        const QString owner = answer.records.first().text(u"owner");
        // The name is looked up locally first. When it is empty, the profile is fetched and saved,
        // then looked up again. An owner named Ann and an album named Summer give "Ann's Photos -
        // Summer".
        QString name = client ? client->GetFBAccountName(owner, false) : QString();
        if (client && name.isEmpty() && client->GetFBProfileByUIDSaveToDB(owner, false, QString(), QString(), false))
            name = client->GetFBAccountName(owner, false);
        title = name + QStringLiteral("'s Photos - ") + answer.records.first().text(u"name");
    }
    writePage(title);
}

void GalleryQuickPage::cancelPressed()
{
    // While the title request is still held, nothing has been built, so Cancel drops the request
    // and ends the run. Otherwise it only sets the flag that the build loop checks after each
    // photo.
    if (XMLAlbumTitle.get()) {
        // Nothing is made yet: the run ends here, with no page.
        XMLAlbumTitle.reset(nullptr);
        end();
        return;
    }
    m_cancelRequested = true;
}

void GalleryQuickPage::writePage(const QString &albumTitle)
{
    // A missing panel means the run was already ended, for example by a Cancel while the title was
    // pending.
    if (!m_panel) {
        end();
        return;
    }
    // The list is moved out, leaving m_photos empty for the next run.
    const QList<Fql::Record> photos = std::exchange(m_photos, {});
    const std::optional<ToolsOptions> stored = clsToolsOptions(*m_parts.reporter).rsToolsOptionsDetails();
    // When no options are stored, the ToolsOptions defaults are used.
    const ToolsOptions options = stored.value_or(ToolsOptions{});
    const Endpoints &hosts = m_parts.state->endpoints;
    clsFacebook *client = m_parts.client ? m_parts.client() : nullptr;
    Pages::ExportOptions page;
    page.layout = Pages::ExportLayout::Quick;
    page.set = Pages::ExportSet::All;
    page.includeCaption = options.blnIncludeCaptionExport;
    // The profile image is included only with a client, because the id and the picture address
    // both come from it.
    page.includeProfile = options.blnIncludeProfileExport && client;
    if (client) {
        page.facebookId = client->userId();
        page.pictureUrl = client->GetAuthFBOnlineImgURL();
    }
    page.webSite = hosts.web;
    page.shareIcon = Pages::ExportShareIcon(hosts.staticContent);
    page.css = ReadStyleSheet(m_parts.state->ResourcesFolder + QStringLiteral("DizeZora.css"));
    page.headerFooter = Pages::DefaultExportHeaderFooter(albumTitle, hosts.site);

    // A cancelled run still writes the photos done so far.
    Pages::ExportPageBuilder builder(page);
    for (qsizetype i = 0; i < photos.size(); ++i) {
        // Events run inside the loop may delete the panel; the QPointer then reads null and the
        // loop stops.
        if (!m_panel)
            break;
        m_panel->setStatus(Pages::ExportProgressName(photos.at(i).text(u"src_big")));
        QString problem;
        // A photo that fails to add is logged and skipped, and the loop goes on to the rest.
        if (!builder.addPhoto(ExportPhotoOf(photos.at(i)), i, &problem))
            m_parts.reporter->LogError(ErrorDetails{QStringLiteral("ctlFriendAlbum"), QStringLiteral("ctlFriendAlbum"),
                                                    QStringLiteral("XMLLoadAlbum_Response"), 0, problem, QString()});
        // The check follows addPhoto, so the photo in hand when Cancel arrives is included, but
        // the meter is not moved for it.
        if (m_cancelRequested)
            break;
        // After the third photo (i = 2), the meter reads 3.
        m_panel->meter()->setValue(int(i) + 1);
        RunPendingEvents();
    }
    if (m_panel)
        m_panel->hide();

    // A missing desktop folder is made; one that cannot be is reported by the write.
    QDir().mkpath(QFileInfo(m_pagePath).absolutePath());
    const Result<void> written = WriteUnicodeTextFile(m_pagePath, builder.page());
    // Pending events run here, but without user input, so no click is handled between the write
    // and end().
    RunPendingEvents(QEventLoop::ExcludeUserInputEvents);
    // end() comes before the outcome is shown, so the controls are enabled on both success and
    // failure.
    end();
    if (!written) {
        m_parts.messageBox->showMessage(QStringLiteral("The page could not be written.\n\n%1").arg(written.error()),
                                        MsgStyle::Exclamation, m_parts.state->AppTitle);
        return;
    }
    GalleryActions::ShowDone(m_parts);
    RunPendingEvents(QEventLoop::ExcludeUserInputEvents);
    OpenAndTell(m_parts.opener, QUrl::fromLocalFile(m_pagePath), m_parts.messageBox, m_parts.state->AppTitle, this);
}

// m_gallery is cleared before the controls are enabled, so isRunning already reads false by then.
void GalleryQuickPage::end()
{
    GalleryHost *gallery = m_gallery;
    m_gallery = nullptr;
    if (gallery)
        gallery->EnableDisableControls(true);
    if (m_panel) {
        m_panel->DisableTimer();
        m_panel->hide();
        // deleteLater rather than delete, because end() can be reached from the panel's own
        // cancelClicked signal through cancelPressed.
        m_panel->deleteLater();
    }
}
