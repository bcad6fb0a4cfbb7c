// The download queue against the local service: whole albums, same-named files (never replaced),
// the leftovers of killed runs, and the faults a photo host shows (cut bodies, error pages served
// as 200, 5xx and 429 with Retry-After, 404, stalls and trickles), each ending with complete photos
// only.
#include "download_fixture.h"
#include "network_idle.h"
#include "sync_fixture.h"

#include "client/albumdownloadrun.h"
#include "client/catalogue.h"
#include "client/downloadqueue.h"
#include "client/fql.h"
#include "client/photofile.h"
#include "client/unfinisheddownloads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <unistd.h>

#include <algorithm>

namespace {

TEST_F(DownloadQueueTest, WholeAlbumArrivesByteForByte)
{
    const QList<PhotoSource> photos = albumPhotos(6);
    ASSERT_GE(photos.size(), 6);
    const QString folder = testenv::makeDir(QStringLiteral("album"));
    const QList<DownloadItem> items = PlanDownloads(photos);
    const RunResult r = run(folder, items);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.counts.total, photos.size());
    EXPECT_EQ(r.counts.saved, photos.size());
    EXPECT_EQ(r.counts.failed + r.counts.cancelled, 0);
    ASSERT_EQ(r.files.size(), photos.size());
    QStringList expected;
    for (const DownloadItem &item : items) {
        expected << item.fileName;
        EXPECT_EQ(readFile(folder + u'/' + item.fileName), served(item.address)) << item.fileName.toStdString();
    }
    expected.sort();
    EXPECT_EQ(entries(folder), expected); // nothing else: no temporary file left
    for (const Ended &e : r.files)
        EXPECT_TRUE(e.ok && e.reason.isEmpty()) << e.reason.toStdString();
}

// A file already in the folder under a photo's name is never replaced: an earlier copy of the same
// photo stays as it is, anything else stays too and the photo takes the first free numbered name;
// a photo that does not arrive leaves the file alone.
TEST_F(DownloadQueueTest, SameNamedFileIsKeptAndOnlyAnEarlierCopyOfThePhotoCountsAsIt)
{
    const QList<PhotoSource> photos = albumPhotos(5);
    ASSERT_GE(photos.size(), 5);
    const QString folder = testenv::makeDir(QStringLiteral("replace"));
    const QList<DownloadItem> items = PlanDownloads(photos.first(5));
    const auto numbered = [&](int i, int n) {
        return QFileInfo(items.at(i).fileName).completeBaseName() + QStringLiteral(" (%1).jpg").arg(n);
    };
    QList<QByteArray> bytes;
    for (const DownloadItem &item : items)
        bytes << served(item.address);
    QByteArray sameSize = bytes.at(3);
    sameSize[sameSize.size() - 3] = char(sameSize.at(sameSize.size() - 3) ^ 0x55);

    const struct
    {
        const char *label;
        QList<std::pair<QString, QByteArray>> before; // files in the folder before the run
        QString savedAs;
    } cases[] = {
        {"a photo that does not arrive", {{items.at(0).fileName, "older photo 0"}}, QString()},
        {"someone else's file", {{items.at(1).fileName, "older photo 1"}}, numbered(1, 2)},
        {"an earlier copy of the same photo", {{items.at(2).fileName, bytes.at(2)}}, items.at(2).fileName},
        {"a file of the same size, other bytes", {{items.at(3).fileName, sameSize}}, numbered(3, 2)},
        {"the numbered name taken as well",
         {{items.at(4).fileName, "older photo 4"}, {numbered(4, 2), "older photo 4 (2)"}},
         numbered(4, 3)},
    };
    QStringList expected;
    for (const auto &c : cases) {
        for (const auto &[name, content] : c.before) {
            writeFile(folder + u'/' + name, content);
            expected << name;
        }
        if (!c.savedAs.isEmpty() && !expected.contains(c.savedAs))
            expected << c.savedAs;
    }
    expected.sort();
    fault(QStringLiteral("kind=truncate&path=") + photoPath(items.at(0).address)); // every attempt cut

    const RunResult r = run(folder, items);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.counts.saved, 4);
    EXPECT_EQ(r.counts.failed, 1);
    EXPECT_EQ(entries(folder), expected);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].label);
        for (const auto &[name, content] : cases[i].before)
            EXPECT_EQ(readFile(folder + u'/' + name), content) << name.toStdString(); // never replaced
        if (cases[i].savedAs.isEmpty())
            continue;
        EXPECT_EQ(readFile(folder + u'/' + cases[i].savedAs), bytes.at(i));
        const auto ended = std::find_if(r.files.cbegin(), r.files.cend(), [&](const Ended &e) { return e.index == i; });
        ASSERT_NE(ended, r.files.cend());
        EXPECT_EQ(ended->name, cases[i].savedAs); // the name the photo is under
    }
}

