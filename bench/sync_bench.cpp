// The full album update against the local service's `large` data set on 127.0.0.1 (10,000 albums,
// 2,000 friends, 500 pages), side by side with its floor: the same three answers fetched, read with
// QXmlStreamReader and their rows inserted with one prepared statement per table in one
// transaction. Prints the median wall time of each, their ratio, the largest gap between the ticks
// of a 10 ms timer during the update, and the peak resident memory.
//   build-*/bench/sync_bench [runs]
#include "benchsupport.h"

#include "base/appstate.h"
#include "base/roles/callerwindow.h"
#include "client/catalogue.h"
#include "base/browsingstate.h"
#include "base/connectivity.h"
#include "client/clsfacebook.h"
#include "client/serviceaccess.h"
#include "client/netaccess.h"
#include "store/connection.h"
#include "store/provision.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The sample user whose albums, friends and pages every floor query asks for.
const QString kUid = bench::kSampleUid;

// Runs one statement on the application database; on failure it writes the statement and the
// driver's error to stderr and returns false, so a failing statement shows in the output without
// stopping the run.
bool exec(const QString &sql)
{
    QSqlQuery query(AppDatabase());
    if (query.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(query.lastError().text()));
    return false;
}

// Only the signed-in user left, so that every run inserts the same rows.
void resetProfiles()
{
    // Rows with an empty access token are removed; the signed-in user's row, whose token is not
    // empty, stays.
    exec(QStringLiteral("DELETE FROM tblFacebook WHERE strAccessToken = ''"));
}

// Each `record` element's direct children named in `names`, handed to `row` as values in that
// order, one record at a time.
template <typename Row>
qsizetype readRecords(const QByteArray &body, QStringView record, const QList<QStringView> &names, Row &&row)
{
    QXmlStreamReader xml(body);
    // One slot per entry of names, in the same order; the slots are cleared at each new record, so
    // a field missing from a record reads as empty instead of keeping the previous record's text.
    QList<QString> values(names.size());
    // depth counts the open elements; recordDepth is the depth of the open record, or -1 when no
    // record is open.
    int depth = 0, recordDepth = -1;
    qsizetype count = 0;
    // The loop ends at the end of the document or at the first XML error; records closed before an
    // error have already been handed over and counted.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            // A record starts only while none is open, so an element of the same name inside a
            // record is treated as a field or skipped.
            if (recordDepth < 0 && xml.name() == record) {
                recordDepth = depth;
                for (QString &value : values)
                    value.clear();
            } else if (recordDepth >= 0 && depth == recordDepth + 1) {
                // For example, with names {aid, owner}, a child named owner gives 1, aid gives 0,
                // and any other child gives -1 and its text is dropped.
                const qsizetype at = names.indexOf(xml.name());
                // This reads the child through its own end element, nested text included, so that
                // end never reaches the EndElement case; the depth it added is taken back by hand
                // below.
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (at >= 0)
                    values[at] = text;
                --depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            // The end of the record itself: its values go to row and it is counted. Every end
            // element, this one included, lowers depth.
            if (depth == recordDepth) {
                row(values);
                ++count;
                recordDepth = -1;
            }
            --depth;
            break;
        default:
            break;
        }
    }
    return count;
}

