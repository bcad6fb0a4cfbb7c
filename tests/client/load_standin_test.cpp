// The stand-in album viewer opened by album loading, as a real window.
#include "sync_fixture.h"

#include "client/catalogue.h"
#include "viewer/standin_albumviewer.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTest>

// Uses a real viewer host without message or busy roles, and opens two albums in turn.
TEST(LoadStandIn, AlbumLoadingOpensOneWindowWithTheAlbum)
{
    testenv::Service service;
    ASSERT_TRUE(service.isRunning()) << service.errorText().toStdString();
    StandInAlbumViewerHost host(nullptr);
    SyncFixture f(service, SyncRoles{nullptr, &host, nullptr});

    QList<Fql::Record> withPhotos;
    for (const Fql::Record &r : f.ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album").records)
        if (r.text(u"photo_count").toInt() > 0)
            withPhotos << r;
    // Two albums with photos are needed so that the second load can replace the first viewer.
    ASSERT_GE(withPhotos.size(), 2);

    // The QPointer turns null once the first viewer is deleted, which the final wait checks for.
    QPointer<StandInAlbumViewer> first;
    for (int i = 0; i < 2; ++i) {
        const Fql::Record &album = withPhotos.at(i);
        f.browsing.AlbumViewerReady = false;
        f.client->LoadAlbum(album.text(u"aid"), QString(), QStringLiteral("Zoë D'Angelo"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.browsing.AlbumViewerReady; }, 20000));
        StandInAlbumViewer *viewer = host.viewer();
        ASSERT_TRUE(viewer);
        if (i == 0)
            first = viewer;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer));
        EXPECT_EQ(viewer->albumId(), album.text(u"aid"));
        EXPECT_EQ(viewer->title(), album.text(u"name"));
        EXPECT_EQ(viewer->photoCount(), album.text(u"photo_count").toInt());
        const QString text = viewer->findChild<QLabel *>(QStringLiteral("lblAlbum"))->text();
        // The album label must state the photo count as "N photos".
        EXPECT_TRUE(text.contains(QStringLiteral("%1 photos").arg(viewer->photoCount())));
        // Writes one screenshot per album for inspection. The result of save is not checked.
        viewer->grab().save(QStringLiteral("/tmp/kivra-standin-viewer-%1.png").arg(i));
    }
    // One viewer at a time: the first window has gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first || first == host.viewer(); }, 5000))
        << "the first viewer was closed but never deleted";
    // qobject_cast gives null for other top-level widgets, and each visible viewer adds true, that
    // is 1, to the count.
    int open = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        open += qobject_cast<StandInAlbumViewer *>(w) && w->isVisible();
    EXPECT_EQ(open, 1);
}
