// The download queue on a disk that fills up: a small tmpfs of its own, mounted in a user and mount
// namespace (no root needed) around a child run of this binary. The parent starts the service,
// plans the photos and checks what the child's disk held afterwards.
#include "download_fixture.h"

#include "client/downloadqueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTest>

#include <unistd.h>

namespace {

const QString kFiller = QStringLiteral("filler");
const QString kNoSpace = QStringLiteral("No space left on device");

bool copyFiles(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QString &name : entries(from)) {
        if (!QFile::copy(from + u'/' + name, to + u'/' + name))
            return false;
    }
    return true;
}

qint64 pages(qint64 bytes)
{
    const qint64 page = sysconf(_SC_PAGESIZE);
    return (bytes + page - 1) / page * page;
}

struct DiskCase
{
    const char *label;
    bool fill; // the disk is full before the run starts
    int parallel;
    QList<bool> saved; // per item
};

class FullDiskTest : public DownloadQueueTest
{
protected:
    // Runs `items` in a child on a tmpfs of `diskBytes` holding `before` (and filled up with
    // `fill`); what ended comes back, and `after` receives a copy of every file the disk held then.
    void runOnSmallDisk(const QList<DownloadItem> &items, const QMap<QString, QByteArray> &before, qint64 diskBytes,
                        bool fill, int parallel, QList<Ended> *ended, QString *after)
    {
        const QString exchange = testenv::makeDir(QStringLiteral("exchange"));
        ASSERT_TRUE(QDir().mkpath(exchange + QStringLiteral("/before")));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            writeFile(exchange + QStringLiteral("/before/") + it.key(), it.value());
        const QString mountPoint = testenv::makeDir(QStringLiteral("disk"));

        testenv::Running child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        putItems(&env, items);
        env.insert(QStringLiteral("KIVRA_CHILD_FOLDER"), mountPoint);
        env.insert(QStringLiteral("KIVRA_CHILD_EXCHANGE"), exchange);
        env.insert(QStringLiteral("KIVRA_CHILD_PARALLEL"), QString::number(parallel));
        if (fill)
            env.insert(QStringLiteral("KIVRA_CHILD_FILL"), QStringLiteral("1"));
        child.process.setProcessEnvironment(env);
        child.process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args = testenv::onSmallDisk(
            diskBytes, mountPoint,
            {QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_also_run_disabled_tests"),
             QStringLiteral("--gtest_filter=DownloadChild.DISABLED_RunOnASmallDisk")});
        child.process.start(args.takeFirst(), args);
        ASSERT_TRUE(child.process.waitForFinished(120000));
        const std::string output = child.process.readAll().toStdString();
        ASSERT_EQ(child.process.exitStatus(), QProcess::NormalExit) << output;
        ASSERT_EQ(child.process.exitCode(), 0) << output;

        *after = exchange + QStringLiteral("/after");
        const QList<QByteArray> lines = readFile(exchange + QStringLiteral("/ended")).split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> fields = line.split('\t');
            ASSERT_EQ(fields.size(), 3) << line.toStdString();
            const int index = fields.at(0).toInt();
            ASSERT_TRUE(index >= 0 && index < items.size()) << line.toStdString();
            ended->append({index, items.at(index).fileName, fields.at(1) == "1", QString::fromUtf8(fields.at(2))});
        }
    }
};

