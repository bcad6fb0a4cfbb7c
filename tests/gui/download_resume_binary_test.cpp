// The real program killed in the middle of a download, then started again: it offers to continue
// the run, and on Yes fetches only the photos still missing.
#include "binary_support.h"

#include "base/safefilename.h"
#include "client/catalogue.h"
#include "client/fql.h"
#include "client/httpcall.h"
#include "client/photofile.h"
#include "store/downloadrunstable.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include <csignal>

namespace {

using namespace binarytest;

const QString kSampleUid = QStringLiteral("100001234567890");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The width of an X window, from xdotool's geometry.
int windowWidth(const QString &window)
{
    for (const QString &line : runTool({QStringLiteral("getwindowgeometry"), window})) {
        const qsizetype at = line.indexOf(QStringLiteral("Geometry: "));
        if (at >= 0)
            return line.mid(at + 10).section(u'x', 0, 0).toInt();
    }
    return 0;
}

// The id of the newest unfinished run (0: none, -1: the catalogue could not be read).
qint64 unfinishedRun(const AppState &state)
{
    const QString name = QStringLiteral("peek-runs");
    qint64 id = -1;
    if (OpenDatabase(state.DatabasePath, name)) {
        const Result<std::optional<DownloadRunRow>> run =
            DownloadRunsTable(QSqlDatabase::database(name)).lastUnfinished();
        if (run)
            id = run->has_value() ? (*run)->id : 0;
    }
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    return id;
}

// Presses Return, which answers Yes, on the program's narrower window until its question about the
// unfinished run has been answered: the program then marks that run finished (a continued run is
// recorded anew). Other windows come and go before it (the busy window), and a
// key that comes before the box is mapped is lost, so it is pressed again until the answer is seen.
bool answerYes(qint64 pid, const AppState &state)
{
    const qint64 asked = unfinishedRun(state);
    if (asked <= 0)
        return false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        QStringList windows = visibleKivraWindows(pid);
        if (windows.size() >= 2) {
            std::sort(windows.begin(), windows.end(),
                      [](const QString &a, const QString &b) { return windowWidth(a) < windowWidth(b); });
            runTool({QStringLiteral("windowfocus"), windows.constFirst()});
            pressReturnOn(windows.constFirst());
        }
        const auto answered = [&] {
            const qint64 now = unfinishedRun(state);
            return now >= 0 && now != asked;
        };
        if (QTest::qWaitFor(answered, 1000))
            return true;
    }
    return false;
}

// The photos in `folder` (no temporary files, no lock).
QStringList photosIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files);
}

void seed(const AppState &state, const QString &albumId, const QString &folder, const QString &token)
{
    {
        const Result<void> opened = OpenDatabase(state.DatabasePath, QStringLiteral("seed-run"));
        ASSERT_TRUE(opened) << opened.error().toStdString();
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("seed-run"));
        QSqlQuery query(db);
        // The service's sample user, signed in.
        query.prepare(QStringLiteral("INSERT INTO tblFacebook (strFaceBookID, strFullName, AccountType, strAccessToken)"
                                     " VALUES (?, 'Sample User', 'user', ?)"));
        query.addBindValue(kSampleUid);
        query.addBindValue(token);
        ASSERT_TRUE(query.exec());
        // No start-up question about updating, the photos saved as served, and one album listed.
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE tblOption SET StartupBool = 0, blnWritePhotoDetails = 0,"
                                              " blnAlbumFolder = 0")));
        // With photos, so that the gallery is not empty and no catalogue update runs first.
        query.prepare(QStringLiteral("INSERT INTO tblAlbums (AlbumID, AlbumOwner, AlbumName, Albummodified,"
                                     " AlbumPhoto_Count) VALUES (?, ?, 'Killed mid-run', 1, 20)"));
        query.addBindValue(albumId);
        query.addBindValue(kSampleUid);
        ASSERT_TRUE(query.exec());
        // The run as the program records it when it starts a download of the whole album.
        const Result<qint64> begun =
            DownloadRunsTable(db).begin({0, albumId, folder, {}, QDateTime::currentSecsSinceEpoch()});
        ASSERT_TRUE(begun) << begun.error().toStdString();
    }
    QSqlDatabase::database(QStringLiteral("seed-run")).close();
    QSqlDatabase::removeDatabase(QStringLiteral("seed-run"));
}

