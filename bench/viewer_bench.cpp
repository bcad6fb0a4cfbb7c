// The album viewer against the local service's `large` data set on 127.0.0.1: opening an album of
// 1,000 photos, from the client's LoadAlbum (the album click) to the first set of rows in the
// viewer's page, side by side with its floor: fetching and reading the same photo list and putting
// the same rows on a loaded base page in one script call. Then the proportional set size the open
// viewer adds (all processes).
//   xvfb-run -a build/bench/viewer_bench [runs]
#include "benchsupport.h"

#include "app/programwiring.h"
#include "base/appstate.h"
#include "base/browsingstate.h"
#include "client/catalogue.h"
#include "client/clsfacebook.h"
#include "client/fql.h"
#include "client/phototable.h"
#include "client/serviceaccess.h"
#include "pages/viewerpage.h"
#include "shell/messagebox.h"
#include "store/connection.h"
#include "store/provision.h"
#include "viewer/albumviewerwindows.h"
#include "viewer/frmwebslideshow.h"
#include "web/programpage.h"
#include "web/programview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kUid = bench::kSampleUid;

// Album loading's viewer with the moment the grid's first set is on the page.
class TimedViewerHost final : public AlbumViewerHost
{
public:
    TimedViewerHost(AlbumViewerWindows &inner, QElapsedTimer &clock) : m_inner(inner), m_clock(clock) {}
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
        shownAtMs = m_clock.nsecsElapsed() / 1e6;
        // The viewer loads without waiting: its rows are on the page when it says it has loaded.
        if (frmWebSlideShow *viewer = m_inner.viewer())
            QObject::connect(viewer, &frmWebSlideShow::loaded, viewer,
                             [this] { rowsAtMs = m_clock.nsecsElapsed() / 1e6; });
        m_inner.showViewer();
    }
    double shownAtMs = -1;
    double rowsAtMs = -1;

private:
    AlbumViewerWindows &m_inner;
    QElapsedTimer &m_clock;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir folder;
    QProcess service;
    QString base, token;
    AppState state;
    if (!bench::startSignedIn(service, {QStringLiteral("--preset"), QStringLiteral("large")}, folder.path(), &state,
                              &base, &token))
        return 1;
    QFile::copy(QStringLiteral(KIVRA_SHARE_DIR "/DizeZora.css"),
                state.ResourcesFolder + QStringLiteral("DizeZora.css"));

    QNetworkAccessManager network;
    const Fql::Answer big = Fql::ReadAnswer(
        bench::fetch(network,
                     Fql::QueryAddress(base, QStringLiteral("SELECT aid, size FROM album WHERE size >= 1000"), token)),
        u"album");
    if (big.records.isEmpty()) {
        std::fprintf(stderr, "no album of 1,000 photos\n");
        return 1;
    }
    const QString aid = big.records.first().text(u"aid");

    // The program's own wiring around the benchmark's data folder; the viewer is timed.
    ProgramWiring program(state);
    program.attachViewer(nullptr);
    AlbumViewerWindows &windows = program.albumViewer;
    BrowsingState &browsing = program.browsing;
    QElapsedTimer clock;
    TimedViewerHost host(windows, clock);
    clsFacebook &client = program.makeClient(&host);

    // The floor's page: the base page in a view of its own, standing for the main window's.
    std::unique_ptr<QWebEngineView> floorView(CreateProgramView(program.webProfile.profile(), nullptr));
    floorView->resize(1600, 900);
    floorView->show();
    const QString floorPath = state.DataFolder + QStringLiteral("floor.html");
    {
        QFile file(floorPath);
        file.open(QIODevice::WriteOnly);
        file.write(Pages::ViewerBasePage(state.DataFolder).toLocal8Bit() + "\r\n");
    }
    {
        QEventLoop loop;
        QObject::connect(floorView->page(), &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
        floorView->load(QUrl::fromLocalFile(floorPath));
        loop.exec();
    }
    ProgramPage *floorPage = ProgramPageOf(floorView.get());
    const auto pause = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    pause(1500);
    const qint64 beforeKb = bench::pssTreeKb(QCoreApplication::applicationPid());

    std::vector<double> openMs, viewerMs, floorMs;
    qint64 openKb = 0;
    for (int i = 0; i < runs; ++i) {
        host.rowsAtMs = -1;
        browsing.AlbumViewerReady = false;
        clock.start();
        client.LoadAlbum(aid, QString(), QString());
        while (host.rowsAtMs < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!windows.viewer() || !windows.viewer()->gridReady()) {
            std::fprintf(stderr, "the viewer did not show its rows\n");
            return 1;
        }
        openMs.push_back(host.rowsAtMs);
        viewerMs.push_back(host.rowsAtMs - host.shownAtMs);
        if (i == 0) {
            pause(3000);
            openKb = bench::pssTreeKb(QCoreApplication::applicationPid());
        }
        windows.closeViewer();
        pause(200);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        bench::answerOf([&](auto done) {
            floorPage->setInnerHtml(QStringLiteral("MainTableCont"), QStringLiteral("<tbody></tbody>"), done);
        });
        clock.start();
        const PhotoTableRead read = ReadPhotoTable(
            QString::fromUtf8(bench::fetch(network, Fql::QueryAddress(base, Catalogue::PhotoListQuery(aid), token))));
        QList<Pages::ViewerCell> cells;
        for (const PhotoTableRow &row : read.rows)
            cells.append({row.src, false});
        const QString html = Pages::ViewerRowsHtml(cells, 0, Pages::ViewerRowsPerSet - 1);
        bench::answerOf([&](auto done) {
            floorPage->appendTableHtml(QStringLiteral("MainTableCont"), QString(), QString(), html, true, done);
        });
        floorMs.push_back(clock.nsecsElapsed() / 1e6);
        pause(300);
    }

    const double open = bench::median(openMs), floor = bench::median(floorMs), viewer = bench::median(viewerMs);
    std::printf("album of 1,000 photos (%s), median of %d runs\n", qPrintable(aid), runs);
    std::printf("  click to first set of rows:            %8.1f ms\n", open);
    std::printf("    of which the viewer (shown to rows): %8.1f ms\n", viewer);
    std::printf("  floor (fetch + read + one script call): %7.1f ms\n", floor);
    std::printf("  ratio: %.2f (target 2)\n", floor > 0 ? open / floor : 0);
    // The viewer opens maximised: its pixel buffers grow with the screen.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    std::printf("memory: PSS of all processes %lld MiB before, %lld MiB with the viewer open (maximised on %dx%d): "
                "+%lld MiB (target 80)\n",
                beforeKb / 1024, openKb / 1024, screen.width(), screen.height(), (openKb - beforeKb) / 1024);

    floorView.reset();
    service.terminate();
    service.waitForFinished(5000);
    return 0;
}
