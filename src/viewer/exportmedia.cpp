/*
 * Gathers the distinct picture addresses an exported page shows and fetches them through a
 * DownloadQueue into a hidden temporary folder beside the page, then decides where they stay.
 * Fetch runs its own event loop until the queue reports finished, tells `arrived` about each
 * picture and honours Stop. If the saved bytes fit the embed limit, the staging folder is handed
 * back in Fetched for the caller to read. Otherwise it is renamed into a numbered "files" folder,
 * and pageAddress maps each service address to a relative, percent-encoded path. WithPageAddresses
 * and UsePageAddresses swap in mapped addresses and leave unmapped ones as they were.
 */
#include "viewer/exportmedia.h"

#include "base/eventbudget.h"
#include "base/safefilename.h"
#include "client/downloadqueue.h"
#include "viewer/exportrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace ExportMedia {

namespace {

// The first name of "<name>", "<name> (2)", ... not taken in `folder`.
QString freeName(const QDir &folder, const QString &name)
{
    // QDir::exists(name) matches files and folders alike. With "Trip files" and "Trip files (2)"
    // present, the loop returns "Trip files (3)".
    QString candidate = name;
    for (int n = 2; folder.exists(candidate); ++n)
        candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
    return candidate;
}

// Only unreserved characters stay as they are, so a space becomes %20 and a '/' becomes %2F
// instead of starting a new segment. The result is ASCII, so fromLatin1 is exact.
QString pathEncoded(const QString &segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

} // namespace

QString FilesFolderName(const QString &pagePath)
{
    // Only the last suffix goes: "my.album.html" gives "my.album files".
    const QString base = QFileInfo(pagePath).completeBaseName();
    return SafeFileName(base + QStringLiteral(" files"), QStringLiteral("page files"));
}

QStringList Addresses(const QList<Pages::ExportPhoto> &photos, const QList<qsizetype> &rows,
                      const Pages::ExportOptions &options)
{
    // Keeps first-seen order and skips nullopt, empty and repeated addresses, so a picture shared
    // by two rows is fetched once.
    QStringList addresses;
    QSet<QString> seen;
    const auto add = [&](const std::optional<QString> &address) {
        if (address && !address->isEmpty() && !seen.contains(*address)) {
            seen.insert(*address);
            addresses.append(*address);
        }
    };
    // Rows outside the photo list are skipped rather than trusted. Each row adds its full-size
    // photo before its thumbnail.
    for (qsizetype row : rows) {
        if (row < 0 || row >= photos.size())
            continue;
        add(photos.at(row).srcBig);
        add(photos.at(row).src);
    }
    add(options.shareIcon);
    if (options.includeProfile)
        add(options.pictureUrl);
    return addresses;
}

Result<Fetched> Fetch(const QString &pagePath, const QStringList &addresses, const DownloadLimits &limits,
                      ExportRunWindows &windows, qint64 embedLimit, const PictureArrived &arrived)
{
    const QDir pageFolder = QFileInfo(pagePath).absoluteDir();
    // Hidden while it fills; it becomes the files folder, or goes once its pictures are in the page.
    auto staged = std::make_shared<QTemporaryDir>(pageFolder.absoluteFilePath(QStringLiteral(".kivra-page-XXXXXX")));
    QTemporaryDir &staging = *staged;
    if (!staging.isValid())
        return Failure{QStringLiteral("No folder can be made beside %1: %2")
                           .arg(QDir::toNativeSeparators(pagePath), staging.errorString())};
    QList<DownloadItem> items;
    // Files are named by position, not by the address's own name, so two addresses ending in the
    // same file name cannot clash. Index 0 with a ".png" suffix gives "0001.png"; no suffix gives
    // "0001.jpg".
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QString suffix = QFileInfo(SafePhotoFileName(addresses.at(i), QStringLiteral("photo.jpg"))).suffix();
        items.append({addresses.at(i), QStringLiteral("%1.%2")
                                           .arg(i + 1, 4, 10, QLatin1Char('0'))
                                           .arg(suffix.isEmpty() ? QStringLiteral("jpg") : suffix)});
    }

