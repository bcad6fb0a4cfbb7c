// The collage program on a big album: the photos fetched plainly (the floor), then the collage
// window on screen fetching the same photos: how soon the first photos show after they arrive, the
// longest time the window did not answer, the save, and memory; then the program itself
// (`gallery --save`) from start to saved picture.
//   xvfb-run -a build/bench/collage_bench [photos=10000] [photo-kib, 0 = as drawn] [gallery program]
// (another build's `gallery` as the third argument times that one from start to saved picture).
// Targets: first photos within 1 s of their arrival; window answering throughout (longest stall
// printed); fetch + save within 2x the floor's fetch; peak memory at most about 1 GB. The service
// runs on the same machine and shares its cores, so the CPU time of this process and of the service
// is printed for each part too, and the machine's load: on a busy machine the times stretch, the
// CPU times much less.
#include "benchsupport.h"

#include "base/unicodetextfile.h"
#include "client/catalogue.h"
#include "client/fql.h"
#include "pages/collagedata.h"

#include "collagecanvas.h"
#include "collagedocument.h"
#include "collagewindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

// CPU time (user and system) in ms: this process's, or another's from /proc.
double cpuMs(qint64 pid = 0)
{
    if (pid == 0) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3
               + usage.ru_stime.tv_usec / 1e3;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command's name, which ends with the last ')': utime and stime are the
    // 12th and 13th of them, in clock ticks.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

QByteArray machineLoad()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().trimmed() : QByteArray("?");
}

