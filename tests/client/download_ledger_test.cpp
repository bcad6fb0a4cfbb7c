// The ledger of saved photos against the local service: a second download of an album fetches
// only what is missing or changed, keeps what the user edited, and a photo cut off mid-transfer
// goes on from its partial file (Range, If-Range) or starts again when the photo changed.
#include "download_fixture.h"

#include "client/albumdownloadrun.h"
#include "client/archiveplan.h"
#include "client/archiveverify.h"
#include "client/catalogue.h"
#include "client/downloadqueue.h"
#include "store/connection.h"
#include "store/downloadrunstable.h"
#include "store/provision.h"
#include "store/savedphotostable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTest>
#include <QUrl>

#include <algorithm>

namespace {

const QString kConnection = QStringLiteral("ledgertest");

class DownloadLedgerTest : public DownloadQueueTest
{
protected:
    void SetUp() override
    {
        DownloadQueueTest::SetUp();
        const QString path = testenv::makeDir(QStringLiteral("db")) + QStringLiteral("/KivraPhoto.db");
        const Result<void> created = CreateDatabaseFile(path);
        ASSERT_TRUE(created) << created.error().toStdString();
        const Result<void> opened = OpenDatabase(path, kConnection);
        ASSERT_TRUE(opened) << opened.error().toStdString();
    }
    void TearDown() override
    {
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
    }
    static QSqlDatabase db() { return QSqlDatabase::database(kConnection, false); }

    struct AlbumRun
    {
        DownloadCounts counts;
        QStringList savedNames; // in the order they ended
        QStringList failedNames;
        bool finished = false;
    };
    AlbumRun download(const QString &folder, const QList<PhotoSource> &photos, const SignInAgainCall &signIn = {})
    {
        AlbumRun result;
        AlbumDownloadRun run(folder, limits, QString(), nullptr);
        run.keepLedger(QStringLiteral("album-1"), db());
        run.recordRun(folder, {});
        run.setSignInAgain(signIn);
        QObject::connect(&run, &AlbumDownloadRun::fileFinished, &run,
                         [&](const QString &name, bool ok, const QString &) {
                             (ok ? result.savedNames : result.failedNames) << name;
                         });
        QObject::connect(&run, &AlbumDownloadRun::finished, &run, [&](const DownloadCounts &counts) {
            result.counts = counts;
            result.finished = true;
        });
        const Result<void> started = run.start(photos);
        EXPECT_TRUE(started) << started.error().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.finished; }, 60000));
        return result;
    }
    QString stat(const QString &key)
    {
        QString answer;
        EXPECT_TRUE(service.control(QStringLiteral("stats"), &answer)) << service.errorText().toStdString();
        for (const QString &line : answer.split(u'\n'))
            if (line.startsWith(key + u'='))
                return line.mid(key.size() + 1);
        return {};
    }
    static QString sha256(const QByteArray &bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
};

QString numbered(const QString &name)
{
    return QFileInfo(name).completeBaseName() + QStringLiteral(" (2).jpg");
}

