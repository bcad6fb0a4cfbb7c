// The download queue hands the network more photos than it opens connections to a host: the ones
// waiting for a connection are neither timed out nor charged for the wait.
#include "download_fixture.h"

#include "client/photofile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

using DownloadWaitingTest = DownloadQueueTest;

TEST_F(DownloadWaitingTest, PhotosWaitingForAConnectionKeepTheirTime)
{
    const QList<DownloadItem> items = PlanDownloads(albumPhotos(12).mid(0, 12));
    ASSERT_EQ(items.size(), 12);
    // The six requests that get a connection first trickle: alive, but never done in time. The
    // other six wait in the network access manager's queue until those end at their deadline.
    fault(QStringLiteral("kind=trickle&ms=50&count=6&path=/hphotos-ak-snc6"));
    limits.parallel = 12;
    limits.transferTimeoutMs = 1000;
    limits.baseDeadlineMs = 3000;
    const QString folder = testenv::makeDir(QStringLiteral("waiting"));

    QElapsedTimer clock;
    clock.start();
    QList<qint64> savedAtMs;
    const RunResult result = run(folder, items, [&](DownloadQueue &, const Ended &e) {
        if (e.ok)
            savedAtMs.append(clock.elapsed());
    });
    ASSERT_TRUE(result.finished);

    EXPECT_EQ(result.counts.saved, 6);
    EXPECT_EQ(result.counts.failed, 6);
    for (const Ended &e : result.files) {
        if (!e.ok) {
            EXPECT_TRUE(e.reason.contains(QStringLiteral("took longer than"))) << e.reason.toStdString();
        }
    }
    for (const qint64 atMs : savedAtMs)
        EXPECT_GT(atMs, limits.transferTimeoutMs); // it waited longer than a silence may last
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
