// An album downloaded from the local service on 127.0.0.1 into an empty folder, side by side:
// Kivra's download queue against curl fetching the same address list one after another over one
// connection (or, without curl, a plain sequential QNetworkAccessManager loop as the floor). The
// service closes every connection after its answer, so both connect once per photo; curl never
// has more than one connection open.
// Prints the median wall time of each with its spread, their ratio, the CPU time of each side and
// of the service, and the peak resident memory.
//   build/bench/download_bench [photos=500] [runs=5] [in flight=the queue's own] [KiB a photo=100]
#include "client/catalogue.h"
#include "client/downloadqueue.h"
#include "client/fql.h"
#include "client/netaccess.h"

#include "benchdownload.h"
#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double cpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// User + system time of another running process, from /proc (clock ticks).
double processCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // utime and stime are the 12th and 13th fields after the parenthesised name.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toLongLong() + fields.value(12).toLongLong()) * 1000.0 / sysconf(_SC_CLK_TCK);
}

qint64 folderBytes(const QString &folder, int *files)
{
    qint64 total = 0;
    *files = 0;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        total += info.size();
        ++*files;
    }
    return total;
}

int inFlight = 4;

double queueRun(const QList<DownloadItem> &items, const QString &folder, DownloadCounts *counts)
{
    DownloadLimits limits;
    limits.parallel = inFlight;
    return bench::timedQueueRun(items, folder, limits, counts);
}

// The child's own peak (VmHWM), polled while it runs: getrusage's figure for children also counts
// the pages of this process that the child had between fork and exec.
long childPeakKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

long curlPeakKb = 0;

double curlRun(const QString &curl, const QList<DownloadItem> &items, const QString &folder, bool *ok)
{
    QFile config(folder + QStringLiteral("/../curl-list.txt"));
    config.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const DownloadItem &item : items)
        config.write("url = \"" + item.address.toUtf8() + "\"\noutput = \"" + (folder + u'/' + item.fileName).toUtf8()
                     + "\"\n");
    config.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(curl, {QStringLiteral("--silent"), QStringLiteral("--show-error"), QStringLiteral("--fail"),
                         QStringLiteral("--config"), config.fileName()});
    process.waitForStarted();
    // VmHWM is a high-water mark: a sample now and then finds the peak, without taking the CPU
    // from curl and the service that a tight poll would.
    while (!process.waitForFinished(25))
        curlPeakKb = std::max(curlPeakKb, childPeakKb(process.processId()));
    *ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return clock.nsecsElapsed() / 1e6;
}

