// A repeat download of an unchanged album against its first download, on the local service:
// each run asks the album's photo list, compares it with the ledger and the files on disk, and
// fetches what is missing (all of it the first time, nothing the second). Prints the median of
// each, the photo-list request alone and the hashing of the saved files alone, which together
// are what a repeat download should cost.
//   build/bench/archive_bench [photos=500] [runs=3] [KiB a photo=100]
#include "client/albumdownloadrun.h"
#include "client/archiveplan.h"
#include "client/catalogue.h"
#include "client/downloadqueue.h"
#include "client/fql.h"
#include "client/netaccess.h"
#include "store/connection.h"
#include "store/provision.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

struct Run
{
    double ms = 0;
    DownloadCounts counts;
};

// The photo list asked of the service, then the album into `folder` with the ledger kept.
Run downloadAlbum(const QString &base, const QString &token, const QString &aid, const QString &folder)
{
    QElapsedTimer clock;
    clock.start();
    const QByteArray list =
        bench::fetch(networkManager(), Fql::QueryAddress(base, Catalogue::AlbumPhotosQuery(aid), token));
    const QList<PhotoSource> photos = PhotoSourcesOf(Fql::ReadAnswer(list, u"photo").records);
    AlbumDownloadRun run(folder, DownloadLimits(), QString(), nullptr);
    run.keepLedger(aid, AppDatabase());
    Run result;
    QEventLoop loop;
    QObject::connect(&run, &AlbumDownloadRun::finished, &loop, [&](const DownloadCounts &counts) {
        result.counts = counts;
        loop.quit();
    });
    QString error;
    if (!run.start(photos, &error)) {
        std::fprintf(stderr, "the run did not start: %s\n", qPrintable(error));
        return result;
    }
    loop.exec();
    result.ms = clock.nsecsElapsed() / 1e6;
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int photos = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int photoKib = argc > 3 ? std::max(1, atoi(argv[3])) : 100;

    QTemporaryDir work;
    QProcess service;
    QString base, token;
    if (!bench::startService(service, bench::bigAlbumService(photos, photoKib, work.filePath(QStringLiteral("cache"))),
                             &base, &token))
        return 1;
    const AppState state = bench::benchState(work.filePath(QStringLiteral("data")), base);
    if (!bench::createSignedInDatabase(state, token))
        return 1;

    QString aid;
    const QByteArray albums =
        bench::fetch(networkManager(), Fql::QueryAddress(base, Catalogue::AllAlbumsQuery(bench::kSampleUid), token));
    for (const Fql::Record &r : Fql::ReadAnswer(albums, u"album").records)
        if (r.text(u"photo_count").toInt() == photos)
            aid = r.text(u"aid");
    if (aid.isEmpty()) {
        std::fprintf(stderr, "no album of %d photos\n", photos);
        return 1;
    }
    // Every picture drawn and cached by the service before anything is timed.
    const QByteArray list =
        bench::fetch(networkManager(), Fql::QueryAddress(base, Catalogue::AlbumPhotosQuery(aid), token));
    for (const PhotoSource &photo : PhotoSourcesOf(Fql::ReadAnswer(list, u"photo").records))
        bench::fetch(networkManager(), photo.srcBig);

    std::vector<double> first, repeat, listOnly, hashOnly;
    for (int i = 0; i < runs; ++i) {
        // Each run its own folder (a new folder is a first download for the ledger).
        const QString folder = work.filePath(QStringLiteral("run%1").arg(i));
        QDir().mkpath(folder);
        const Run a = downloadAlbum(base, token, aid, folder);
        const Run b = downloadAlbum(base, token, aid, folder);
        if (a.counts.saved != photos || b.counts.present != photos) {
            std::fprintf(stderr, "run %d: first saved %d, repeat found %d present of %d\n", i, a.counts.saved,
                         b.counts.present, photos);
            return 1;
        }
        first.push_back(a.ms);
        repeat.push_back(b.ms);
        listOnly.push_back(bench::medianMs(1, [&] {
            bench::fetch(networkManager(), Fql::QueryAddress(base, Catalogue::AlbumPhotosQuery(aid), token));
        }));
        hashOnly.push_back(bench::medianMs(1, [&] {
            for (const QString &name : QDir(folder).entryList(QDir::Files))
                (void)DigestOfFile(QDir(folder).filePath(name));
        }));
    }
    std::printf("album: %d photos of %d KiB; %d runs, medians\n", photos, photoKib, runs);
    std::printf("first download:                 %9.1f ms\n", bench::median(first));
    std::printf("repeat download (0 new, %d already present): %9.1f ms\n", photos, bench::median(repeat));
    std::printf("  the photo-list request alone: %9.1f ms\n", bench::median(listOnly));
    std::printf("  hashing the saved files alone:%9.1f ms\n", bench::median(hashOnly));
    std::printf("repeat / (list + hashing): %.2f; repeat / first: %.3f\n",
                bench::median(repeat) / (bench::median(listOnly) + bench::median(hashOnly)),
                bench::median(repeat) / bench::median(first));
    service.terminate();
    service.waitForFinished(5000);
    return 0;
}