// Times the floor: it clears the albums, fetches the three answers and inserts their rows inside
// one transaction, and sets *rows to the number of records read. The time includes the network
// fetches and the commit.
double floorRun(const AppState &state, const QString &token, qsizetype *rows)
{
    QElapsedTimer clock;
    clock.start();
    QSqlDatabase db = AppDatabase();
    // The delete and every insert up to the commit form one transaction, so the rows are not
    // committed one at a time.
    db.transaction();
    exec(QStringLiteral("delete from tblAlbums"));
    QSqlQuery album(db);
    album.prepare(
        QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumOwner, AlbumName, AlbumCreated, AlbumCover, Albummodified,"
                       " object_id, AlbumPhoto_Count, AlbumLink) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery profile(db);
    // An id already in tblFacebook is skipped instead of making the insert fail.
    profile.prepare(
        QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName, strUserName, AccountType, IsFriend)"
                       " VALUES (?, ?, ?, ?, ?) ON CONFLICT (strFaceBookID) DO NOTHING"));
    *rows = 0;
    const QByteArray albums =
        bench::fetch(networkManager(), Fql::QueryAddress(state.endpoints.fql, Catalogue::AllAlbumsQuery(kUid), token));
    // The indices into f follow this list: 0 aid, 1 owner, 2 name, 3 created, 4 object_id, 5
    // modified, 6 photo_count, 7 link.
    const QList<QStringView> albumFields{u"aid",       u"owner",    u"name",        u"created",
                                         u"object_id", u"modified", u"photo_count", u"link"};
    *rows += readRecords(albums, u"album", albumFields, [&](const QList<QString> &f) {
        album.bindValue(0, f[0]);
        album.bindValue(1, f[1]);
        album.bindValue(2, f[2]);
        album.bindValue(3, f[3].toDouble());
        // The cover address is the graph address, a slash, the object id and
        // "/picture?type=small"; the same object id also goes to the object_id column.
        album.bindValue(4, state.endpoints.graph + u'/' + f[4] + QStringLiteral("/picture?type=small"));
        album.bindValue(5, f[5].toDouble());
        album.bindValue(6, f[4]);
        album.bindValue(7, f[6].toDouble());
        album.bindValue(8, f[7]);
        album.exec();
    });
    // The first pass reads friends (user records keyed by uid) and the second reads pages (page
    // records keyed by page_id). Both go to tblFacebook, with IsFriend set to 1 for friends and 0
    // for pages.
    for (const bool pages : {false, true}) {
        const QByteArray body =
            bench::fetch(networkManager(),
                         Fql::QueryAddress(state.endpoints.fql,
                                           pages ? Catalogue::PagesQuery(kUid) : Catalogue::FriendsQuery(kUid), token));
        const QList<QStringView> fields{pages ? u"page_id" : u"uid", u"name"};
        *rows += readRecords(body, pages ? u"page" : u"user", fields, [&](const QList<QString> &f) {
            profile.bindValue(0, f[0]);
            profile.bindValue(1, f[1]);
            // The name is stored as both the full name and the user name.
            profile.bindValue(2, f[1]);
            profile.bindValue(3, pages ? QStringLiteral("page") : QStringLiteral("user"));
            profile.bindValue(4, pages ? 0 : 1);
            profile.exec();
        });
    }
    // Tells the driver that no more results will be read from either statement before the
    // transaction is committed.
    album.finish();
    profile.finish();
    db.commit();
    return clock.nsecsElapsed() / 1e6;
}

// One update's wall time, the longest interval between timer ticks, and whether it ended with
// AlbumUpdateCompleted rather than AlbumUpdateCancelled.
struct UpdateRun
{
    double ms = 0;
    double largestGapMs = 0;
    bool completed = false;
};