double loopRun(const QList<DownloadItem> &items, const QString &folder, bool *ok)
{
    QElapsedTimer clock;
    clock.start();
    *ok = true;
    for (const DownloadItem &item : items) {
        QFile out(folder + u'/' + item.fileName);
        *ok = out.open(QIODevice::WriteOnly) && out.write(bench::fetch(networkManager(), item.address)) > 0 && *ok;
    }
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int photos = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    inFlight = argc > 3 ? std::max(1, atoi(argv[3])) : DownloadLimits().parallel;
    const int photoKib = argc > 4 ? std::max(1, atoi(argv[4])) : 100;

    QTemporaryDir work;
    QProcess service;
    QString base, token;
    if (!bench::startService(service, bench::bigAlbumService(photos, photoKib, work.filePath(QStringLiteral("cache"))),
                             &base, &token))
        return 1;

    QString aid;
    const QByteArray albums = bench::fetch(
        networkManager(), Fql::QueryAddress(base, Catalogue::AllAlbumsQuery(QStringLiteral("100001234567890")), token));
    for (const Fql::Record &r : Fql::ReadAnswer(albums, u"album").records)
        if (r.text(u"photo_count").toInt() == photos)
            aid = r.text(u"aid");
    QList<PhotoSource> sources;
    const QByteArray list =
        bench::fetch(networkManager(), Fql::QueryAddress(base, Catalogue::PhotoListQuery(aid), token));
    for (const Fql::Record &r : Fql::ReadAnswer(list, u"photo").records)
        sources.append({r.text(u"src_big"), r.text(u"object_id")});
    const QList<DownloadItem> items = PlanDownloads(sources);
    if (items.size() != photos) {
        std::fprintf(stderr, "the album has %lld photos, not %d\n", qlonglong(items.size()), photos);
        return 1;
    }
    // Once through, so that every picture is drawn and cached before anything is timed.
    qint64 bytes = 0;
    for (const DownloadItem &item : items)
        bytes += bench::fetch(networkManager(), item.address).size();

    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    const long rssBefore = bench::peakRssKb();
    std::vector<double> kivra;
    std::vector<double> other;
    double kivraCpu = 0;
    double otherCpu = 0;
    double kivraServiceCpu = 0;
    double otherServiceCpu = 0;
    for (int run = 0; run < runs; ++run) {
        for (int side = 0; side < 2; ++side) {
            const bool kivraFirst = run % 2 == 0;
            const QString folder = work.filePath(QStringLiteral("run%1-%2").arg(run).arg(side));
            QDir().mkpath(folder);
            int files = 0;
            const double serviceCpu = processCpuMs(service.processId());
            if ((side == 0) == kivraFirst) {
                DownloadCounts counts;
                const double cpu = cpuMs(RUSAGE_SELF);
                kivra.push_back(queueRun(items, folder, &counts));
                kivraCpu += cpuMs(RUSAGE_SELF) - cpu;
                kivraServiceCpu += processCpuMs(service.processId()) - serviceCpu;
                if (counts.saved != photos || folderBytes(folder, &files) != bytes) {
                    std::fprintf(stderr, "Kivra saved %d of %d photos\n", counts.saved, photos);
                    return 1;
                }
            } else {
                bool ok = false;
                const double cpu = cpuMs(curl.isEmpty() ? RUSAGE_SELF : RUSAGE_CHILDREN);
                other.push_back(curl.isEmpty() ? loopRun(items, folder, &ok) : curlRun(curl, items, folder, &ok));
                otherCpu += cpuMs(curl.isEmpty() ? RUSAGE_SELF : RUSAGE_CHILDREN) - cpu;
                otherServiceCpu += processCpuMs(service.processId()) - serviceCpu;
                if (!ok || folderBytes(folder, &files) != bytes) {
                    std::fprintf(stderr, "the comparison run failed\n");
                    return 1;
                }
            }
            QDir(folder).removeRecursively();
        }
    }
    const double k = bench::median(kivra);
    const double o = bench::median(other);
    std::printf("album: %d photos, %.1f KiB each on average, %.1f MiB in all; %d runs, medians\n", photos,
                bytes / 1024.0 / photos, bytes / 1048576.0, runs);
    const auto [kMin, kMax] = std::minmax_element(kivra.begin(), kivra.end());
    const auto [oMin, oMax] = std::minmax_element(other.begin(), other.end());
    std::printf("kivra download queue (%d in flight): %9.1f ms (%.1f to %.1f)\n", inFlight, k, *kMin, *kMax);
    std::printf("%-35s %9.1f ms (%.1f to %.1f)\n",
                curl.isEmpty() ? "sequential QNetworkAccessManager:" : "curl, one connection, sequential:", o, *oMin,
                *oMax);
    std::printf("CPU time per run (user + system): kivra %.1f ms, %s %.1f ms\n", kivraCpu / runs,
                curl.isEmpty() ? "loop" : "curl", otherCpu / runs);
    std::printf("the service's CPU time per run: %.1f ms serving kivra, %.1f ms serving %s\n", kivraServiceCpu / runs,
                otherServiceCpu / runs, curl.isEmpty() ? "the loop" : "curl");
    std::printf("ratio kivra / %s: %.2f\n", curl.isEmpty() ? "loop" : "curl", k / o);
    std::printf("peak RSS: kivra process %ld KiB (%ld KiB before the timed runs), curl %ld KiB\n", bench::peakRssKb(),
                rssBefore, curlPeakKb);
    std::fflush(stdout);
    service.terminate();
    service.waitForFinished(10000);
    return 0;
}
