#pragma once

#include "base/result.h"
#include "client/downloadlimits.h"
#include "pages/exportpage.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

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
    // Pictures that go into the page: their page address is a mark (`markPrefix`, the number in
    // `embedded`, "/", kMarkEnd) that WritePage replaces by the picture's data address while it
    // writes, so that the page's text never holds the pictures' bytes. The hidden staging folder
    // keeps the files until then.
    std::shared_ptr<QTemporaryDir> staging;
    QString markPrefix;
    QStringList embedded; // file names in `staging`
};

inline constexpr char16_t kMarkStart = 0xFDD0; // Unicode non-characters: no text of the service's
inline constexpr char16_t kMarkEnd = 0xFDD1;

// Every picture the page of `rows` shows: full-size photos, thumbnails, the share icon and, with
// the profile, the profile picture; each address once.
QStringList Addresses(const QList<Pages::ExportPhoto> &photos, const QList<qsizetype> &rows,
                      const Pages::ExportOptions &options);

// Fetches `addresses` beside `pagePath` with the queue's retries, progress in `windows` and its
// Stop; up to `embedLimit` bytes in all they go into the page. A failure: nothing could be written
// beside the page.
Result<Fetched> Fetch(const QString &pagePath, const QStringList &addresses, const DownloadLimits &limits,
                      ExportRunWindows &windows, qint64 embedLimit = kEmbedLimitBytes);

// Writes `page` to `path` as WriteUnicodeTextFile does (UTF-16 with its byte-order mark, replacing
// the file in one step), each picture mark of `fetched` written as the picture's data address,
// escaped as the text around the mark was. False with `error` naming the file and the reason.
bool WritePage(const QString &path, const QString &page, const Fetched &fetched, QString *error);

// The photo and the options with the fetched pictures' page addresses.
Pages::ExportPhoto WithPageAddresses(Pages::ExportPhoto photo, const Fetched &fetched);
void UsePageAddresses(Pages::ExportOptions &options, const Fetched &fetched);

} // namespace ExportMedia