// Every address fetched, `parallel` at a time; the milliseconds it took.
double fetchAll(const QStringList &addresses, int parallel, qint64 *bytes)
{
    QNetworkAccessManager network;
    QElapsedTimer clock;
    clock.start();
    int next = 0;
    int running = 0;
    *bytes = 0;
    QEventLoop loop;
    std::function<void()> pump = [&] {
        while (running < parallel && next < addresses.size()) {
            ++running;
            QNetworkReply *reply = network.get(QNetworkRequest(QUrl(addresses.at(next++))));
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
                *bytes += reply->readAll().size();
                reply->deleteLater();
                --running;
                pump();
                if (running == 0 && next == addresses.size())
                    loop.quit();
            });
        }
    };
    pump();
    loop.exec();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QStringList serviceArgs{QStringLiteral("--big-albums"), QStringLiteral("1"), QStringLiteral("--big-album-photos"),
                            QString::number(count)};
    if (argc > 2 && atoi(argv[2]) > 0)
        serviceArgs << QStringLiteral("--photo-kib") << QString::fromLocal8Bit(argv[2]);
    QProcess service;
    QString base;
    QString token;
    if (!bench::startService(service, serviceArgs, &base, &token))
        return 1;
    QNetworkAccessManager network;
    const auto ask = [&](const QString &query, QStringView table) {
        return Fql::ReadAnswer(QString::fromUtf8(bench::fetch(network, Fql::QueryAddress(base, query, token))), table)
            .records;
    };
    QString aid;
    int most = 0;
    for (const Fql::Record &r : ask(Catalogue::AllAlbumsQuery(bench::kSampleUid), u"album")) {
        if (r.text(u"photo_count").toInt() > most) {
            most = r.text(u"photo_count").toInt();
            aid = r.text(u"aid");
        }
    }
    QList<Collage::Photo> photos;
    QStringList addresses;
    for (const Fql::Record &r : ask(Catalogue::PhotoListQuery(aid), u"photo")) {
        photos.append({int(photos.size() + 1), r.text(u"caption"), r.text(u"src_big")});
        addresses << r.text(u"src_big");
    }
    if (photos.size() < count) {
        std::fprintf(stderr, "the service's album has %d photos, not %d\n", int(photos.size()), count);
        return 1;
    }
    QTemporaryDir folder;
    const QString data = folder.filePath(QStringLiteral("data.xml"));
    QString error;
    if (const Result<void> written =
            WriteUnicodeTextFile(data, Collage::DataXml(QStringLiteral("Benchmark Album"), photos));
        !written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.error()));
        return 1;
    }

    // The floor: the same photos fetched as plainly as can be (the service draws each photo on its
    // first request, so one pass warms it).
    qint64 bytes = 0;
    fetchAll(addresses, 12, &bytes);
    const qint64 servicePid = service.processId();
    const double floorCpu = cpuMs(), floorServiceCpu = cpuMs(servicePid);
    const double floorMs = fetchAll(addresses, 12, &bytes);
    const double floorCpuMs = cpuMs() - floorCpu, floorServiceCpuMs = cpuMs(servicePid) - floorServiceCpu;
    std::printf("load average before: %s\n", machineLoad().constData());
    std::printf("photos: %d, %.1f MiB in all\n", int(addresses.size()), bytes / 1048576.0);
    std::printf("floor: fetching every photo: %.0f ms; CPU %.0f ms here, %.0f ms the service's\n", floorMs, floorCpuMs,
                floorServiceCpuMs);
    std::fflush(stdout);

    // The window on screen.
    CollageDocument document;
    if (!CollageDocument::read(data, &document, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    {
        CollageWindow window(document);
        window.show();
        QElapsedTimer clock;
        double firstArrived = -1;
        double firstShown = -1;
        double longestStall = 0;
        double lastTick = 0;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
            const double now = clock.nsecsElapsed() / 1e6;
            longestStall = std::max(longestStall, now - lastTick);
            lastTick = now;
            if (firstArrived < 0 && window.loaded() > 0)
                firstArrived = now;
            if (firstShown < 0 && window.canvas()->photosPainted() > 0)
                firstShown = now;
        });
        QSignalSpy finished(&window, &CollageWindow::finished);
        QSignalSpy saved(&window, &CollageWindow::saved);
        const double windowCpu = cpuMs(), windowServiceCpu = cpuMs(servicePid);
        clock.start();
        ticker.start();
        window.start();
        while (finished.isEmpty())
            finished.wait(600000);
        const double fetchedMs = clock.nsecsElapsed() / 1e6;
        const double fetchedCpuMs = cpuMs() - windowCpu;
        const long fetchedRss = bench::peakRssKb();
        window.saveTo(folder.filePath(QStringLiteral("collage.png")));
        while (saved.isEmpty())
            saved.wait(600000);
        const double totalMs = clock.nsecsElapsed() / 1e6;
        const double totalCpuMs = cpuMs() - windowCpu, totalServiceCpuMs = cpuMs(servicePid) - windowServiceCpu;
        ticker.stop();
        if (!saved.at(0).at(0).toBool())
            std::fprintf(stderr, "save failed: %s\n", qPrintable(saved.at(0).at(1).toString()));
        const QSize size = window.layout().size();
        const double fileMiB = QFileInfo(folder.filePath(QStringLiteral("collage.png"))).size() / 1048576.0;
        const long peakMiB = bench::peakRssKb() / 1024;
        std::printf("window: %d photos in, %d failed; %d x %d px collage, %.0f MiB file\n", window.loaded(),
                    window.failed(), size.width(), size.height(), fileMiB);
        std::printf("window: first photo shown %.0f ms after it arrived (target <= 1000)\n", firstShown - firstArrived);
        std::printf("window: longest time not answering %.0f ms\n", longestStall);
        std::printf("window: every photo in after %.0f ms (%.2fx the floor), memory then %ld MiB\n", fetchedMs,
                    fetchedMs / floorMs, fetchedRss / 1024);
        std::printf("window: saved after %.0f ms more; fetch + save %.0f ms = %.2fx the floor (target <= 2)\n",
                    totalMs - fetchedMs, totalMs, totalMs / floorMs);
        std::printf("window: CPU here %.0f ms until every photo was in, %.0f ms until saved (%.2fx the floor's); "
                    "the service's %.0f ms\n",
                    fetchedCpuMs, totalCpuMs, totalCpuMs / floorCpuMs, totalServiceCpuMs);
        // Per photo, the figure that load disturbs least: what each photo costs this process.
        std::printf("window: CPU per photo until saved %.2f ms here (the floor's %.2f ms), %.2f ms the service's\n",
                    totalCpuMs / count, floorCpuMs / count, totalServiceCpuMs / count);
        std::printf("window: CPU of both, fetch + save %.0f ms = %.2fx the floor's %.0f ms\n",
                    totalCpuMs + totalServiceCpuMs, (totalCpuMs + totalServiceCpuMs) / (floorCpuMs + floorServiceCpuMs),
                    floorCpuMs + floorServiceCpuMs);
        std::printf("window: peak memory %ld MiB (target <= about 1024)\n", peakMiB);
        std::printf("load average after: %s\n", machineLoad().constData());
    }

    // The program itself, from start to saved picture.
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    const QString gallery = argc > 3
                                ? QString::fromLocal8Bit(argv[3])
                                : QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kivra/gallery");
    std::printf("program: %s\n", qPrintable(gallery));
    std::fflush(stdout);
    program.start(gallery, {QStringLiteral("--data"), data, QStringLiteral("--save"),
                            folder.filePath(QStringLiteral("program.png"))});
    program.waitForFinished(-1);
    const double programMs = clock.nsecsElapsed() / 1e6;
    std::printf("gallery --save: exit %d after %.0f ms = %.2fx the floor; peak memory %ld MiB\n", program.exitCode(),
                programMs, programMs / floorMs, bench::peakRssKb(RUSAGE_CHILDREN) / 1024);
    service.terminate();
    service.waitForFinished();
    return 0;
}
