/*
 * Declares a placeholder album viewer window and an AlbumViewerHost that creates, fills and shows
 * it. The window keeps the album identifier, owner, title and photo count, and shows them in one
 * rich-text label. The host holds the window by QPointer, so a window the user closed reads as
 * null.
 */
#pragma once

#include "base/roles/albumviewerhost.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class BusyIndicator;

// Until the album viewer exists: a plain window showing the album's identifier, title and number
// of photos, opened exactly where the viewer will be.
class StandInAlbumViewer final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInAlbumViewer)

public:
    explicit StandInAlbumViewer(const AlbumViewerInput &input, QWidget *parent = nullptr);

    void setAlbumXml(const QString &albumXml);
    QString albumId() const { return m_albumId; }
    QString title() const { return m_title; }
    int photoCount() const { return m_photoCount; }

private:
    void refresh();

    QString m_albumId;
    QString m_ownerName;
    QString m_title;
    int m_photoCount = 0;
    QLabel *m_text = nullptr;
};

class StandInAlbumViewerHost final : public AlbumViewerHost
{
public:
    explicit StandInAlbumViewerHost(BusyIndicator *busy) : m_busy(busy) {}
    ~StandInAlbumViewerHost() override;

    void closeViewer() override;
    void prepareViewer(const AlbumViewerInput &input) override;
    void setViewerDetails(const QString &albumXml, clsFacebook *client) override;
    void showViewer() override;

    StandInAlbumViewer *viewer() const { return m_viewer; }

private:
    BusyIndicator *m_busy;
    // Because the window deletes itself on close, this turns null without any help from the host.
    QPointer<StandInAlbumViewer> m_viewer;
};