    Fetched fetched;
    // Queue index to the name the queue reports it saved under, for successes only.
    QHash<int, QString> savedAs;
    bool done = false;
    int ended = 0;
    // The lambdas capture locals by reference; this is sound only because the loop below does not
    // leave before finished, and the queue is the connections' context.
    DownloadQueue queue(staging.path(), limits, nullptr);
    QObject::connect(&queue, &DownloadQueue::fileFinished, &queue,
                     [&](int index, const QString &name, bool ok, const QString &reason) {
                         windows.setProgress(++ended, Pages::ExportProgressName(addresses.at(index)));
                         if (ok)
                             savedAs.insert(index, name);
                         else
                             fetched.failed.append(QStringLiteral("%1: %2").arg(addresses.at(index), reason));
                         if (arrived)
                             arrived(index, ok ? staging.filePath(name) : QString());
                     });
    QObject::connect(&queue, &DownloadQueue::finished, &queue, [&](const DownloadCounts &) { done = true; });
    windows.showProgress(QStringLiteral("Fetching the photos..."), int(items.size()));
    queue.start(items);
    // Wakes the wait below so that Stop is seen while a slow photo is on its way.
    QTimer tick;
    tick.start(100);
    // takeStopRequest clears the request, so Stop is acted on once; after cancel the loop keeps
    // waiting for finished.
    while (!done) {
        RunPendingEvents(QEventLoop::WaitForMoreEvents);
        if (windows.takeStopRequest() && queue.isRunning()) {
            fetched.stopped = true;
            queue.cancel();
        }
    }
    windows.hideProgress();
    // `staged` is not kept in the result, so the temporary folder and any pictures in it are
    // removed on return.
    if (fetched.stopped)
        return fetched;

    qint64 total = 0;
    for (auto it = savedAs.cbegin(); it != savedAs.cend(); ++it)
        total += QFileInfo(staging.filePath(it.value())).size();
    // No pictures at all, total 0, also takes this path. Three 30 MB pictures, 90 MB, exceed the
    // 64 MB default and go to a folder.
    if (total <= embedLimit) {
        // The pictures stay in the staging folder until the page that carries them is written;
        // the folder goes with the last copy of `fetched`.
        fetched.staging = staged;
        return fetched;
    }
    const QString folderName = freeName(pageFolder, FilesFolderName(pagePath));
    const QString folder = pageFolder.absoluteFilePath(folderName);
    if (!QDir().rename(staging.path(), folder))
        return Failure{QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(folder))};
    // Set only after a successful rename; on failure the staging folder is still removed on
    // return.
    staging.setAutoRemove(false);
    fetched.folder = folder;
    for (auto it = savedAs.cbegin(); it != savedAs.cend(); ++it)
        fetched.pageAddress.insert(addresses.at(it.key()), pathEncoded(folderName) + u'/' + pathEncoded(it.value()));
    return fetched;
}

Pages::ExportPhoto WithPageAddresses(Pages::ExportPhoto photo, const Fetched &fetched)
{
    // A picture that failed has no entry, so its page address keeps whatever the photo already
    // carried.
    if (photo.srcBig && fetched.pageAddress.contains(*photo.srcBig))
        photo.pageBig = fetched.pageAddress.value(*photo.srcBig);
    if (photo.src && fetched.pageAddress.contains(*photo.src))
        photo.pageSmall = fetched.pageAddress.value(*photo.src);
    return photo;
}

void UsePageAddresses(Pages::ExportOptions &options, const Fetched &fetched)
{
    // The default argument returns the address itself when it was not fetched, so the page shows
    // it from the service.
    options.shareIcon = fetched.pageAddress.value(options.shareIcon, options.shareIcon);
    if (options.includeProfile)
        options.pictureUrl = fetched.pageAddress.value(options.pictureUrl, options.pictureUrl);
}

} // namespace ExportMedia
