// The user's path at two sizes of the local service's data: `large` (about 10,000 albums) and ten
// times that (`--albums 100000`, about 100,000 albums and 2 million photos), each in a process of
// its own, side by side in one table with the growth of each figure against the growth of the data:
// - the catalogue update through the client's own code (as sync_bench), and the largest gap
//   between the ticks of a 10 ms timer meanwhile;
// - the main window's first gallery page (a new listing of 50 albums), Show Next, and Show All
//   (stopped with its Cancel once 10,000 albums are in) with its largest timer gap;
// - the search box's suggestion list for the most common first name;
// - opening the biggest album in the viewer, from the click to its first rows;
// - the database's size, this process's peak resident memory and the proportional set size of
//   every process of the program (not the service) at the end.
// The machine's load shows in the wall times: run it on a quiet machine, or several times.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/scale_bench [runs] [albums at 10x]
// One size alone: scale_bench --one <albums, 0 for the preset's>.
#include "benchsupport.h"

#include "app/programwiring.h"
#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/roles/albumviewerhost.h"
#include "browser/ctlfriendalbum.h"
#include "browser/friendsearchbar.h"
#include "browser/frmmain.h"
#include "browser/gallerylisting.h"
#include "browser/updateprogresspanel.h"
#include "client/clsfacebook.h"
#include "client/serviceaccess.h"
#include "shell/messagebox.h"
#include "store/connection.h"
#include "store/options.h"
#include "viewer/albumviewerwindows.h"
#include "viewer/frmwebslideshow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Show All at the larger size stops after this many albums.
constexpr int kShowAllCap = 10000;

// Album loading's viewer with the moment the first rows are on the viewer's page.
class TimedViewerHost final : public AlbumViewerHost
{
public:
    explicit TimedViewerHost(AlbumViewerWindows &inner) : m_inner(inner) {}
    void warmUpViewer() override { m_inner.warmUpViewer(); }
    void releaseWarmViewer() override { m_inner.releaseWarmViewer(); }
    void closeViewer() override { m_inner.closeViewer(); }
    void prepareViewer(const AlbumViewerInput &input) override { m_inner.prepareViewer(input); }
    void setViewerDetails(const QString &albumXml, clsFacebook *client) override
    {
        m_inner.setViewerDetails(albumXml, client);
    }
    void showViewer() override
    {
        m_inner.showViewer();
        shown = true;
    }
    bool shown = false;

private:
    AlbumViewerWindows &m_inner;
};

// This process's processor time (user and system) so far: it grows with the work, not with the
// machine's load.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The figures of one size, as `key value` lines on stdout for the table.
QMap<QString, double> g_figures;
void figure(const char *key, double value)
{
    g_figures.insert(QLatin1String(key), value);
    std::printf("%s %.3f\n", key, value);
    std::fflush(stdout);
}

int fail(const char *what)
{
    std::fprintf(stderr, "scale_bench: %s\n", what);
    return 1;
}