TEST_F(DownloadQueueTest, PhotosWhoseNamesComeOutTheSameBothSurvive)
{
    const QList<PhotoSource> photos = albumPhotos(2);
    ASSERT_GE(photos.size(), 2);
    // Two addresses in different folders of the host that end in the same name, and another photo.
    const QString name = QUrl(photos.at(0).srcBig).fileName();
    QString elsewhere = photos.at(0).srcBig;
    elsewhere.insert(elsewhere.lastIndexOf(u'/'), QStringLiteral("/other"));
    const QList<PhotoSource> list = {photos.at(0), {elsewhere, QStringLiteral("1")}, photos.at(1)};
    const QList<DownloadItem> items = PlanDownloads(list);
    ASSERT_EQ(items.at(0).fileName, name);
    ASSERT_EQ(items.at(1).fileName, QFileInfo(name).completeBaseName() + QStringLiteral(" (2).jpg"));

    const QString folder = testenv::makeDir(QStringLiteral("same"));
    const RunResult r = run(folder, items);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.counts.saved, 3);
    for (const DownloadItem &item : items)
        EXPECT_EQ(readFile(folder + u'/' + item.fileName), served(item.address)) << item.fileName.toStdString();
    EXPECT_EQ(entries(folder).size(), 3);
}

struct FaultCase
{
    const char *label;
    QString rule; // added for the photo's path
    bool ok;
    QString reason;   // part of the reason for a failure
    qint64 minMs = 0; // a Retry-After that must have been waited for
};

