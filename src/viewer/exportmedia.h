#pragma once

#include "base/result.h"
#include "client/downloadlimits.h"
#include "pages/exportpage.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ExportRunWindows;
class QTemporaryDir;

// The pictures of an exported page fetched through the download queue, so that the page still
// works when the service is gone: put into the page as data addresses, or, when they come to more
// than kEmbedLimitBytes in all, kept in a folder beside the page ("<page name> files") that the
// page names by relative addresses.
namespace ExportMedia {

inline constexpr qint64 kEmbedLimitBytes = 64LL * 1024 * 1024;

// "<page's name without its extension> files".
QString FilesFolderName(const QString &pagePath);

// What the page shows instead of the service's addresses.
struct Fetched
{
    QHash<QString, QString> pageAddress; // the service's address -> the page's
    QStringList failed;                  // addresses that did not arrive, with why
    QString folder;                      // the folder beside the page, when the pictures went there
    bool stopped = false;                // Stop was pressed: nothing is to be written
    // Pictures put in the page: the hidden staging folder that holds them until the page is
    // written (pageAddress is then empty: the caller writes each picture's data address).
    std::shared_ptr<QTemporaryDir> staging;
};

// Every picture the page of `rows` shows: full-size photos, thumbnails, the share icon and, with
// the profile, the profile picture; each address once.
QStringList Addresses(const QList<Pages::ExportPhoto> &photos, const QList<qsizetype> &rows,
                      const Pages::ExportOptions &options);

// Called as each picture ends: its index in the addresses and the file it is in while the fetch
// goes on (empty when it did not come).
using PictureArrived = std::function<void(qsizetype index, const QString &file)>;

// Fetches `addresses` beside `pagePath` with the queue's retries, progress in `windows` and its
// Stop; up to `embedLimit` bytes in all they go into the page (`staging` keeps them, `arrived`
// heard of each), above it into a folder beside the page. A failure: nothing could be written
// beside the page.
Result<Fetched> Fetch(const QString &pagePath, const QStringList &addresses, const DownloadLimits &limits,
                      ExportRunWindows &windows, qint64 embedLimit = kEmbedLimitBytes,
                      const PictureArrived &arrived = {});

// The photo and the options with the fetched pictures' page addresses.
Pages::ExportPhoto WithPageAddresses(Pages::ExportPhoto photo, const Fetched &fetched);
void UsePageAddresses(Pages::ExportOptions &options, const Fetched &fetched);

} // namespace ExportMedia