int runOne(int albumsOption)
{
    QTemporaryDir folder;
    QProcess service;
    QString base, token;
    AppState state;
    QStringList arguments{QStringLiteral("--preset"), QStringLiteral("large")};
    if (albumsOption > 0)
        arguments << QStringLiteral("--albums") << QString::number(albumsOption);
    QElapsedTimer clock;
    clock.start();
    if (!bench::startSignedIn(service, arguments, folder.path(), &state, &base, &token))
        return 1;
    std::fprintf(stderr, "service ready in %.1f s\n", clock.nsecsElapsed() / 1e9);
    for (const char *name : {"DizeZora.css", "Actions.bmp"})
        QFile::copy(QStringLiteral(KIVRA_SHARE_DIR "/") + QLatin1String(name),
                    state.ResourcesFolder + QLatin1String(name));
    if (!SetStartupBool(false))
        return 1;

    // The program's own wiring around the benchmark's data folder; the viewer is timed.
    ProgramWiring program(state);
    TimedViewerHost viewerHost(program.albumViewer);
    clsFacebook &client = program.makeClient(&viewerHost);
    BrowsingState &browsing = program.browsing;

    // The update, as the program runs it, into the empty catalogue.
    {
        bench::QuietCaller caller;
        client.objCallerForm(&caller);
        QEventLoop loop;
        bool completed = false;
        const auto c1 = QObject::connect(&client, &clsFacebook::AlbumUpdateCompleted, &loop, [&] {
            completed = true;
            loop.quit();
        });
        const auto c2 = QObject::connect(&client, &clsFacebook::AlbumUpdateCancelled, &loop, &QEventLoop::quit);
        bench::GapWatch gap;
        gap.start();
        const double cpuBefore = cpuMs();
        clock.start();
        client.GetAlbums();
        loop.exec();
        figure("update_ms", clock.nsecsElapsed() / 1e6);
        figure("update_cpu_ms", cpuMs() - cpuBefore);
        figure("update_gap_ms", gap.stop());
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        client.objCallerForm(nullptr);
        if (!completed)
            return fail("the update did not complete");
    }
    {
        QSqlQuery count(AppDatabase());
        count.exec(QStringLiteral("SELECT (SELECT count(*) FROM tblAlbums), (SELECT count(*) FROM tblFacebook)"));
        count.next();
        figure("albums", count.value(0).toDouble());
        figure("profiles", count.value(1).toDouble());
    }
    // The write-ahead log as the update leaves it, then the file with the log written back.
    figure("database_wal_mib", QFileInfo(state.DatabasePath + QStringLiteral("-wal")).size() / 1048576.0);
    QSqlQuery(AppDatabase()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    figure("database_mib", QFileInfo(state.DatabasePath).size() / 1048576.0);

    // The main window with its gallery.
    auto window = std::make_unique<frmMain>(program.mainWindowParts());
    auto *gallery = static_cast<ctlFriendAlbum *>(window->gallery());
    window->show();
    clock.start();
    window->load();
    figure("window_load_ms", clock.nsecsElapsed() / 1e6);

    // A new listing of the first page, and the next page after it.
    std::vector<double> firstMs, nextMs;
    for (int i = 0; i < 5; ++i) {
        clock.start();
        gallery->CallCboAlbumOwnerChange(QStringLiteral("All"));
        firstMs.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        gallery->showNext();
        nextMs.push_back(clock.nsecsElapsed() / 1e6);
    }
    figure("first_page_ms", bench::median(firstMs));
    figure("show_next_ms", bench::median(nextMs));
    if (gallery->listing()->shownCount() != 2 * 50)
        return fail("Show Next did not show a second page");

    // The suggestion list for the most common first name.
    QString common;
    {
        QSqlQuery query(AppDatabase());
        query.exec(QStringLiteral("SELECT substr(strFullName, 1, instr(strFullName, ' ') - 1) AS first, count(*)"
                                  " FROM tblFacebook WHERE instr(strFullName, ' ') > 1 GROUP BY first"
                                  " ORDER BY count(*) DESC, first LIMIT 1"));
        if (query.next())
            common = query.value(0).toString();
    }
    std::vector<double> searchMs;
    for (int i = 0; i < 5; ++i) {
        clock.start();
        window->search()->LoadFriendsNames(common);
        searchMs.push_back(clock.nsecsElapsed() / 1e6);
    }
    figure("search_ms", bench::median(searchMs));
    figure("search_rows", window->search()->grid()->rowCount());
    std::fprintf(stderr, "common name: %s\n", qPrintable(common));

    // Show All from the first page, stopped with its Cancel once the cap is in.
    gallery->CallCboAlbumOwnerChange(QStringLiteral("All"));
    auto *panel = gallery->findChild<UpdateProgressPanel *>(QStringLiteral("fraShowAllProgress"));
    if (!panel)
        return fail("no Show All progress panel");
    QTimer capWatch;
    QObject::connect(&capWatch, &QTimer::timeout, &capWatch, [&] {
        if (gallery->listing()->shownCount() >= kShowAllCap) {
            capWatch.stop();
            emit panel->cancelClicked();
        }
    });
    MessageBox::setNextAnswer(MsgResult::Yes);
    bench::GapWatch gap;
    gap.start();
    capWatch.start(1);
    clock.start();
    gallery->showAll();
    figure("show_all_ms", clock.nsecsElapsed() / 1e6);
    figure("show_all_gap_ms", gap.stop());
    capWatch.stop();
    figure("show_all_albums", gallery->listing()->shownCount());

    // The biggest album in the viewer, maximised.
    QString biggest;
    int biggestCount = 0;
    {
        QSqlQuery query(AppDatabase());
        query.exec(QStringLiteral(
            "SELECT AlbumID, AlbumPhoto_Count FROM tblAlbums ORDER BY AlbumPhoto_Count DESC, AlbumID LIMIT 1"));
        if (query.next()) {
            biggest = query.value(0).toString();
            biggestCount = query.value(1).toInt();
        }
    }
    figure("biggest_album_photos", biggestCount);
    viewerHost.shown = false;
    browsing.AlbumViewerReady = false;
    clock.start();
    client.LoadAlbum(biggest, QString(), QString());
    while (!viewerHost.shown)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    figure("open_album_ms", clock.nsecsElapsed() / 1e6);
    if (!program.albumViewer.viewer() || !program.albumViewer.viewer()->gridReady())
        return fail("the viewer did not show its rows");

    pause(2000);
    figure("pss_all_mib",
           (bench::pssTreeKb(QCoreApplication::applicationPid()) - bench::pssTreeKb(service.processId())) / 1024.0);
    figure("peak_rss_mib", bench::peakRssKb() / 1024.0);

    program.albumViewer.closeViewer();
    pause(100);
    window.reset();
    QSqlDatabase::database(kAppDatabase).close();
    service.terminate();
    service.waitForFinished(10000);
    return 0;
}

struct Row
{
    const char *key;
    const char *label;
    const char *unit;
};

const Row kRows[] = {
    {"albums", "albums in the catalogue", ""},
    {"update_ms", "catalogue update", "ms"},
    {"update_cpu_ms", "  of it processor time in this process", "ms"},
    {"update_gap_ms", "  largest timer gap in the update", "ms"},
    {"window_load_ms", "main window's load (skeleton + first page)", "ms"},
    {"first_page_ms", "first page (new listing of 50)", "ms"},
    {"show_next_ms", "Show Next (50 more)", "ms"},
    {"show_all_albums", "Show All: albums put in", ""},
    {"show_all_ms", "Show All to the last cell (or Cancel)", "ms"},
    {"show_all_gap_ms", "  largest timer gap in Show All", "ms"},
    {"search_rows", "suggestions for the common name", ""},
    {"search_ms", "suggestion list", "ms"},
    {"biggest_album_photos", "biggest album: photos", ""},
    {"open_album_ms", "biggest album: click to first rows", "ms"},
    {"database_mib", "database file (log written back)", "MiB"},
    {"database_wal_mib", "  its write-ahead log after the update", "MiB"},
    {"peak_rss_mib", "peak resident memory (this process)", "MiB"},
    {"pss_all_mib", "PSS, all processes, at the end", "MiB"},
};

// Runs one size in a child process `runs` times; every figure's values in order.
bool runSize(int albums, int runs, QMap<QString, std::vector<double>> *values)
{
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), QString::number(albums)});
        if (!child.waitForFinished(30 * 60 * 1000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the run at %d albums failed\n", albums);
            return false;
        }
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() == 2)
                (*values)[QString::fromLatin1(parts[0])].push_back(parts[1].toDouble());
        }
    }
    return true;
}