TEST_F(DownloadQueueTest, FaultsEndInACompletePhotoOrNone)
{
    const QList<PhotoSource> photos = albumPhotos(1);
    ASSERT_FALSE(photos.isEmpty());
    const QList<DownloadItem> items = PlanDownloads(photos.first(1));
    const QByteArray good = served(items.at(0).address);
    const QString path = QStringLiteral("&path=") + photoPath(items.at(0).address);

    const QList<FaultCase> cases = {
        {"cut body once, retried", QStringLiteral("kind=truncate&count=1"), true, {}},
        {"cut body for ever", QStringLiteral("kind=truncate"), false, QStringLiteral("(after 4 attempts)")},
        {"closed without answer once", QStringLiteral("kind=close&count=1"), true, {}},
        {"500 twice", QStringLiteral("kind=500&count=2"), true, {}},
        {"429 once", QStringLiteral("kind=status&status=429&count=1"), true, {}},
        {"503 with Retry-After twice", QStringLiteral("kind=status&status=503&retry=1&count=2"), true, {}, 1900},
        {"503 for ever", QStringLiteral("kind=status&status=503"), false, QStringLiteral("HTTP 503")},
        {"Retry-After beyond the deadline", QStringLiteral("kind=status&status=503&retry=3600&count=1"), false,
         QStringLiteral("no time left")},
        // A second attempt would succeed: failing shows there was none.
        {"404 not retried", QStringLiteral("kind=status&status=404&count=1"), false, QStringLiteral("HTTP 404")},
        {"403 not retried", QStringLiteral("kind=status&status=403&count=1"), false, QStringLiteral("HTTP 403")},
        {"HTML page with 200", QStringLiteral("kind=notxml&count=1"), false, QStringLiteral("not a picture")},
        {"empty body with 200", QStringLiteral("kind=empty&count=1"), false, QStringLiteral("not a picture")},
        {"stall after the headers", QStringLiteral("kind=stall"), false, QStringLiteral("No data arrived")},
        {"trickle beyond the deadline", QStringLiteral("kind=trickle&ms=20"), false, QStringLiteral("longer than")},
        {"slow but in time", QStringLiteral("kind=delay&ms=300&count=1"), true, {}},
    };
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(service.clearFaults());
        const QString folder = testenv::makeDir(QStringLiteral("fault"));
        writeFile(folder + u'/' + items.at(0).fileName, "the older file");
        fault(c.rule + path);
        const RunResult r = run(folder, items);
        ASSERT_TRUE(r.finished);
        ASSERT_EQ(r.files.size(), 1);
        EXPECT_EQ(r.files.at(0).ok, c.ok) << r.files.at(0).reason.toStdString();
        EXPECT_TRUE(r.files.at(0).reason.contains(c.reason)) << r.files.at(0).reason.toStdString();
        // The older file is not this photo: it stays, and a photo that arrived takes a numbered name.
        EXPECT_EQ(readFile(folder + u'/' + items.at(0).fileName), QByteArray("the older file"));
        const QString numbered = QFileInfo(items.at(0).fileName).completeBaseName() + QStringLiteral(" (2).jpg");
        const QStringList expected =
            c.ok ? QStringList{numbered, items.at(0).fileName} : QStringList{items.at(0).fileName};
        if (c.ok) {
            EXPECT_EQ(readFile(folder + u'/' + numbered), good);
        }
        EXPECT_EQ(entries(folder), expected);
        EXPECT_GE(r.elapsedMs, c.minMs);
        EXPECT_FALSE(r.files.at(0).reason.contains(QStringLiteral("127.0.0.1")));
    }
}

TEST_F(DownloadQueueTest, CancelMidRunLeavesOnlyCompletePhotos)
{
    const QList<PhotoSource> photos = albumPhotos(40);
    ASSERT_GE(photos.size(), 40);
    const QList<DownloadItem> items = PlanDownloads(photos);
    // Every photo after the first few stalls once its headers are out, so some are in flight.
    fault(QStringLiteral("kind=stall&skip=5&path=/hphotos-ak-snc6"));
    limits.transferTimeoutMs = 30000;
    limits.baseDeadlineMs = 60000;
    const QString folder = testenv::makeDir(QStringLiteral("cancel"));
    const RunResult r = run(folder, items, [&](DownloadQueue &queue, const Ended &) {
        if (queue.counts().saved == 5) {
            // The stalled ones are in flight now, their temporary files open.
            EXPECT_TRUE(QTest::qWaitFor([&] { return entries(folder).size() > 5; }, 5000));
            queue.cancel();
            EXPECT_EQ(entries(folder).size(), 5);
        }
    });
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.counts.saved, 5);
    EXPECT_EQ(r.counts.failed, 0);
    EXPECT_EQ(r.counts.cancelled, photos.size() - 5);
    ASSERT_TRUE(waitForNetworkIdle());
    EXPECT_EQ(r.files.size(), 5); // nothing ended after the cancel
    for (const QString &name : entries(folder))
        EXPECT_TRUE(LooksLikeImage(readFile(folder + u'/' + name).left(16))) << name.toStdString();
}