TEST_F(DownloadLedgerTest, ASecondDownloadFetchesOnlyWhatIsMissingOrChanged)
{
    const QList<PhotoSource> photos = albumPhotos(6).first(6);
    const QList<DownloadItem> items = PlanDownloads(photos);
    const QString folder = testenv::makeDir(QStringLiteral("archive"));
    const QString key = LedgerFolderKey(folder);

    const AlbumRun first = download(folder, photos);
    ASSERT_TRUE(first.finished);
    EXPECT_EQ(LedgerCountsText(first.counts), QStringLiteral("\n\n6 new, 0 already present, 0 changed, 0 failed."));
    const Result<QList<SavedPhoto>> rows = SavedPhotosTable(db()).inFolder(key, QStringLiteral("album-1"));
    ASSERT_TRUE(rows) << rows.error().toStdString();
    ASSERT_EQ(rows->size(), 6);
    for (const SavedPhoto &row : *rows) {
        const QByteArray bytes = readFile(folder + u'/' + row.fileName);
        EXPECT_EQ(row.sha256, sha256(bytes)) << row.fileName.toStdString();
        EXPECT_EQ(row.size, bytes.size());
        EXPECT_GT(row.savedAt, 0);
    }

    // Unchanged: nothing is asked of the photo host, which would refuse every photo now.
    const QString answersBefore = stat(QStringLiteral("photo_answers"));
    const AlbumRun second = download(folder, photos);
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(stat(QStringLiteral("photo_answers")), answersBefore);
    EXPECT_TRUE(second.savedNames.isEmpty());
    EXPECT_EQ(second.counts.saved, 6);
    EXPECT_EQ(
        DescribeDownloadEnd(second.counts, folder, true, QString()).text,
        QStringLiteral("Done!\n\nAll 6 photos were saved in:\n%1\n\n0 new, 6 already present, 0 changed, 0 failed.")
            .arg(folder));

    // The user deleted photos 0 and 5 and edited photo 1; the service lists photo 2 at a new address
    // (a new version of it), and photo 5 cannot be fetched now.
    QFile::remove(folder + u'/' + items.at(0).fileName);
    QFile::remove(folder + u'/' + items.at(5).fileName);
    const QByteArray edited = readFile(folder + u'/' + items.at(1).fileName) + "edited by the user";
    writeFile(folder + u'/' + items.at(1).fileName, edited);
    QList<PhotoSource> listed = photos;
    listed[2].srcBig.insert(listed[2].srcBig.lastIndexOf(u'/'), QStringLiteral("/v2"));
    fault(QStringLiteral("kind=change&count=1&path=") + photoPath(listed[2].srcBig));
    fault(QStringLiteral("kind=status&status=404&path=") + photoPath(items.at(5).address));
    const QByteArray oldVersion = readFile(folder + u'/' + items.at(2).fileName);

    const AlbumRun third = download(folder, listed);
    ASSERT_TRUE(third.finished);
    EXPECT_EQ(LedgerCountsText(third.counts), QStringLiteral("\n\n2 new, 2 already present, 1 changed, 1 failed."));
    EXPECT_EQ(third.failedNames, QStringList{items.at(5).fileName});
    QStringList saved = third.savedNames;
    saved.sort();
    QStringList expectedSaved{items.at(0).fileName, numbered(items.at(1).fileName), numbered(items.at(2).fileName)};
    expectedSaved.sort();
    EXPECT_EQ(saved, expectedSaved);
    // Deleted: back under its name. Edited: kept, the photo beside it. Changed: the old copy stays.
    EXPECT_EQ(readFile(folder + u'/' + items.at(0).fileName), served(items.at(0).address));
    EXPECT_EQ(readFile(folder + u'/' + items.at(1).fileName), edited);
    EXPECT_EQ(readFile(folder + u'/' + numbered(items.at(1).fileName)), served(items.at(1).address));
    EXPECT_EQ(readFile(folder + u'/' + items.at(2).fileName), oldVersion);
    const QByteArray newVersion = readFile(folder + u'/' + numbered(items.at(2).fileName));
    EXPECT_NE(newVersion, oldVersion);
    EXPECT_EQ(newVersion, served(listed[2].srcBig));

    // The ledger follows: the next run finds everything but the failed photo in place.
    ASSERT_TRUE(service.clearFaults());
    const AlbumRun fourth = download(folder, listed);
    ASSERT_TRUE(fourth.finished);
    EXPECT_EQ(LedgerCountsText(fourth.counts), QStringLiteral("\n\n1 new, 5 already present, 0 changed, 0 failed."));
    EXPECT_EQ(fourth.savedNames, QStringList{items.at(5).fileName});
}

