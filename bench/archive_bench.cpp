// A repeat download of an unchanged album against its first download, on the real program with its
// main window on screen and the local service's big album (500 photos of 100 KiB by default): the
// gallery's "Download Album to Computer" into a folder the options name, timed from the menu item
// to the closing message ("... 0 new, N already present, ..."), each run into a folder of its own.
// Beside them the floor of a repeat: the album's photo-list request and hashing the saved files
// (one after the other, on one thread), and the longest gap between the ticks of a 10 ms timer
// during the repeat, which says whether the window kept painting.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/archive_bench [photos=500] [runs=3] [KiB a photo=100]
#include "benchcatalogue.h"
#include "benchsupport.h"

#include "app/programwiring.h"
#include "base/appstate.h"
#include "base/browsingstate.h"
#include "base/connectivity.h"
#include "browser/ctlfriendalbum.h"
#include "browser/frmmain.h"
#include "client/archiveplan.h"
#include "client/catalogue.h"
#include "client/clsfacebook.h"
#include "client/fql.h"
#include "client/netaccess.h"
#include "client/serviceaccess.h"
#include "shell/messagebox.h"
#include "store/connection.h"
#include "store/options.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kDownloadItem = QStringLiteral(" Download Album to Computer");

// Photos go to `folder` without a folder dialog, with their details written (the default).
bool downloadInto(const QString &folder)
{
    QSqlQuery query(AppDatabase());
    query.prepare(QStringLiteral("UPDATE tblOption SET DefaultFolderChar = ?, blnShowSaveDialog = 0"));
    query.addBindValue(folder);
    return query.exec() && query.numRowsAffected() == 1;
}

struct Download
{
    double ms = 0;
    double longestGapMs = 0;
    QString message;
};

// The album's download as the user starts it from the gallery's actions menu, until its closing
// message (answered at once) is shown.
Download downloadAlbum(ctlFriendAlbum &gallery, const QString &aid, const QString &folder)
{
    Download result;
    if (!downloadInto(folder)) {
        std::fprintf(stderr, "the download folder could not be set\n");
        return result;
    }
    gallery.openActionsMenu(QString(), aid, QPoint(10, 10));
    if (auto *menu = gallery.findChild<QMenu *>(QStringLiteral("ctActionsDropMenu")))
        menu->hide();
    const QString before = MessageBox::lastShown().text;
    MessageBox::setNextAnswer(MsgResult::OK);
    bench::GapWatch gaps;
    QElapsedTimer clock;
    clock.start();
    gaps.start();
    gallery.runAction(kDownloadItem);
    const auto ended = [&] {
        const QString text = MessageBox::lastShown().text;
        return text != before && text.contains(QDir::toNativeSeparators(folder));
    };
    while (!ended() && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    result.ms = clock.nsecsElapsed() / 1e6;
    result.longestGapMs = gaps.stop();
    result.message = MessageBox::lastShown().text;
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--fill") == 0)
        return bench::fillCatalogue(
            bench::benchState(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])));
    const int photos = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int photoKib = argc > 3 ? std::max(1, atoi(argv[3])) : 100;

    QTemporaryDir work;
    QProcess service;
    QString base, token;
    AppState state;
    if (!bench::startSignedIn(service, bench::bigAlbumService(photos, photoKib, work.filePath(QStringLiteral("cache"))),
                              work.filePath(QStringLiteral("data")), &state, &base, &token))
        return 1;
    for (const char *name : {"DizeZora.css", "Actions.bmp"})
        QFile::copy(QStringLiteral(KIVRA_SHARE_DIR "/") + QLatin1String(name),
                    state.ResourcesFolder + QLatin1String(name));
    if (!SetStartupBool(false))
        return 1;
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--fill"), work.filePath(QStringLiteral("data")), base})
        != 0) {
        std::fprintf(stderr, "the catalogue update did not complete\n");
        return 1;
    }
    QString aid;
    {
        QSqlQuery query(AppDatabase());
        query.prepare(QStringLiteral("SELECT AlbumID FROM tblAlbums WHERE AlbumPhoto_Count = ?"));
        query.addBindValue(photos);
        if (query.exec() && query.next())
            aid = query.value(0).toString();
    }
    if (aid.isEmpty()) {
        std::fprintf(stderr, "no album of %d photos in the catalogue\n", photos);
        return 1;
    }
    // Every picture drawn and cached by the service before anything is timed.
    for (const Fql::Record &r :
         Fql::ReadAnswer(
             bench::fetch(networkManager(), Fql::QueryAddress(base, Catalogue::AlbumPhotosQuery(aid), token)), u"photo")
             .records)
        bench::fetch(networkManager(), r.text(u"src_big"));

    ProgramWiring program(state);
    program.makeClient();
    auto window = std::make_unique<frmMain>(program.mainWindowParts());
    auto *gallery = static_cast<ctlFriendAlbum *>(window->gallery());
    window->show();
    window->load();

    std::vector<double> first, repeat, listOnly, hashOnly, gaps;
    for (int i = 0; i < runs; ++i) {
        // Each run its own folder (a new folder is a first download for the ledger).
        const QString folder = work.filePath(QStringLiteral("run%1/").arg(i));
        QDir().mkpath(folder);
        const Download a = downloadAlbum(*gallery, aid, folder);
        const Download b = downloadAlbum(*gallery, aid, folder);
        const QString fresh = QStringLiteral("%1 new, 0 already present").arg(photos);
        const QString again = QStringLiteral("0 new, %1 already present").arg(photos);
        if (!a.message.contains(fresh) || !b.message.contains(again)) {
            std::fprintf(stderr, "run %d: the downloads ended with\n%s\n---\n%s\n", i, qPrintable(a.message),
                         qPrintable(b.message));
            return 1;
        }
        first.push_back(a.ms);
        repeat.push_back(b.ms);
        gaps.push_back(b.longestGapMs);
        listOnly.push_back(bench::medianMs(1, [&] {
            bench::fetch(networkManager(), Fql::QueryAddress(base, Catalogue::AlbumPhotosQuery(aid), token));
        }));
        hashOnly.push_back(bench::medianMs(1, [&] {
            for (const QString &name : QDir(folder).entryList(QDir::Files))
                (void)DigestOfFile(QDir(folder).filePath(name));
        }));
    }
    const double list = bench::median(listOnly), hash = bench::median(hashOnly);
    std::printf("album: %d photos of %d KiB; the real program's gallery download; %d runs, medians\n", photos, photoKib,
                runs);
    std::printf("first download (menu item to closing message):  %9.1f ms\n", bench::median(first));
    std::printf("repeat download (0 new, %d already present):     %9.1f ms\n", photos, bench::median(repeat));
    std::printf("  the photo-list request alone:                   %9.1f ms\n", list);
    std::printf("  hashing the saved files alone (one thread):     %9.1f ms\n", hash);
    std::printf("repeat / (list + hashing): %.2f (goal: at most 1); repeat / first: %.3f\n",
                bench::median(repeat) / (list + hash), bench::median(repeat) / bench::median(first));
    std::printf("longest gap between 10 ms timer ticks during the repeat: %.1f ms\n", bench::median(gaps));
    window.reset();
    QSqlDatabase::database(kAppDatabase).close();
    service.terminate();
    service.waitForFinished(10000);
    return 0;
}