TEST_F(DownloadQueueTest, HostileAddressesStayInsideTheFolder)
{
    QString answer;
    for (const char *kind : {"photo-dotdot", "photo-empty", "photo-long"})
        ASSERT_TRUE(service.control(QStringLiteral("hostile?kind=") + QLatin1String(kind), &answer));
    // The hostile album is the newest of all; its photos are the odd ones.
    QList<PhotoSource> odd;
    const QList<Fql::Record> albums = ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album");
    QList<PhotoSource> all;
    for (const Fql::Record &album : albums) {
        for (const Fql::Record &r : ask(Catalogue::PhotoListQuery(album.text(u"aid")), u"photo")) {
            const QString src = r.text(u"src_big");
            if (src.endsWith(u'/') || src.endsWith(QStringLiteral("/..")) || QUrl(src).fileName().size() > 250)
                odd.append({src, r.text(u"object_id")});
        }
        if (odd.size() >= 3)
            break;
    }
    ASSERT_EQ(odd.size(), 3);
    const QString parent = testenv::makeDir(QStringLiteral("hostile"));
    const QString folder = parent + QStringLiteral("/inside");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QList<DownloadItem> items = PlanDownloads(odd);
    const RunResult r = run(folder, items);
    ASSERT_TRUE(r.finished);
    // An address ending in "/.." resolves to the folder above the photo, which is no photo: that
    // one fails with its reason; the others are saved under their fallback or shortened names.
    EXPECT_EQ(r.counts.saved, 2);
    EXPECT_EQ(r.counts.failed, 1);
    for (const Ended &e : r.files)
        EXPECT_EQ(e.ok, e.reason.isEmpty()) << e.reason.toStdString();
    EXPECT_EQ(entries(parent), QStringList{QStringLiteral("inside")});
    const QStringList names = entries(folder);
    EXPECT_EQ(names.size(), 2);
    for (const QString &name : names) {
        EXPECT_LE(name.toUtf8().size(), 200);
        EXPECT_TRUE(LooksLikeImage(readFile(folder + u'/' + name).left(16))) << name.toStdString();
    }
}

TEST_F(DownloadQueueTest, MissingFolderFailsEveryPhotoAndStaleTemporaryFilesGo)
{
    const QList<DownloadItem> items = PlanDownloads(albumPhotos(3).first(3));
    const RunResult missing = run(testenv::root() + QStringLiteral("/no-such-folder"), items);
    ASSERT_TRUE(missing.finished);
    EXPECT_EQ(missing.counts.failed, 3);
    for (const Ended &e : missing.files)
        EXPECT_TRUE(e.reason.startsWith(QStringLiteral("Could not create a file"))) << e.reason.toStdString();

    // Photos that fail before any request all end, however many there are.
    QList<DownloadItem> bad;
    for (int i = 0; i < 20000; ++i)
        bad.append({QStringLiteral("file:///etc/passwd"), QStringLiteral("p%1.jpg").arg(i)});
    const RunResult refused = run(testenv::makeDir(QStringLiteral("refused")), bad);
    ASSERT_TRUE(refused.finished);
    EXPECT_EQ(refused.counts.failed, bad.size());
    EXPECT_TRUE(refused.files.constLast().reason.contains(QStringLiteral("not a valid http(s) address")));

    // What a killed run left behind is removed by the next run into that folder.
    const QString folder = testenv::makeDir(QStringLiteral("stale"));
    writeFile(folder + QStringLiteral("/.kivra-part-abc.part"), "half a photo");
    writeFile(folder + QStringLiteral("/keep.txt"), "the user's");
    const RunResult r = run(folder, items.first(1));
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(entries(folder), (QStringList{items.at(0).fileName, QStringLiteral("keep.txt")}));
}

