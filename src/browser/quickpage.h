#pragma once

#include "browser/galleryactions.h"
#include "client/fbcallback.h"

#include <QObject>
#include <QPointer>

class UpdateProgressPanel;

// "Create HTML Page Lightning Fast": the album's page in the quick layout, written to the desktop
// under its time-stamped name and opened with its default program. The album's title is asked
// for without blocking: the window stays live and Cancel ends the run at once, writing nothing. A
// title the service failed to give is reported and no page is written; a page that could not be
// written is reported with the file and the reason. Nothing claims success that did not happen.
class GalleryQuickPage final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GalleryQuickPage)

public:
    explicit GalleryQuickPage(const GalleryActionParts &parts, QObject *parent = nullptr);
    ~GalleryQuickPage() override;

    void ExportHTMLAlbum(const QString &albumId, GalleryHost &gallery);
    bool isRunning() const { return m_gallery != nullptr; }
    UpdateProgressPanel *panel() const { return m_panel; }

private:
    void photoListAnswered(const QString &body);
    void askAlbumTitle();
    void titleAnswered(const QString &body);
    void writePage(const QString &albumTitle);
    void cancelPressed();
    void end();

    GalleryActionParts m_parts;
    GalleryHost *m_gallery = nullptr; // while a page is made
    QString m_albumId;
    QString m_pagePath; // PagePath
    FBCallbackSlot XMLLoadAlbum;
    FBCallbackSlot XMLAlbumTitle;
    QList<Fql::Record> m_photos;
    QPointer<UpdateProgressPanel> m_panel;
    bool m_cancelRequested = false;
};
