#include "browser/quickpage.h"

#include "base/appstate.h"
#include "base/connectivity.h"
#include "base/errorreport.h"
#include "base/messages.h"
#include "base/roles/busyindicator.h"
#include "base/roles/usermessagebox.h"
#include "base/unicodetextfile.h"
#include "browser/galleryhost.h"
#include "browser/updateprogresspanel.h"
#include "client/catalogue.h"
#include "client/clsfacebook.h"
#include "client/fql.h"
#include "client/httpcall.h"
#include "client/serviceaccess.h"
#include "pages/exportpage.h"
#include "pages/quickpagename.h"
#include "shell/desktopopener.h"
#include "store/options.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

namespace {

Pages::ExportPhoto ExportPhotoOf(const Fql::Record &record)
{
    return {record.field(u"src_big"), record.field(u"caption"), record.field(u"object_id"), record.field(u"created"),
            record.field(u"src"),     QString(QLatin1Char('0')),  record.field(u"link")};
}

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

GalleryAction MakeQuickPageEntry(const GalleryActionParts &parts)
{
    auto page = std::make_shared<GalleryQuickPage>(parts);
    return [page](const QString &albumId, GalleryHost &gallery) { page->ExportHTMLAlbum(albumId, gallery); };
}

GalleryQuickPage::GalleryQuickPage(const GalleryActionParts &parts, QObject *parent) : QObject(parent), m_parts(parts)
{
}

GalleryQuickPage::~GalleryQuickPage()
{
    delete m_panel;
}

void GalleryQuickPage::ExportHTMLAlbum(const QString &albumId, GalleryHost &gallery)
{
    if (m_gallery)
        return;
    if (albumId.isEmpty()) {
        gallery.EnableDisableControls(true);
        return;
    }
    m_gallery = &gallery;
    m_albumId = albumId;
    if (!GalleryActions::AskPhotoList(m_parts, XMLLoadAlbum, albumId, this,
                                      [this](const QString &body) { photoListAnswered(body); }, gallery))
        m_gallery = nullptr;
}

void GalleryQuickPage::photoListAnswered(const QString &body)
{
    XMLLoadAlbum.reset(nullptr);
    GalleryHost &gallery = *m_gallery;
    const QString desktop = m_parts.desktopFolder ? m_parts.desktopFolder()
                                                  : QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    m_pagePath = QDir(desktop).absoluteFilePath(Pages::QuickPageFileName(QDateTime::currentDateTime()));
    const QList<Fql::Record> photos = GalleryActions::PhotosOfAnswer(m_parts, body, gallery);
    if (photos.isEmpty()) {
        m_gallery = nullptr;
        return;
    }
    m_panel = new UpdateProgressPanel(gallery.galleryWidget());
    m_panel->setObjectName(QStringLiteral("fraQuickPageProgress"));
    m_cancelRequested = false;
    connect(m_panel, &UpdateProgressPanel::cancelClicked, this, [this] { m_cancelRequested = true; });
    m_panel->meter()->setRange(0, int(photos.size()));
    m_panel->meter()->setValue(0);
    m_panel->showCentred();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_panel->setTitle(QStringLiteral("Creating HTML"));

    const std::optional<ToolsOptions> stored = clsToolsOptions(*m_parts.reporter).rsToolsOptionsDetails();
    const ToolsOptions options = stored.value_or(ToolsOptions{});
    const Endpoints &hosts = m_parts.state->endpoints;
    clsFacebook *client = m_parts.client ? m_parts.client() : nullptr;
    Pages::ExportOptions page;
    page.layout = Pages::ExportLayout::Quick;
    page.set = Pages::ExportSet::All;
    page.includeCaption = options.blnIncludeCaptionExport;
    page.includeProfile = options.blnIncludeProfileExport && client;
    if (client) {
        page.facebookId = client->userId();
        page.pictureUrl = client->GetAuthFBOnlineImgURL();
    }
    page.webSite = hosts.web;
    page.shareIcon = Pages::ExportShareIcon(hosts.staticContent);
    page.css = ReadStyleSheet(m_parts.state->ResourcesFolder + QStringLiteral("DizeZora.css"));
    page.headerFooter = Pages::DefaultExportHeaderFooter(albumTitle(), hosts.site);

    // A cancelled run still writes the photos done so far.
    Pages::ExportPageBuilder builder(page);
    for (qsizetype i = 0; i < photos.size(); ++i) {
        if (!m_panel)
            break;
        m_panel->setStatus(Pages::ExportProgressName(photos.at(i).text(u"src_big")));
        QString problem;
        if (!builder.addPhoto(ExportPhotoOf(photos.at(i)), i, &problem))
            m_parts.reporter->LogError(ErrorDetails{QStringLiteral("ctlFriendAlbum"), QStringLiteral("ctlFriendAlbum"),
                                                    QStringLiteral("XMLLoadAlbum_Response"), 0, problem, QString()});
        if (m_cancelRequested)
            break;
        m_panel->meter()->setValue(int(i) + 1);
        QCoreApplication::processEvents();
    }
    if (m_panel)
        m_panel->hide();

    // A missing desktop folder is made; one that cannot be is reported by the write.
    QDir().mkpath(desktop);
    QString error;
    const bool written = WriteUnicodeTextFile(m_pagePath, builder.page(), &error);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    end();
    if (!written) {
        m_parts.messageBox->showMessage(QStringLiteral("The page could not be written.\n\n%1").arg(error),
                                        MsgStyle::Exclamation, m_parts.state->AppTitle);
        return;
    }
    GalleryActions::ShowDone(m_parts);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    OpenAndTell(m_parts.opener, QUrl::fromLocalFile(m_pagePath), m_parts.messageBox, m_parts.state->AppTitle, this);
}

QString GalleryQuickPage::albumTitle() const
{
    clsFacebook *client = m_parts.client ? m_parts.client() : nullptr;
    if (!client || !m_parts.access->connectivity.InternetAvailable)
        return {};
    const HttpAnswer answer = SyncHttpRequest(*m_parts.state)
                                  .call(QStringLiteral("GET"),
                                        Fql::QueryAddress(m_parts.state->endpoints.fql,
                                                          Catalogue::AlbumDetailsQuery(m_albumId), client->AccessToken()));
    const QList<Fql::Record> albums = Fql::ReadAnswer(answer.text(), u"album").records;
    if (albums.isEmpty() || !albums.first().hasField(u"owner"))
        return {};
    const QString owner = albums.first().text(u"owner");
    QString name = client->GetFBAccountName(owner, false);
    if (name.isEmpty() && client->GetFBProfileByUIDSaveToDB(owner, false, QString(), QString(), false))
        name = client->GetFBAccountName(owner, false);
    return name + QStringLiteral("'s Photos - ") + albums.first().text(u"name");
}

void GalleryQuickPage::end()
{
    GalleryHost *gallery = m_gallery;
    m_gallery = nullptr;
    if (gallery)
        gallery->EnableDisableControls(true);
    if (m_panel) {
        m_panel->DisableTimer();
        m_panel->deleteLater();
    }
}
