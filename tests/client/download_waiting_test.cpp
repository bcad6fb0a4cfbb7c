// The download queue hands the network more photos than it opens connections to a host: the ones
// waiting for a connection are neither timed out nor charged for the wait.
#include "request_service.h"
#include "sync_fixture.h"

#include "client/catalogue.h"
#include "client/downloadqueue.h"
#include "client/fql.h"
#include "client/photofile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace {

struct Ended
{
    bool ok = false;
    QString reason;
    qint64 atMs = 0;
};

class DownloadWaitingTest : public ServiceTest
{
protected:
    QList<PhotoSource> albumPhotos(int count)
    {
        const auto ask = [&](const QString &query, QStringView table) {
            const HttpAnswer a = SyncHttpRequest(state).call(QStringLiteral("GET"),
                                                             Fql::QueryAddress(service.base(), query, service.token()));
            return Fql::ReadAnswer(a.text(), table).records;
        };
        QString aid;
        for (const Fql::Record &r : ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album")) {
            if (r.text(u"photo_count").toInt() >= count) {
                aid = r.text(u"aid");
                break;
            }
        }
        QList<PhotoSource> photos;
        for (const Fql::Record &r : ask(Catalogue::PhotoListQuery(aid), u"photo"))
            photos.append({r.text(u"src_big"), r.text(u"object_id")});
        return photos.mid(0, count);
    }
};

TEST_F(DownloadWaitingTest, PhotosWaitingForAConnectionKeepTheirTime)
{
    const QList<DownloadItem> items = PlanDownloads(albumPhotos(12));
    ASSERT_EQ(items.size(), 12);
    // The six requests that get a connection first trickle: alive, but never done in time. The
    // other six wait in the network access manager's queue until those end at their deadline.
    fault(QStringLiteral("kind=trickle&ms=50&count=6&path=/hphotos-ak-snc6"));
    DownloadLimits limits;
    limits.parallel = 12;
    limits.transferTimeoutMs = 1000;
    limits.baseDeadlineMs = 3000;
    const QString folder = testenv::makeDir(QStringLiteral("waiting"));

    DownloadQueue queue(folder, limits, nullptr);
    QList<Ended> ended;
    bool finished = false;
    QElapsedTimer clock;
    QObject::connect(&queue, &DownloadQueue::fileFinished, &queue,
                     [&](int, const QString &, bool ok, const QString &reason) {
        ended.append({ok, reason, clock.elapsed()});
    });
    QObject::connect(&queue, &DownloadQueue::finished, &queue, [&] { finished = true; });
    clock.start();
    queue.start(items);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 60000));

    EXPECT_EQ(queue.counts().saved, 6);
    EXPECT_EQ(queue.counts().failed, 6);
    for (const Ended &e : ended) {
        SCOPED_TRACE(e.reason.toStdString());
        if (e.ok)
            EXPECT_GT(e.atMs, limits.transferTimeoutMs); // it waited longer than a silence may last
        else
            EXPECT_TRUE(e.reason.contains(QStringLiteral("took longer than")));
    }
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(names.size(), 6);
    for (const QString &name : names) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(LooksLikeImage(file.read(16))) << name.toStdString();
        EXPECT_FALSE(PhotoFile::isTemporaryName(name));
    }
}

} // namespace