QString range(const std::vector<double> &values)
{
    if (values.empty())
        return QStringLiteral("-");
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const int digits = *high >= 100 ? 0 : 1;
    if (*high - *low < (digits ? 0.05 : 0.5))
        return QString::number(*low, 'f', digits);
    return QString::number(*low, 'f', digits) + QLatin1Char('-') + QString::number(*high, 'f', digits);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--one") == 0)
        return runOne(atoi(argv[2]));
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int tenfold = argc > 2 ? std::max(1, atoi(argv[2])) : 100000;

    QMap<QString, std::vector<double>> small, large;
    if (!runSize(0, runs, &small) || !runSize(tenfold, runs, &large))
        return 1;
    const double dataGrowth = bench::median(large.value(QStringLiteral("albums")))
                              / std::max(1.0, bench::median(small.value(QStringLiteral("albums"))));
    std::printf("\n%-46s %16s %16s %8s\n", "figure (min-max of runs)", "large", "--albums N", "growth");
    for (const Row &row : kRows) {
        const QString key = QLatin1String(row.key);
        const double a = bench::median(small.value(key)), b = bench::median(large.value(key));
        const QString label =
            QLatin1String(row.label) + (row.unit[0] ? QStringLiteral(" (%1)").arg(QLatin1String(row.unit)) : QString());
        std::printf("%-46s %16s %16s %7.1fx\n", qPrintable(label), qPrintable(range(small.value(key))),
                    qPrintable(range(large.value(key))), a > 0 ? b / a : 0.0);
    }
    std::printf("data grew %.1fx; %d run(s) per size. Target: no figure grows more than the data; Show All and the\n"
                "update keep the timer's gap under 50 ms.\n",
                dataGrowth, runs);
    return 0;
}