// Verify reads every saved file again: a deleted one is missing, an edited one changed; fetching
// them again (a download into their folder) leaves all of them in place.
TEST_F(DownloadLedgerTest, VerifyNamesMissingAndChangedFilesAndAFetchRestoresThem)
{
    const QList<PhotoSource> photos = albumPhotos(4).first(4);
    const QList<DownloadItem> items = PlanDownloads(photos);
    const QString folder = testenv::makeDir(QStringLiteral("verify"));
    ASSERT_TRUE(download(folder, photos).finished);
    Result<ArchiveCheck> check = VerifyAlbumArchive(QStringLiteral("album-1"), db());
    ASSERT_TRUE(check) << check.error().toStdString();
    EXPECT_TRUE(check->allIntact());
    EXPECT_EQ(DescribeArchiveCheck(*check),
              QStringLiteral("All 4 saved photos of this album are in place and unchanged."));

    QFile::remove(folder + u'/' + items.at(0).fileName);
    QByteArray damaged = readFile(folder + u'/' + items.at(1).fileName);
    damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x20); // same size, one bit
    writeFile(folder + u'/' + items.at(1).fileName, damaged);
    check = VerifyAlbumArchive(QStringLiteral("album-1"), db());
    ASSERT_TRUE(check) << check.error().toStdString();
    EXPECT_EQ(check->intact, 2);
    ASSERT_EQ(check->missing.size(), 1);
    ASSERT_EQ(check->damaged.size(), 1);
    EXPECT_EQ(check->missing.at(0).fileName, items.at(0).fileName);
    EXPECT_EQ(check->damaged.at(0).fileName, items.at(1).fileName);
    EXPECT_EQ(check->foldersToFetch(), QStringList{LedgerFolderKey(folder)});
    const QString text = DescribeArchiveCheck(*check);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Of 4 saved photos of this album, 2 are in place, 1 missing and 1 "
                                               "changed since they were saved.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(items.at(0).fileName) && text.contains(items.at(1).fileName)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Fetch them again?")));

    const AlbumRun again = download(check->foldersToFetch().constFirst(), photos);
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(LedgerCountsText(again.counts), QStringLiteral("\n\n2 new, 2 already present, 0 changed, 0 failed."));
    EXPECT_EQ(readFile(folder + u'/' + items.at(1).fileName), damaged); // the user's file stays
    check = VerifyAlbumArchive(QStringLiteral("album-1"), db());
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->allIntact());
    EXPECT_EQ(check->intact, 4);
}

