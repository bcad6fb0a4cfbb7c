/*
 * Provides a placeholder album viewer window and the host that manages it. The host keeps at most
 * one window. prepareViewer closes the previous window and builds a new one from the input,
 * setViewerDetails passes the album XML on for the title, and showViewer closes the busy indicator
 * and brings the window to the front. The label is rebuilt from the stored fields after each
 * change.
 */
#include "viewer/standin_albumviewer.h"

#include "base/roles/busyindicator.h"

#include "base/texthelpers.h"
#include "shell/windowhelpers.h"
#include "client/fql.h"

#include <QLabel>
#include <QVBoxLayout>

StandInAlbumViewer::StandInAlbumViewer(const AlbumViewerInput &input, QWidget *parent)
    : QWidget(parent), m_albumId(input.AlbumID), m_ownerName(input.OwnerName)
{
    setObjectName(QStringLiteral("frmWebSlideShow"));
    // The window deletes itself when closed, and the host's QPointer then reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    // The count of photo records in the photo XML is taken once here; nothing later changes it.
    m_photoCount = int(Fql::ReadAnswer(input.PhotoXML, u"photo").records.size());
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblAlbum"));
    m_text->setTextFormat(Qt::RichText);
    m_text->setMargin(24);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    refresh();
}

void StandInAlbumViewer::setAlbumXml(const QString &albumXml)
{
    const QList<Fql::Record> albums = Fql::ReadAnswer(albumXml, u"album").records;
    // When there is no album record the title stays empty, and the window title falls back to the
    // album identifier.
    m_title = albums.isEmpty() ? QString() : albums.constFirst().text(u"name");
    refresh();
}

void StandInAlbumViewer::refresh()
{
    setWindowTitle(m_title.isEmpty() ? m_albumId : m_title);
    // Each value is HTML-encoded because the label renders rich text.
    m_text->setText(QStringLiteral("<p><b>%1</b></p><p>%2</p><p>Album %3 &middot; %4 photos</p>")
                        .arg(HtmlEncode(m_title), HtmlEncode(m_ownerName), HtmlEncode(m_albumId))
                        .arg(m_photoCount));
}

StandInAlbumViewerHost::~StandInAlbumViewerHost()
{
    // A window already closed and deleted has left the QPointer null, so this delete then does
    // nothing.
    delete m_viewer;
}

void StandInAlbumViewerHost::closeViewer()
{
    if (m_viewer)
        m_viewer->close();
    // Closing deletes it later; it is gone for album loading at once.
    m_viewer = nullptr;
}

void StandInAlbumViewerHost::prepareViewer(const AlbumViewerInput &input)
{
    closeViewer();
    m_viewer = new StandInAlbumViewer(input);
}

void StandInAlbumViewerHost::setViewerDetails(const QString &albumXml, clsFacebook *)
{
    if (m_viewer)
        m_viewer->setAlbumXml(albumXml);
}

void StandInAlbumViewerHost::showViewer()
{
    if (!m_viewer)
        return;
    if (m_busy)
        m_busy->closeBusy();
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
    byteSetFocus(m_viewer);
}
