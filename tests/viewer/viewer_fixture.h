#pragma once

// An album viewer opened the way album loading opens it, against a local service of the suite's
// own whose catalogue has been read: what the viewer's window and download tests share.
#include "recordingopener.h"
#include "standin_imagepreview.h"
#include "sync_fixture.h"

#include "base/roles/usermessagebox.h"
#include "viewer/albumviewerwindows.h"
#include "viewer/frmwebslideshow.h"
#include "web/webprofile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <QWebEngineView>

#include <algorithm>
#include <memory>

class RecordingMessageBox final : public UserMessageBox
{
public:
    MsgAnswer showMessage(const QString &text, MessageStyle, const QString &) override
    {
        shown << text;
        return MsgAnswer::OK;
    }
    QStringList shown;
};

// Runs the menu's item shown as `text`, as a click on it does (the viewer dispatches on the item's
// action, not on its caption).
inline void triggerMenuItem(QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    const auto found =
        std::find_if(actions.begin(), actions.end(), [&](const QAction *action) { return action->text() == text; });
    ASSERT_NE(found, actions.end()) << text.toStdString();
    (*found)->trigger();
}

inline QVariant evaluate(QWebEngineView *view, const QString &script)
{
    auto answer = std::make_shared<std::pair<bool, QVariant>>();
    view->page()->runJavaScript(script, [answer](const QVariant &value) { *answer = {true, value}; });
    // A busy machine's renderer can take seconds while it puts the first pictures on screen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer->first; }, 30000)) << script.toStdString();
    return answer->second;
}

class ViewerFixture : public ::testing::Test
{
protected:
    // Each suite starts the service with its own data set in its SetUpTestSuite.
    static void TearDownTestSuite()
    {
        delete s_service;
        s_service = nullptr;
    }

    // The viewer's parts as the program fills them (without the menus' runs), and the catalogue.
    void SetUp() override
    {
        ASSERT_TRUE(s_service->isRunning()) << s_service->errorText().toStdString();
        s_service->clearFaults();
        host = std::make_unique<AlbumViewerWindows>(ViewerParts{});
        sync = std::make_unique<SyncFixture>(*s_service, SyncRoles{&messageBox, host.get()});
        sync->state.requestTransferTimeoutMs = 10000;
        profile = std::make_unique<WebProfile>();
        ViewerParts &parts = host->parts();
        parts.state = &sync->state;
        parts.browsing = &sync->browsing;
        parts.connectivity = &sync->connectivity;
        parts.messageBox = &messageBox;
        parts.reporter = &sync->reporter;
        parts.profile = profile->profile();
        parts.opener = &opener;
        standInPreview = std::make_unique<StandInImagePreview>();
        parts.preview = standInPreview.get();
        sync->client->GetAlbums();
        ASSERT_TRUE(sync->waitForEvents(1, 60000));
        ASSERT_EQ(sync->events.value(0), QStringLiteral("Completed"));
    }
    void TearDown() override
    {
        s_service->clearFaults();
        if (host)
            host->closeViewer();
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
        standInPreview.reset();
        sync.reset();
        profile.reset();
    }

    // Opens the album as the gallery does and waits for its first set of rows.
    frmWebSlideShow *open(const QString &albumId)
    {
        sync->browsing.AlbumViewerReady = false;
        sync->client->LoadAlbum(albumId, QString(), QString());
        const bool ready = QTest::qWaitFor(
            [&] {
                return host->viewer() && host->viewer()->AlbumID() == albumId && host->viewer()->gridReady()
                       && sync->browsing.AlbumViewerReady;
            },
            60000);
        EXPECT_TRUE(ready) << albumId.toStdString();
        if (!ready)
            return nullptr;
        // The pictures of the first set have been fetched and drawn: the page answers promptly again,
        // and a page torn down while they load could take the renderer down with it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return evaluate(host->viewer()->view(),
                                QStringLiteral("Array.from(document.images).every(i => i.complete)"))
                    .toBool();
            },
            60000));
        return host->viewer();
    }

    static inline testenv::Service *s_service = nullptr;
    RecordingMessageBox messageBox;
    RecordingOpener opener;
    QList<QUrl> &opened = opener.opened;
    // The photo preview the viewer is given: a plain window whose texts the tests read.
    std::unique_ptr<StandInImagePreview> standInPreview;
    std::unique_ptr<AlbumViewerWindows> host;
    std::unique_ptr<SyncFixture> sync;
    std::unique_ptr<WebProfile> profile;
};