TEST_F(DownloadQueueTest, FolderRemovedOrReadOnlyMidRunFailsTheRest)
{
    const QList<DownloadItem> items = PlanDownloads(albumPhotos(12).first(12));
    fault(QStringLiteral("kind=delay&ms=150&path=/hphotos-ak-snc6"));
    for (const bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "removed" : "read-only");
        if (!remove && geteuid() == 0) {
            std::printf("read-only folder not tried: root writes anyway\n");
            continue;
        }
        const QString folder = testenv::makeDir(remove ? QStringLiteral("removed") : QStringLiteral("readonly"));
        bool first = true;
        const RunResult r = run(folder, items, [&](DownloadQueue &, const Ended &) {
            if (std::exchange(first, false)) {
                if (remove)
                    QDir(folder).removeRecursively();
                else
                    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            }
        });
        ASSERT_TRUE(r.finished);
        EXPECT_GE(r.counts.saved, 1);
        EXPECT_GE(r.counts.failed, 1);
        EXPECT_EQ(r.counts.saved + r.counts.failed, items.size());
        for (const Ended &e : r.files)
            EXPECT_EQ(e.ok, e.reason.isEmpty()) << e.reason.toStdString();
        if (remove) {
            EXPECT_FALSE(QFileInfo::exists(folder)); // never made again behind the user's back
        } else {
            // Photos in flight could not be renamed into the folder, nor their temporary files
            // removed from it: the next run into the folder removes those.
            QStringList photos = entries(folder);
            photos.removeIf(&PhotoFile::isTemporaryName);
            EXPECT_EQ(photos.size(), r.counts.saved);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            const RunResult again = run(folder, items.first(1));
            EXPECT_EQ(again.counts.saved, 1);
            EXPECT_TRUE(entries(folder).filter(QStringLiteral(".kivra-part-")).isEmpty());
        }
    }
}

// The child of KilledRunLeavesNoPhotoHalfWritten: downloads the addresses it is given until the
// parent kills it.
TEST(DownloadChild, DISABLED_RunUntilKilled)
{
    const QList<DownloadItem> items = itemsFromEnvironment();
    DownloadLimits limits;
    DownloadQueue queue(qEnvironmentVariable("KIVRA_CHILD_FOLDER"), limits, nullptr);
    bool finished = false;
    QObject::connect(&queue, &DownloadQueue::finished, &queue, [&] { finished = true; });
    queue.start(items);
    EXPECT_FALSE(QTest::qWaitFor([&] { return finished; }, 120000)) << "the parent should have killed this run";
}

TEST_F(DownloadQueueTest, KilledRunLeavesNoPhotoHalfWritten)
{
    const QList<DownloadItem> items = PlanDownloads(albumPhotos(6).first(6));
    fault(QStringLiteral("kind=trickle&ms=10&skip=2&path=/hphotos-ak-snc6"));
    const QString folder = testenv::makeDir(QStringLiteral("killed"));
    QStringList names;
    for (const DownloadItem &item : items)
        names << item.fileName;
    testenv::Running child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    putItems(&env, items);
    env.insert(QStringLiteral("KIVRA_CHILD_FOLDER"), folder);
    child.process.setProcessEnvironment(env);
    child.process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_also_run_disabled_tests"),
                         QStringLiteral("--gtest_filter=DownloadChild.DISABLED_RunUntilKilled")});
    ASSERT_TRUE(child.process.waitForStarted());
    // Two photos saved and trickling ones half-written: then the program dies.
    const auto parts = [&] { return entries(folder).filter(QStringLiteral(".kivra-part-")); };
    const auto halfWritten = [&] {
        const QStringList p = parts();
        return std::any_of(p.cbegin(), p.cend(),
                           [&](const QString &n) { return QFileInfo(folder + u'/' + n).size() > 64; });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return entries(folder).size() - parts().size() == 2 && halfWritten(); }, 20000))
        << entries(folder).join(u' ').toStdString();
    child.process.kill();
    ASSERT_TRUE(child.process.waitForFinished(5000));
    for (const QString &name : entries(folder)) {
        if (!PhotoFile::isTemporaryName(name)) {
            EXPECT_TRUE(names.contains(name)) << name.toStdString();
            EXPECT_TRUE(LooksLikeImage(readFile(folder + u'/' + name).left(16))) << name.toStdString();
        }
    }

    ASSERT_TRUE(service.clearFaults());
    const RunResult r = run(folder, items);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.counts.saved, items.size());
    names.sort();
    EXPECT_EQ(entries(folder), names); // the killed run's temporary files are gone
}

} // namespace

