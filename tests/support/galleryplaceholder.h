#pragma once

#include "browser/galleryhost.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QWidget;
struct BrowsingState;

// A gallery without a page for the main window's tests: it shows how many albums the current
// listing holds and offers the update button, so the window and the update workflow run end to
// end without the browser engine.
class GalleryPlaceholder final : public QFrame, public GalleryHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GalleryPlaceholder)
public:
    GalleryPlaceholder(BrowsingState &browsing, QWidget *parent = nullptr);

    QWidget *galleryWidget() override { return this; }
    void SetParent(GalleryHostWindow *host) override { m_host = host; }
    void setClient(clsFacebook *client) override { m_client = client; }
    bool IsInitialized() const override { return m_initialized; }
    void UserControlInitialize() override;
    void CallCboAlbumOwnerChange(const QString &owner) override;
    void EnableDisableControls(bool enable) override;
    bool GalleryEmpty() const override { return m_galleryEmpty; }
    void setGalleryEmpty(bool empty) override { m_galleryEmpty = empty; }
    void setUpdateAction(std::function<void()> action) override { m_updateAction = std::move(action); }
    void setRefillSuggestions(std::function<void(const QString &)>) override {}

    // Listings so far (tests follow the relisting after an update).
    int listings() const { return m_listings; }
    QString listedOwner() const { return m_owner; }
    int listedCount() const { return m_count; }

private:
    BrowsingState &m_browsing;
    GalleryHostWindow *m_host = nullptr;
    clsFacebook *m_client = nullptr;
    QWidget *m_update = nullptr;
    QLabel *m_countLabel = nullptr;
    std::function<void()> m_updateAction;
    QString m_owner = QStringLiteral("All");
    int m_count = 0;
    int m_listings = 0;
    bool m_initialized = false;
    bool m_galleryEmpty = false;
};