// A photo cut off mid-transfer goes on from the bytes it has, asked with Range and If-Range; when
// the photo changed in between, the answer is the whole new version and the file starts over.
TEST_F(DownloadLedgerTest, ACutPhotoResumesOrStartsOverWhenItChanged)
{
    const QList<PhotoSource> photos = albumPhotos(2).first(2);
    const QList<DownloadItem> items = PlanDownloads(photos);
    const QByteArray before = served(items.at(1).address);
    struct Case
    {
        const char *label;
        int item;
        QStringList rules; // for the photo's path
        int partial;       // 206 answers the run gets at least
        bool changed;      // the photo ends as a new version
    } cases[] = {
        {"cut once, the rest asked for", 0, {QStringLiteral("kind=truncate&count=1&bytes=3000")}, 1, false},
        {"cut twice, resumed twice", 0, {QStringLiteral("kind=truncate&count=2&bytes=2000")}, 2, false},
        {"changed between the attempts: whole again",
         1,
         {QStringLiteral("kind=truncate&count=1&bytes=3000"), QStringLiteral("kind=change&skip=1&count=1")},
         0,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(service.clearFaults());
        const DownloadItem &item = items.at(c.item);
        for (const QString &rule : c.rules)
            fault(rule + QStringLiteral("&path=") + photoPath(item.address));
        const int partialBefore = stat(QStringLiteral("photo_partial")).toInt();
        const QString folder = testenv::makeDir(QStringLiteral("resume"));
        const RunResult r = run(folder, {item});
        ASSERT_TRUE(r.finished);
        ASSERT_EQ(r.files.size(), 1);
        EXPECT_TRUE(r.files.at(0).ok) << r.files.at(0).reason.toStdString();
        // At least one part per cut (a loaded machine may see a retry more); none once it changed.
        const int partial = stat(QStringLiteral("photo_partial")).toInt() - partialBefore;
        if (c.partial == 0) {
            EXPECT_EQ(partial, 0);
        } else {
            EXPECT_GE(partial, c.partial);
        }
        const QByteArray now = served(item.address);
        EXPECT_EQ(readFile(folder + u'/' + item.fileName), now);
        if (c.changed) {
            EXPECT_NE(now, before);
        }
        EXPECT_EQ(entries(folder), QStringList{item.fileName}); // no partial file left
    }
}

// The service ends the user's session after three photos: the run lets the photos in flight end,
// asks once for a new sign-in, then fetches only the photos it had not saved, and counts the album
// as one run. While it waits it is recorded as unfinished; when it ends it is not.
TEST_F(DownloadLedgerTest, ARefusedTokenMidRunWaitsForANewSignInAndFetchesOnlyWhatIsMissing)
{
    const QList<PhotoSource> photos = albumPhotos(8).first(8);
    const QString folder = testenv::makeDir(QStringLiteral("signin-again"));
    ASSERT_TRUE(service.control(QStringLiteral("settings?revoke_after=3"))) << service.errorText().toStdString();
    int asked = 0;
    QStringList onDiskAtSignIn;
    int answersAtSignIn = 0;
    bool recordedUnfinished = false;
    const AlbumRun run = download(folder, photos, [&]() -> Result<SignInAgain> {
        ++asked;
        onDiskAtSignIn = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files);
        answersAtSignIn = stat(QStringLiteral("photo_answers")).toInt();
        const Result<std::optional<DownloadRunRow>> unfinished = DownloadRunsTable(db()).lastUnfinished();
        recordedUnfinished = unfinished && unfinished->has_value() && (*unfinished)->folder == LedgerFolderKey(folder);
        QString token;
        EXPECT_TRUE(service.control(QStringLiteral("token"), &token)); // the dialog issues a new token
        return SignInAgain::SignedIn;
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(recordedUnfinished);
    EXPECT_EQ(onDiskAtSignIn.size(), 3) << onDiskAtSignIn.join(u',').toStdString();
    EXPECT_GE(stat(QStringLiteral("token_refusals")).toInt(), 1);
    EXPECT_EQ(stat(QStringLiteral("photo_answers")).toInt() - answersAtSignIn, 5) << "only the missing photos";
    EXPECT_TRUE(run.failedNames.isEmpty()) << run.failedNames.join(u',').toStdString();
    EXPECT_EQ(LedgerCountsText(run.counts), QStringLiteral("\n\n8 new, 0 already present, 0 changed, 0 failed."));
    EXPECT_EQ(SavedPhotosTable(db()).inFolder(LedgerFolderKey(folder), QStringLiteral("album-1")).value().size(), 8);
    const QList<DownloadItem> items = PlanDownloads(photos);
    for (const DownloadItem &item : items)
        EXPECT_EQ(readFile(folder + u'/' + item.fileName), served(item.address)) << item.fileName.toStdString();
    EXPECT_FALSE(DownloadRunsTable(db()).lastUnfinished().value().has_value());
}

// The user cancels the sign-in: the run ends as stopped and says why, the photos saved before stay
// saved and counted, and the run is not offered again; a later download fetches only the rest.
TEST_F(DownloadLedgerTest, ACancelledSignInStopsTheRunAndKeepsWhatWasSaved)
{
    const QList<PhotoSource> photos = albumPhotos(6).first(6);
    const QString folder = testenv::makeDir(QStringLiteral("signin-cancelled"));
    ASSERT_TRUE(service.control(QStringLiteral("settings?revoke_after=2"))) << service.errorText().toStdString();
    const AlbumRun stopped = download(folder, photos, []() -> Result<SignInAgain> { return SignInAgain::Cancelled; });
    ASSERT_TRUE(stopped.finished);
    EXPECT_TRUE(stopped.counts.signInCancelled);
    EXPECT_EQ(stopped.counts.saved, 2);
    EXPECT_EQ(stopped.counts.failed, 0);
    EXPECT_EQ(stopped.counts.cancelled, 4);
    const DownloadEnding ending = DescribeDownloadEnd(stopped.counts, folder, true, QStringLiteral("/log/e.txt"));
    EXPECT_EQ(ending.kind, DownloadEnding::Kind::Stopped);
    EXPECT_EQ(ending.text,
              QStringLiteral("The download was stopped: the service asked to sign in again, and the sign-in was not "
                             "completed.\n\n2 of 6 photos were saved in:\n%1\n\nThe error log lists the 4 not "
                             "saved:\n/log/e.txt\n\n2 new, 0 already present, 0 changed, 0 failed.")
                  .arg(folder));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    EXPECT_FALSE(DownloadRunsTable(db()).lastUnfinished().value().has_value());

    QString token;
    ASSERT_TRUE(service.control(QStringLiteral("token"), &token));
    const AlbumRun later = download(folder, photos);
    ASSERT_TRUE(later.finished);
    EXPECT_EQ(LedgerCountsText(later.counts), QStringLiteral("\n\n4 new, 2 already present, 0 changed, 0 failed."));
}

} // namespace