// The child of FullDiskTest, inside its namespace with the tmpfs on KIVRA_CHILD_FOLDER: puts the
// older files on the disk, fills it if asked, downloads, and leaves what ended ("index, ok,
// reason" lines) and a copy of the disk's files in KIVRA_CHILD_EXCHANGE.
TEST(DownloadChild, DISABLED_RunOnASmallDisk)
{
    const QString folder = qEnvironmentVariable("KIVRA_CHILD_FOLDER");
    const QString exchange = qEnvironmentVariable("KIVRA_CHILD_EXCHANGE");
    ASSERT_TRUE(entries(folder).isEmpty()) << "not a fresh disk";
    ASSERT_TRUE(copyFiles(exchange + QStringLiteral("/before"), folder));
    if (qEnvironmentVariableIsSet("KIVRA_CHILD_FILL")) {
        QFile filler(folder + u'/' + kFiller);
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered));
        const QByteArray zeros(64 * 1024, '\0');
        while (filler.write(zeros) > 0) {
        }
        ASSERT_EQ(filler.error(), QFileDevice::ResourceError) << filler.errorString().toStdString();
    }

    DownloadLimits limits;
    limits.parallel = qEnvironmentVariableIntValue("KIVRA_CHILD_PARALLEL");
    DownloadQueue queue(folder, limits, nullptr);
    QStringList ended;
    bool finished = false;
    QObject::connect(&queue, &DownloadQueue::fileFinished, &queue,
                     [&](int index, const QString &, bool ok, const QString &reason) {
                         ended << QStringLiteral("%1\t%2\t%3").arg(index).arg(int(ok)).arg(reason);
                     });
    QObject::connect(&queue, &DownloadQueue::finished, &queue, [&] { finished = true; });
    queue.start(itemsFromEnvironment());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 100000));
    writeFile(exchange + QStringLiteral("/ended"), ended.join(u'\n').toUtf8());
    ASSERT_TRUE(copyFiles(folder, exchange + QStringLiteral("/after")));
}

TEST_F(FullDiskTest, PhotoThatDoesNotFitFailsKeepsTheOlderFileAndLeavesNoPart)
{
    if (const QString why = testenv::smallDiskUnavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QList<PhotoSource> big = albumPhotos(3);
    const QList<PhotoSource> small = albumPhotos(3, u"src");
    ASSERT_GE(big.size(), 3);
    ASSERT_EQ(small.size(), big.size());
    // Two photos, the one whose older file is on the disk, and a thumbnail last: small enough to
    // fit once the photo that did not is gone again.
    const QList<DownloadItem> items = PlanDownloads({big.at(0), big.at(1), big.at(2), small.at(0)});
    // The service draws its photos anew for each request, and a photo's bytes vary a little with
    // what it drew before: these sizes plan the disk, and the bytes a photo must have are fetched
    // after the runs.
    QList<qint64> sizes;
    for (const DownloadItem &item : items)
        sizes << pages(served(item.address).size());
    const QString olderName = items.at(2).fileName;
    const QByteArray older = QByteArrayLiteral("the older file");
    ASSERT_LT(sizes.at(3), sizes.at(2) / 2);
    // Room for the older file, the first two photos, the thumbnail and half of the third photo.
    const qint64 midPhoto = pages(older.size()) + sizes.at(0) + sizes.at(1) + sizes.at(3) + pages(sizes.at(2) / 2);

    const QList<DiskCase> cases = {
        {"full from the start", true, 4, {false, false, false, false}},
        {"full in the middle of a photo", false, 1, {true, true, false, true}},
    };
    struct Outcome
    {
        QList<Ended> ended;
        QString copy; // of the disk's files afterwards
    };
    QList<Outcome> outcomes(cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const DiskCase &c = cases.at(i);
        SCOPED_TRACE(c.label);
        runOnSmallDisk(items, {{olderName, older}}, c.fill ? pages(64 * 1024) : midPhoto, c.fill, c.parallel,
                       &outcomes[i].ended, &outcomes[i].copy);
        if (HasFatalFailure())
            return;
    }
    QList<QByteArray> bytes;
    for (const DownloadItem &item : items)
        bytes << served(item.address);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const DiskCase &c = cases.at(i);
        SCOPED_TRACE(c.label);
        const QString &after = outcomes.at(i).copy;
        ASSERT_EQ(outcomes.at(i).ended.size(), items.size());
        QStringList expected{olderName};
        for (const Ended &e : outcomes.at(i).ended) {
            SCOPED_TRACE(e.name.toStdString());
            EXPECT_EQ(e.ok, c.saved.at(e.index)) << e.reason.toStdString();
            if (e.ok) {
                EXPECT_EQ(readFile(after + u'/' + e.name), bytes.at(e.index));
                expected << e.name;
            } else {
                EXPECT_TRUE(e.reason.contains(kNoSpace)) << e.reason.toStdString();
            }
        }
        EXPECT_EQ(readFile(after + u'/' + olderName), older);
        if (c.fill)
            expected << kFiller;
        expected.sort();
        EXPECT_EQ(entries(after), expected); // no temporary file left
    }
}

} // namespace
