// An exported page that carries its photos, against downloading those photos: the same album of
// the local service (500 photos of 100 KiB by default) fetched by the download queue into a folder,
// and written as a page with "Put the photos in the page" (full-size photos and thumbnails fetched
// through the queue, put in as data addresses, the page written). The goal: the page within 1.5x
// the download. Prints the median of each, the ratio, the page's size and peak memory.
//   build/bench/offline_page_bench [photos=500] [runs=3] [KiB a photo=100]
#include "base/appstate.h"
#include "base/errorreport.h"
#include "client/catalogue.h"
#include "client/downloadqueue.h"
#include "client/fql.h"
#include "client/netaccess.h"
#include "viewer/exportrun.h"
#include "viewer/publishingstate.h"

#include "benchdownload.h"
#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// The export's windows, answering the share dialog once and showing nothing. They note when each
// progress display opens and closes, which splits the export into its phases ("Creating HTML...",
// "Fetching the photos...", the time between them and after the last until "Done!").
struct QuietWindows final : ExportRunWindows
{
    std::optional<ShareChoice> answer;
    bool done = false;
    QElapsedTimer clock;
    std::vector<double> marks; // ms: each progress display's opening and closing, then "Done!"
    QStringList titles;        // the progress displays' titles, in turn
    void showNoInternetPrompt() override {}
    std::optional<ShareChoice> askShare(Pages::ExportHeaderFooter &) override
    {
        clock.start();
        return std::exchange(answer, {});
    }
    void setControlsEnabled(bool) override {}
    void showProgress(const QString &title, int) override
    {
        titles << title;
        marks.push_back(clock.nsecsElapsed() / 1e6);
    }
    void setProgress(int, const QString &) override {}
    bool takeStopRequest() override { return false; }
    void hideProgress() override { marks.push_back(clock.nsecsElapsed() / 1e6); }
    void showDone() override
    {
        marks.push_back(clock.nsecsElapsed() / 1e6);
        done = true;
    }
    void showWriteFailure(const QString &message) override
    {
        std::fprintf(stderr, "export: %s\n", qPrintable(message));
    }
};