TEST(DownloadResumeBinary, AKilledRunIsContinuedOnTheNextStartWithoutFetchingAgainWhatItSaved)
{
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is not installed";
    // Photos slow enough that the kill lands in the middle of the run.
    testenv::Service service({QStringLiteral("--fault"), QStringLiteral("delay,path=/hphotos-ak-snc6,ms=250")});
    ASSERT_TRUE(service.isRunning()) << service.errorText().toStdString();
    AppState state = provisionedDataFolder(service);

    // An album of at least 20 photos, as the service lists it.
    SyncHttpRequest http(state);
    const auto ask = [&](const QString &query, QStringView table) {
        return Fql::ReadAnswer(
                   http.call(QStringLiteral("GET"), Fql::QueryAddress(service.base(), query, service.token())).text(),
                   table)
            .records;
    };
    QString albumId;
    for (const Fql::Record &album : ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album"))
        if (album.text(u"photo_count").toInt() >= 20) {
            albumId = album.text(u"aid");
            break;
        }
    ASSERT_FALSE(albumId.isEmpty());
    const QList<Fql::Record> photos = ask(Catalogue::PhotoListQuery(albumId), u"photo");
    ASSERT_GE(photos.size(), 20);
    const QString folder = QDir::cleanPath(testenv::makeDir(QStringLiteral("killed-run")));
    seed(state, albumId, folder, service.token());
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // The second photo comes a byte at a time: the kill cuts it off with part of it on disk.
    const QString trickled = photos.at(1).text(u"src_big");
    const QString cutOff =
        folder + u'/' + PhotoFile::resumableName(SafePhotoFileName(trickled, photos.at(1).text(u"object_id")));
    ASSERT_TRUE(service.setFault(QStringLiteral("kind=trickle&ms=2&path=")
                                 + QString::fromUtf8(QUrl::toPercentEncoding(QUrl(trickled).path(), "/"))))
        << service.errorText().toStdString();

    // First start: continue, then a kill once a few photos are saved and before the last.
    QStringList savedBeforeKill;
    {
        Running first;
        first.process.setProcessChannelMode(QProcess::ForwardedChannels);
        first.process.start(QStringLiteral(KIVRA_EXE));
        ASSERT_TRUE(first.process.waitForStarted());
        ASSERT_TRUE(answerYes(first.process.processId(), state));
        const auto someSaved = [&] { return photosIn(folder).size() >= 4 && QFileInfo(cutOff).size() >= 500; };
        ASSERT_TRUE(QTest::qWaitFor(someSaved, 60000));
        ::kill(pid_t(first.process.processId()), SIGKILL);
        ASSERT_TRUE(first.process.waitForFinished(10000));
        savedBeforeKill = photosIn(folder);
    }
    ASSERT_LT(savedBeforeKill.size(), photos.size()) << "the run ended before the kill";
    ASSERT_GE(QFileInfo(cutOff).size(), 500);
    ASSERT_TRUE(service.clearFaults());
    const auto partialAnswers = [&] {
        QString now;
        EXPECT_TRUE(service.control(QStringLiteral("stats"), &now));
        return now.section(QStringLiteral("photo_partial="), 1, 1).section(u'\n', 0, 0).toInt();
    };
    const int partialBefore = partialAnswers();

    // The photo host refuses every photo saved before the kill: fetching one again would fail it.
    for (const Fql::Record &photo : photos) {
        if (!savedBeforeKill.contains(SafePhotoFileName(photo.text(u"src_big"), photo.text(u"object_id"))))
            continue;
        const QString path = QString::fromUtf8(QUrl::toPercentEncoding(QUrl(photo.text(u"src_big")).path(), "/"));
        ASSERT_TRUE(service.setFault(QStringLiteral("kind=status&status=410&path=") + path))
            << service.errorText().toStdString();
    }

    // Second start: Yes again; every photo ends up on disk once.
    Running second;
    second.process.setProcessChannelMode(QProcess::ForwardedChannels);
    second.process.start(QStringLiteral(KIVRA_EXE));
    ASSERT_TRUE(second.process.waitForStarted());
    ASSERT_TRUE(answerYes(second.process.processId(), state));
    const auto allSaved = [&] { return photosIn(folder).size() >= photos.size(); };
    ASSERT_TRUE(QTest::qWaitFor(allSaved, 120000)) << photosIn(folder).size() << " of " << photos.size();
    // The closing message names the counts: the ones saved before count as already present.
    const auto closingShown = [&] { return visibleKivraWindows(second.process.processId()).size() >= 2; };
    EXPECT_TRUE(QTest::qWaitFor(closingShown, 30000));

    // The photo cut off went on from its bytes on disk (a 206 answer to its Range request).
    EXPECT_GE(partialAnswers() - partialBefore, 1);
    ASSERT_TRUE(service.clearFaults());
    EXPECT_EQ(photosIn(folder).size(), photos.size()) << photosIn(folder).join(u',').toStdString();
    for (const Fql::Record &photo : photos) {
        const QString address = photo.text(u"src_big");
        const QString name = SafePhotoFileName(address, photo.text(u"object_id"));
        const HttpAnswer served = http.call(QStringLiteral("GET"), address);
        EXPECT_EQ(fileBytes(folder + u'/' + name), served.body) << name.toStdString();
    }
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".kivra-part-*")}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
