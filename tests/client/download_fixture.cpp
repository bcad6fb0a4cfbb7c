/*
 * Helpers for download queue tests: reading and writing files, listing folders, and passing
 * download items to a child process through two newline-joined environment variables.
 * `DownloadQueueTest` shortens the queue's time limits, finds an album's photos by FQL queries
 * against the local service, fetches the bytes the service serves, and runs a `DownloadQueue` to
 * its end while collecting each per-file event and the final counts.
 */
#include "download_fixture.h"

#include "sync_fixture.h"

#include "client/catalogue.h"
#include "client/httpcall.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QUrl>

// An unopenable file yields an empty array, indistinguishable from an empty file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Being `ASSERT`s inside a void function, these end only this function on failure, not the
    // calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

QStringList entries(const QString &folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

void putItems(QProcessEnvironment *env, const QList<DownloadItem> &items)
{
    QStringList addresses;
    QStringList names;
    for (const DownloadItem &item : items) {
        addresses << item.address;
        names << item.fileName;
    }
    env->insert(QStringLiteral("KIVRA_CHILD_ADDRESSES"), addresses.join(u'\n'));
    env->insert(QStringLiteral("KIVRA_CHILD_NAMES"), names.join(u'\n'));
}

QList<DownloadItem> itemsFromEnvironment()
{
    QList<DownloadItem> items;
    // Items are paired by index up to the shorter of the two lists.
    const QStringList addresses = qEnvironmentVariable("KIVRA_CHILD_ADDRESSES").split(u'\n');
    const QStringList names = qEnvironmentVariable("KIVRA_CHILD_NAMES").split(u'\n');
    for (qsizetype i = 0; i < addresses.size() && i < names.size(); ++i)
        items.append({addresses.at(i), names.at(i)});
    return items;
}

void DownloadQueueTest::SetUp()
{
    ServiceTest::SetUp();
    // Short limits (1 s per transfer, 4 s deadline, 100 ms first backoff) make fault cases end in
    // seconds.
    limits.transferTimeoutMs = 1000;
    limits.baseDeadlineMs = 4000;
    limits.firstBackoffMs = 100;
}

QList<PhotoSource> DownloadQueueTest::albumPhotos(int count, QStringView field)
{
    QString aid;
    // Takes the first album whose `photo_count` reaches `count`. If none does, `aid` stays empty
    // and the photo query is built with it.
    for (const Fql::Record &r : ask(Catalogue::AllAlbumsQuery(kSampleUid), u"album")) {
        if (r.text(u"photo_count").toInt() >= count) {
            aid = r.text(u"aid");
            break;
        }
    }
    QList<PhotoSource> photos;
    for (const Fql::Record &r : ask(Catalogue::PhotoListQuery(aid), u"photo"))
        photos.append({r.text(field), r.text(u"object_id")});
    return photos;
}

QList<Fql::Record> DownloadQueueTest::ask(const QString &query, QStringView table)
{
    // A synchronous GET whose status is not checked; the answer text is parsed for the named
    // table's records.
    const HttpAnswer a =
        SyncHttpRequest(state).call(QStringLiteral("GET"), Fql::QueryAddress(service.base(), query, service.token()));
    return Fql::ReadAnswer(a.text(), table).records;
}

QByteArray DownloadQueueTest::served(const QString &address)
{
    const HttpAnswer a = SyncHttpRequest(state).call(QStringLiteral("GET"), address);
    EXPECT_EQ(a.status, 200);
    return a.body;
}

RunResult DownloadQueueTest::run(const QString &folder, const QList<DownloadItem> &items,
                                 const std::function<void(DownloadQueue &, const Ended &)> &onFile)
{
    RunResult result;
    // The queue lives only for this call. Both connections use it as context, so they go away with
    // it at return.
    DownloadQueue queue(folder, limits, nullptr);
    QObject::connect(&queue, &DownloadQueue::fileFinished, &queue,
                     [&](int index, const QString &name, bool ok, const QString &reason) {
                         result.files.append({index, name, ok, reason});
                         // Gets the queue as well, so a test can act on it mid-run, for example
                         // after a given file ends.
                         if (onFile)
                             onFile(queue, result.files.constLast());
                     });
    QObject::connect(&queue, &DownloadQueue::finished, &queue, [&](const DownloadCounts &counts) {
        result.counts = counts;
        result.finished = true;
    });
    QElapsedTimer clock;
    clock.start();
    queue.start(items);
    // Waits up to 120 s. On timeout the expectation fails, but the result is still returned with
    // `finished` false.
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.finished; }, 120000));
    result.elapsedMs = clock.elapsed();
    return result;
}

QString DownloadQueueTest::photoPath(const QString &address)
{
    // Keeps only the URL's path, dropping scheme, host and query.
    return QUrl(address).path();
}