double download(const QList<DownloadItem> &items, const QString &folder, int *saved)
{
    DownloadCounts counts;
    const double ms = bench::timedQueueRun(items, folder, DownloadLimits(), &counts);
    *saved = counts.saved;
    return ms;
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
    QDir().mkpath(state.ResourcesFolder);

    QString aid;
    const QByteArray albums =
        bench::fetch(networkManager(), Fql::QueryAddress(base, Catalogue::AllAlbumsQuery(bench::kSampleUid), token));
    for (const Fql::Record &r : Fql::ReadAnswer(albums, u"album").records)
        if (r.text(u"photo_count").toInt() == photos)
            aid = r.text(u"aid");
    const QByteArray list =
        bench::fetch(networkManager(), Fql::QueryAddress(base, Catalogue::PhotoListQuery(aid), token));
    QList<PhotoSource> sources;
    ExportAlbum album;
    album.albumTitle = QStringLiteral("Benchmark");
    for (const Fql::Record &r : Fql::ReadAnswer(list, u"photo").records) {
        sources.append({r.text(u"src_big"), r.text(u"object_id")});
        Pages::ExportPhoto photo;
        photo.srcBig = r.text(u"src_big");
        photo.src = r.text(u"src");
        photo.caption = r.text(u"caption");
        photo.objectId = r.text(u"object_id");
        photo.created = r.text(u"created");
        photo.selected = QStringLiteral("0");
        photo.link = r.text(u"link");
        album.photos.append(photo);
    }
    album.shownCount = album.photos.size();
    const QList<DownloadItem> items = PlanDownloads(sources);
    if (items.size() != photos) {
        std::fprintf(stderr, "the album has %lld photos, not %d\n", qlonglong(items.size()), photos);
        return 1;
    }
    // Every picture the page carries: each photo and its thumbnail, which the service keeps as a
    // picture of its own. Once through, so that each is drawn and cached before anything is timed.
    QList<DownloadItem> pictures;
    for (const Pages::ExportPhoto &photo : album.photos) {
        bench::fetch(networkManager(), *photo.srcBig);
        bench::fetch(networkManager(), *photo.src);
        pictures.append({*photo.srcBig, QStringLiteral("%1.jpg").arg(pictures.size())});
        pictures.append({*photo.src, QStringLiteral("%1.jpg").arg(pictures.size())});
    }

    ErrorReporter reporter(state, nullptr, nullptr);
    PublishingState publishing;
    std::vector<double> downloads;
    std::vector<double> pictureDownloads;
    std::vector<double> pages;
    // Each progress display's time by its title, the time between them and after the last.
    QList<std::pair<QString, std::vector<double>>> phases;
    qint64 pageBytes = 0;
    for (int run = 0; run < runs; ++run) {
        const QString folder = work.filePath(QStringLiteral("download%1").arg(run));
        QDir().mkpath(folder);
        int saved = 0;
        downloads.push_back(download(items, folder, &saved));
        QDir(folder).removeRecursively();
        if (saved != photos) {
            std::fprintf(stderr, "the download saved %d of %d photos\n", saved, photos);
            return 1;
        }
        QDir().mkpath(folder);
        pictureDownloads.push_back(download(pictures, folder, &saved));
        QDir(folder).removeRecursively();
        if (saved != pictures.size()) {
            std::fprintf(stderr, "the download saved %d of %lld pictures\n", saved, qlonglong(pictures.size()));
            return 1;
        }

        const QString page = work.filePath(QStringLiteral("page%1.html").arg(run));
        QuietWindows windows;
        ShareChoice choice;
        choice.SaveLocation = page;
        choice.IncludeUserProfile = false;
        choice.EmbedPhotos = true;
        windows.answer = choice;
        QString align = QStringLiteral("Center");
        ExportRun exportRun(state, publishing, windows, &reporter, {});
        QElapsedTimer clock;
        clock.start();
        const int written = exportRun.run(album, Pages::ExportSet::All, true, align);
        pages.push_back(clock.nsecsElapsed() / 1e6);
        if (written != 1 || !windows.done || windows.marks.size() != 5 || windows.titles.size() != 2) {
            std::fprintf(stderr, "the page was not written whole\n");
            return 1;
        }
        const std::vector<double> &m = windows.marks;
        const QStringList names = {windows.titles.value(0), QStringLiteral("between"), windows.titles.value(1),
                                   QStringLiteral("after, to \"Done!\"")};
        for (int i = 0; i < 4; ++i) {
            if (phases.size() <= i)
                phases.append({names.at(i), {}});
            phases[i].second.push_back(m[i + 1] - m[i]);
        }
        pageBytes = QFileInfo(page).size();
        QFile::remove(page);
    }
    const double d = bench::median(downloads);
    const double both = bench::median(pictureDownloads);
    const double p = bench::median(pages);
    std::printf("album: %d photos of %d KiB; %d runs, medians\n", photos, photoKib, runs);
    std::printf("download of the photos (download queue):      %9.1f ms\n", d);
    std::printf("download of the photos and their thumbnails:  %9.1f ms (%lld pictures)\n", both,
                qlonglong(pictures.size()));
    std::printf("page with the photos in it, fetched and written: %9.1f ms (%.1f MiB page)\n", p,
                pageBytes / 1048576.0);
    for (const auto &[name, times] : phases)
        std::printf("  %-28s %9.1f ms\n", qPrintable(name), bench::median(times));
    std::printf("ratio page / download of the photos: %.2f (goal: at most 1.50)\n", p / d);
    std::printf("ratio page / download of the same pictures: %.2f\n", p / both);
    std::printf("peak RSS: %ld KiB\n", bench::peakRssKb());
    std::fflush(stdout);
    service.terminate();
    service.waitForFinished(10000);
    return 0;
}