namespace {

// The child of KilledAlbumRunsLeftoversGoAtTheNextRunAndNeverAUsersFile: an album run with its lock
// and its folder listed, until the parent kills it.
TEST(DownloadChild, DISABLED_AlbumRunUntilKilled)
{
    QList<PhotoSource> photos;
    for (const DownloadItem &item : itemsFromEnvironment())
        photos.append({item.address, QString()});
    AlbumDownloadRun run(qEnvironmentVariable("KIVRA_CHILD_FOLDER"), DownloadLimits(),
                         qEnvironmentVariable("KIVRA_CHILD_LEDGER"), nullptr);
    bool finished = false;
    QObject::connect(&run, &AlbumDownloadRun::finished, &run, [&] { finished = true; });
    const Result<void> started = run.start(photos);
    ASSERT_TRUE(started) << started.error().toStdString();
    EXPECT_FALSE(QTest::qWaitFor([&] { return finished; }, 120000)) << "the parent should have killed this run";
}

TEST_F(DownloadQueueTest, KilledAlbumRunsLeftoversGoAtTheNextRunAndNeverAUsersFile)
{
    const QList<PhotoSource> photos = albumPhotos(6).first(6);
    const QList<DownloadItem> items = PlanDownloads(photos);
    fault(QStringLiteral("kind=trickle&ms=10&skip=2&path=/hphotos-ak-snc6"));
    const QString folder = testenv::makeDir(QStringLiteral("killed-album"));
    const QString ledger = testenv::makeDir(QStringLiteral("data")) + QStringLiteral("/unfinished-downloads");
    testenv::Running child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    putItems(&env, items);
    env.insert(QStringLiteral("KIVRA_CHILD_FOLDER"), folder);
    env.insert(QStringLiteral("KIVRA_CHILD_LEDGER"), ledger);
    child.process.setProcessEnvironment(env);
    child.process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_also_run_disabled_tests"),
                         QStringLiteral("--gtest_filter=DownloadChild.DISABLED_AlbumRunUntilKilled")});
    ASSERT_TRUE(child.process.waitForStarted());
    const auto parts = [&] { return entries(folder).filter(QStringLiteral(".kivra-part-")); };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !parts().isEmpty() && entries(folder).contains(QStringLiteral("000.sys")); }, 20000))
        << entries(folder).join(u' ').toStdString();
    child.process.kill();
    ASSERT_TRUE(child.process.waitForFinished(5000));
    ASSERT_FALSE(parts().isEmpty()); // what the killed run left
    ASSERT_EQ(UnfinishedDownloads(ledger).folders(), QStringList{folder});
    ASSERT_TRUE(service.clearFaults());

    // The next run goes into another folder, where the user has a file called like the lock.
    const QString other = testenv::makeDir(QStringLiteral("other"));
    writeFile(other + QStringLiteral("/000.sys"), "the user's own file");
    AlbumDownloadRun next(other, limits, ledger, nullptr);
    bool finished = false;
    QObject::connect(&next, &AlbumDownloadRun::finished, &next, [&] { finished = true; });
    const Result<void> started = next.start(photos.first(1));
    ASSERT_TRUE(started) << started.error().toStdString();
    // Listed while it runs, the killed run's folder no longer.
    EXPECT_EQ(UnfinishedDownloads(ledger).folders(), QStringList{other});
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 30000));

    for (const QString &name : entries(folder)) { // whole photos only: no temporary file, no lock
        EXPECT_FALSE(PhotoFile::isTemporaryName(name)) << name.toStdString();
        EXPECT_NE(name, QStringLiteral("000.sys"));
        EXPECT_TRUE(LooksLikeImage(readFile(folder + u'/' + name).left(16))) << name.toStdString();
    }
    EXPECT_EQ(entries(other), (QStringList{QStringLiteral("000.sys"), items.at(0).fileName}));
    EXPECT_EQ(readFile(other + QStringLiteral("/000.sys")), "the user's own file");
    EXPECT_TRUE(UnfinishedDownloads(ledger).folders().isEmpty());
    EXPECT_TRUE(AlbumDownloadRun::cleanUpLeftovers(ledger).isEmpty()); // nothing left to clean at a start
}

} // namespace