// Starts GetAlbums and runs a local event loop until the client reports completion or
// cancellation. A 10 ms precise timer ticks in the same loop, so the longest time between ticks
// shows how long the update kept the loop from running.
UpdateRun updateRun(clsFacebook &client)
{
    UpdateRun run;
    QEventLoop loop;
    const auto done = [&](bool completed) {
        run.completed = completed;
        loop.quit();
    };
    // The client outlives this call and is used again on every run, so both connections are
    // removed before returning.
    const auto c1 = QObject::connect(&client, &clsFacebook::AlbumUpdateCompleted, &loop, [&] { done(true); });
    const auto c2 = QObject::connect(&client, &clsFacebook::AlbumUpdateCancelled, &loop, [&] { done(false); });
    QElapsedTimer sinceTick;
    qint64 largestGapNs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        // Each tick records the time since the previous tick, or since the start, and then
        // restarts the measure.
        largestGapNs = std::max(largestGapNs, sinceTick.nsecsElapsed());
        sinceTick.start();
    });
    QElapsedTimer clock;
    clock.start();
    // The measure starts before GetAlbums, so any time GetAlbums spends before it returns counts
    // as a gap.
    sinceTick.start();
    ticker.start(10);
    client.GetAlbums();
    loop.exec();
    run.ms = clock.nsecsElapsed() / 1e6;
    // The interval from the last tick to the end is counted as well, so a stall right at the end
    // is not missed.
    largestGapNs = std::max(largestGapNs, sinceTick.nsecsElapsed());
    run.largestGapMs = largestGapNs / 1e6;
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The default is 5 runs; an argument below 1, or one that is not a number (atoi gives 0),
    // becomes 1.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir folder;
    QProcess service;
    QString base, token;
    AppState state;
    // Fills state, the base address and the token; if it fails, the program exits with 1.
    if (!bench::startSignedIn(service, {QStringLiteral("--preset"), QStringLiteral("large")}, folder.path(), &state,
                              &base, &token))
        return 1;

    const long rssBefore = bench::peakRssKb();
    std::vector<double> updateMs, floorMs;
    double largestGap = 0;
    long peakAfterUpdate = 0;
    qsizetype floorRows = 0;
    {
        Connectivity connectivity;
        BrowsingState browsing;
        const ServiceAccess access{state, connectivity};
        clsFacebook client(access, ClientWindows{}, browsing);
        bench::QuietCaller caller;
        client.objCallerForm(&caller);
        // Each round runs one update and then one floor run, each starting from the same profile
        // rows.
        for (int i = 0; i < runs; ++i) {
            // Alternating, so that neither side always runs on a warm cache.
            resetProfiles();
            const UpdateRun run = updateRun(client);
            // An update that ends in cancellation stops the whole benchmark with status 1.
            if (!run.completed) {
                std::fprintf(stderr, "the update did not complete\n");
                return 1;
            }
            updateMs.push_back(run.ms);
            largestGap = std::max(largestGap, run.largestGapMs);
            // The peak is read only after the first update; it is read again at the end for the
            // final figure.
            if (i == 0)
                peakAfterUpdate = bench::peakRssKb();
            resetProfiles();
            // floorRows is overwritten on every run, so the printed row count is the last run's
            // count.
            floorMs.push_back(floorRun(state, token, &floorRows));
        }
    }
    // The last thing run was a floor run, so these counts show the floor's rows.
    QSqlQuery count(AppDatabase());
    count.exec(QStringLiteral("SELECT (SELECT count(*) FROM tblAlbums), (SELECT count(*) FROM tblFacebook)"));
    count.next();

    const double update = bench::median(updateMs), floor = bench::median(floorMs);
    std::printf("full update (GetAlbums to AlbumUpdateCompleted): %.0f ms median of %d (min %.0f, max %.0f)\n", update,
                runs, *std::min_element(updateMs.begin(), updateMs.end()),
                *std::max_element(updateMs.begin(), updateMs.end()));
    std::printf("floor (fetch, QXmlStreamReader, one prepared insert per table, one transaction): %.0f ms median "
                "(min %.0f, max %.0f), %lld rows\n",
                floor, *std::min_element(floorMs.begin(), floorMs.end()),
                *std::max_element(floorMs.begin(), floorMs.end()), qlonglong(floorRows));
    // The ratio of the two medians; for example, an 900 ms update over a 600 ms floor prints 1.50.
    std::printf("ratio update / floor: %.2f (target <= 1.5)\n", update / floor);
    std::printf("largest gap between 10 ms timer ticks during the updates: %.1f ms (target < 50)\n", largestGap);
    std::printf("peak resident memory: %.1f MiB before, %.1f MiB after the first update, %.1f MiB at the end\n",
                rssBefore / 1024.0, peakAfterUpdate / 1024.0, bench::peakRssKb() / 1024.0);
    std::printf("stored: %d albums, %d rows of tblFacebook\n", count.value(0).toInt(), count.value(1).toInt());

    // The query is released before its connection is closed, so no statement still uses the
    // connection when it closes.
    count = QSqlQuery();
    QSqlDatabase::database(kAppDatabase).close();
    // Asks the service to stop and waits up to 10 s for it to exit.
    service.terminate();
    service.waitForFinished(10000);
    return 0;
}
