// The album gallery in the main window against the local service's `large` data set on 127.0.0.1
// (10,000 albums), the catalogue stored first by the client's own update:
// - the first page of 50 albums, from the start of a listing to its cells being in the page, side
//   by side with its floor: the same 50 cells' HTML set in one script call on the loaded skeleton;
// - Show All over every album: time to the last cell's answer and to the page laid out with it, and
//   the largest gap between the ticks of a 10 ms timer meanwhile;
// - the proportional set size of this process and all its helper processes with the window showing.
// The catalogue is stored first by the client's own update in a process of its own.
//   xvfb-run -a build/bench/gallery_bench [runs]
#include "benchcatalogue.h"
#include "benchsupport.h"

#include "app/programwiring.h"
#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/connectivity.h"
#include "base/waitwithoutinput.h"
#include "browser/ctlfriendalbum.h"
#include "browser/frmmain.h"
#include "browser/gallerylisting.h"
#include "client/clsfacebook.h"
#include "client/serviceaccess.h"
#include "pages/gallerypage.h"
#include "shell/messagebox.h"
#include "store/albumstable.h"
#include "store/connection.h"
#include "store/options.h"
#include "store/provision.h"
#include "web/programpage.h"
#include "web/programview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--fill") == 0)
        return bench::fillCatalogue(
            bench::benchState(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])));
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    QTemporaryDir folder;
    QProcess service;
    QString base, token;
    AppState state;
    if (!bench::startSignedIn(service, {QStringLiteral("--preset"), QStringLiteral("large")}, folder.path(), &state,
                              &base, &token))
        return 1;
    for (const char *name : {"DizeZora.css", "Actions.bmp"})
        QFile::copy(QStringLiteral(KIVRA_SHARE_DIR "/") + QLatin1String(name),
                    state.ResourcesFolder + QLatin1String(name));
    if (!SetStartupBool(false))
        return 1;
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--fill"), folder.path(), base})
        != 0) {
        std::fprintf(stderr, "the catalogue update did not complete\n");
        return 1;
    }

    // The program's own wiring around the benchmark's data folder.
    ProgramWiring program(state);
    clsFacebook &client = program.makeClient();
    int albums = 0;
    {
        QSqlQuery count(AppDatabase());
        count.exec(QStringLiteral("SELECT count(*) FROM tblAlbums WHERE AlbumPhoto_Count > 0"));
        count.next();
        albums = count.value(0).toInt();
    }

    auto window = std::make_unique<frmMain>(program.mainWindowParts());
    auto *gallery = static_cast<ctlFriendAlbum *>(window->gallery());
    window->show();
    QElapsedTimer clock;
    clock.start();
    window->load();
    const double coldMs = clock.nsecsElapsed() / 1e6;

    // A listing that starts anew, and its floor on the same page.
    ProgramPage *page = ProgramPageOf(gallery->view());
    AlbumsTable table;
    const QList<AlbumRow> rows =
        table.listPage(AlbumPageQuery{QStringLiteral("All"), false, 0, {}, Pages::GalleryPageSize}).valueOr({});
    QStringList cells;
    for (const AlbumRow &row : rows) {
        Pages::GalleryAlbum album{row.AlbumID,   row.AlbumName, client.GetFBAccountName(row.AlbumOwner, false),
                                  row.AlbumLink, row.object_id, qint64(row.AlbumPhoto_Count),
                                  QString()};
        cells << Pages::GalleryCell(album, state.ResourcesFolder, state.endpoints.graph);
    }
    std::vector<double> listingMs, floorMs;
    for (int i = 0; i < runs; ++i) {
        clock.start();
        gallery->CallCboAlbumOwnerChange(QStringLiteral("All"));
        listingMs.push_back(clock.nsecsElapsed() / 1e6);

        bench::answerOf([&](auto done) {
            page->setInnerHtml(QStringLiteral("MainTableCont"), QStringLiteral("<tbody></tbody>"), done);
        });
        clock.start();
        const Pages::GalleryRowsHtml html = Pages::GalleryRowsAsHtml(Pages::GalleryRows(0, cells, false));
        bench::answerOf([&](auto done) {
            page->appendTableHtml(QStringLiteral("MainTableCont"), QString(), QString(), html.newRows, false, done);
        });
        floorMs.push_back(clock.nsecsElapsed() / 1e6);
    }
    gallery->CallCboAlbumOwnerChange(QStringLiteral("All"));

    // Memory with the window and the first page showing, once its pictures are in.
    QEventLoop settle;
    QTimer::singleShot(2000, &settle, &QEventLoop::quit);
    settle.exec();
    const double pssMiB =
        (bench::pssTreeKb(QCoreApplication::applicationPid()) - bench::pssTreeKb(service.processId())) / 1024.0;

    // Show All, with a 10 ms timer ticking.
    bench::GapWatch gaps;
    MessageBox::setNextAnswer(MsgResult::Yes);
    gaps.start();
    clock.start();
    gallery->showAll();
    const double showAllMs = clock.nsecsElapsed() / 1e6;
    // The page's own style and layout of the new cells run after its last answer: the user waits
    // for them too.
    bench::answerOf([&](auto done) {
        page->runJavaScript(QStringLiteral("document.body.offsetHeight"), QWebEngineScript::ApplicationWorld, done);
    });
    const double showAllLaidOutMs = clock.nsecsElapsed() / 1e6;
    const double largestGapMs = gaps.stop();
    const int shown = gallery->listing()->shownCount();
    const int lastRow = (shown - 1) / Pages::GalleryColumns;
    // The user goes straight to the end (as the End key does): the last cell on screen.
    const auto pageAnswer = [&](const QString &script) {
        return bench::answerOf(
            [&](auto done) { page->runJavaScript(script, QWebEngineScript::ApplicationWorld, done); });
    };
    const QString lastOnScreen =
        QStringLiteral("(function(){var r=document.getElementById('Row_%1');"
                       "if(!r){window.scrollTo(0,document.body.scrollHeight);return false;}"
                       "var b=r.getBoundingClientRect();if(b.height>0&&b.bottom>0&&b.top<innerHeight)return true;"
                       "r.scrollIntoView(false);return false;})()")
            .arg(lastRow);
    // True once `script` answers true; false after a minute.
    const auto pollPage = [&](const QString &script, int pauseMs) {
        QElapsedTimer limit;
        limit.start();
        while (!pageAnswer(script).toBool()) {
            if (limit.elapsed() > 60000)
                return false;
            WaitWithoutInput(pauseMs);
        }
        return true;
    };
    pageAnswer(QStringLiteral("window.scrollTo(0,document.body.scrollHeight)"));
    if (!pollPage(lastOnScreen, 2)) {
        std::fprintf(stderr, "the last cell never showed\n");
        return 1;
    }
    const double lastCellShownMs = clock.nsecsElapsed() / 1e6;
    // Rows not near the screen are parsed while the page is idle: every cell in the page.
    const QString allParsed = QStringLiteral("(function(){var rows=document.getElementById('MainTableCont').rows;"
                                             "return rows.length===%1&&Array.prototype.every.call(rows,function(r)"
                                             "{return r.id!=='';});})()")
                                  .arg(lastRow + 1);
    if (!pollPage(allParsed, 5)) {
        std::fprintf(stderr, "the page never parsed every cell\n");
        return 1;
    }
    const double allParsedMs = clock.nsecsElapsed() / 1e6;
    const int inPage =
        pageAnswer(QStringLiteral("document.querySelectorAll('#MainTableCont td.AlbumPhoto > table').length")).toInt();

    // The floor of Show All: every cell built and set in one script call on an emptied skeleton.
    double showAllFloorMs = 0;
    {
        const QList<AlbumRow> all = table.listPage(AlbumPageQuery{QStringLiteral("All"), false, 0, {}, -1}).valueOr({});
        bench::answerOf([&](auto done) {
            page->setInnerHtml(QStringLiteral("MainTableCont"), QStringLiteral("<tbody></tbody>"), done);
        });
        clock.start();
        QStringList allCells;
        QHash<QString, QString> names;
        for (const AlbumRow &row : all) {
            auto name = names.constFind(row.AlbumOwner);
            if (name == names.constEnd())
                name = names.insert(row.AlbumOwner, client.GetFBAccountName(row.AlbumOwner, false));
            Pages::GalleryAlbum album{row.AlbumID,   row.AlbumName, *name,
                                      row.AlbumLink, row.object_id, qint64(row.AlbumPhoto_Count),
                                      QString()};
            allCells << Pages::GalleryCell(album, state.ResourcesFolder, state.endpoints.graph);
        }
        const Pages::GalleryRowsHtml html = Pages::GalleryRowsAsHtml(Pages::GalleryRows(0, allCells, true));
        bench::answerOf([&](auto done) {
            page->appendTableHtml(QStringLiteral("MainTableCont"), QString(), QString(), html.newRows, false, done);
        });
        showAllFloorMs = clock.nsecsElapsed() / 1e6;
    }

    const double listing = bench::median(listingMs), floor = bench::median(floorMs);
    std::printf("catalogue: %d albums with photos\n", albums);
    std::printf("first listing at the window's load (page skeleton loaded too): %.1f ms\n", coldMs);
    std::printf("new listing of 50 albums (query to cells in the page): %.1f ms median of %d (min %.1f, max %.1f)\n",
                listing, runs, *std::min_element(listingMs.begin(), listingMs.end()),
                *std::max_element(listingMs.begin(), listingMs.end()));
    std::printf("floor (the same 50 cells set in one script call on the loaded skeleton): %.1f ms median\n", floor);
    std::printf("ratio listing / floor: %.2f (target <= 2)\n", listing / floor);
    std::printf("Show All: %d albums in %.0f ms, laid out in the page at %.0f ms, the last cell on screen after going "
                "to the end at %.0f ms (target < 1000)\n",
                shown, showAllMs, showAllLaidOutMs, lastCellShownMs);
    std::printf("every cell parsed in the page (%d cells) at %.0f ms\n", inPage, allParsedMs);
    std::printf("floor (every cell built and set in one script call): %.0f ms; ratio %.2f\n", showAllFloorMs,
                showAllMs / showAllFloorMs);
    std::printf("largest gap between 10 ms timer ticks during Show All: %.1f ms (target < 50)\n", largestGapMs);
    std::printf("proportional set size of this process and its helpers (not the service) with the first page "
                "showing: %.1f MiB (target <= 330)\n",
                pssMiB);

    window.reset();
    QSqlDatabase::database(kAppDatabase).close();
    service.terminate();
    service.waitForFinished(10000);
    return 0;
}
