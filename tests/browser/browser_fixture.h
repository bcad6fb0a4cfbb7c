#pragma once

#include "browser/ctlfriendalbum.h"
#include "browser/frmmain.h"
#include "galleryplaceholder.h"
#include "shell/messagebox.h"
#include "sync_fixture.h"
#include "recordingopener.h"
#include "web/webprofile.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

#include <memory>

// A main window on a fresh database against the local service: the sample user signed in, the
// real client, the real message boxes (answered through MessageBox::setNextAnswer) and the
// gallery placeholder, or with `realGallery` the album gallery on its own browser profile. The
// browser opener records addresses; the program's ending is recorded.
class MainWindowFixture
{
public:
    // `extendGallery` completes the real gallery's parts (its actions menu's entries).
    explicit MainWindowFixture(testenv::Service &service, bool realGallery = false, AlbumViewerHost *viewer = nullptr,
                               std::function<void(GalleryParts &)> extendGallery = {});
    ~MainWindowFixture();
    MainWindowFixture(const MainWindowFixture &) = delete;
    MainWindowFixture &operator=(const MainWindowFixture &) = delete;

    // Shows and loads the window and waits until it is active (false on time-out).
    bool showActive();
    GalleryPlaceholder *gallery() const { return static_cast<GalleryPlaceholder *>(window->gallery()); }
    ctlFriendAlbum *albums() const { return static_cast<ctlFriendAlbum *>(window->gallery()); }
    template <typename T>
    T *child(const QString &name) const
    {
        return window->findChild<T *>(name);
    }

    WidgetMessageBox messageBox;
    SyncFixture sync;
    RecordingOpener opener;
    QList<QUrl> &opened = opener.opened;
    QList<int> endings;
    int settingsShown = 0;
    std::unique_ptr<WebProfile> profile; // outlives the window's views
    std::unique_ptr<frmMain> window;
};

// Answers the "Album Update" question once it is shown: ticks "Don't show this message again" when
// asked and presses Yes or No. Records the question's text.
class PromptAnswerer final : public QObject
{
public:
    PromptAnswerer(bool yes, bool doNotShowAgain);
    bool answered() const { return m_answered; }
    QString shownText() const { return m_text; }

private:
    void poll();
    QTimer m_timer;
    bool m_yes;
    bool m_doNotShowAgain;
    bool m_answered = false;
    QString m_text;
};

// Adds an owner and `albums` albums of it to the catalogue.
void seedOwner(const QString &id, const QString &name, int albums);
