#include "viewer/exportmedia.h"

#include "base/filehelpers.h"
#include "base/safefilename.h"
#include "client/downloadqueue.h"
#include "viewer/exportrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

namespace ExportMedia {

namespace {

QString mimeOf(const QByteArray &head)
{
    if (head.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    if (head.startsWith("GIF8"))
        return QStringLiteral("image/gif");
    if (head.startsWith("RIFF"))
        return QStringLiteral("image/webp");
    if (head.startsWith("BM"))
        return QStringLiteral("image/bmp");
    return QStringLiteral("image/jpeg");
}

// The first name of "<name>", "<name> (2)", ... not taken in `folder`.
QString freeName(const QDir &folder, const QString &name)
{
    QString candidate = name;
    for (int n = 2; folder.exists(candidate); ++n)
        candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
    return candidate;
}

QString pathEncoded(const QString &segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

// The page's bytes gathered and written in pieces of about this size.
constexpr qsizetype kWriteChunk = 4 * 1024 * 1024;

void appendUtf16(QByteArray &out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size() * 2);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), out.data() + at);
}

// `ascii` as UTF-16 little-endian; in a script string "/" is written "\/", as the page's
// escaping does for every address there.
void appendAscii(QByteArray &out, QByteArrayView ascii, bool inScript)
{
    const qsizetype slashes = inScript ? ascii.count('/') : 0;
    const qsizetype at = out.size();
    out.resize(at + (ascii.size() + slashes) * 2);
    char *to = out.data() + at;
    for (const char c : ascii) {
        if (inScript && c == '/') {
            *to++ = '\\';
            *to++ = 0;
        }
        *to++ = c;
        *to++ = 0;
    }
}

// A mark of `fetched` at the start of `text`: the picture's number, its length in the text and
// whether it stands in a script string. False when `text` does not start with one.
struct Mark
{
    qsizetype number = 0;
    qsizetype length = 0;
    bool inScript = false;
};
bool readMark(QStringView text, const QString &prefix, Mark *mark)
{
    if (prefix.isEmpty() || !text.startsWith(prefix))
        return false;
    qsizetype at = prefix.size();
    const qsizetype digitsFrom = at;
    qsizetype number = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && at - digitsFrom < 9)
        number = number * 10 + (text[at++].unicode() - u'0');
    if (at == digitsFrom)
        return false;
    bool inScript = false;
    if (text.mid(at).startsWith(u"\\/")) {
        inScript = true;
        at += 2;
    } else if (text.mid(at).startsWith(u'/')) {
        ++at;
    } else {
        return false;
    }
    if (at >= text.size() || text[at] != QChar(kMarkEnd))
        return false;
    *mark = Mark{number, at + 1, inScript};
    return true;
}

} // namespace

QString FilesFolderName(const QString &pagePath)
{
    const QString base = QFileInfo(pagePath).completeBaseName();
    return SafeFileName(base + QStringLiteral(" files"), QStringLiteral("page files"));
}

QStringList Addresses(const QList<Pages::ExportPhoto> &photos, const QList<qsizetype> &rows,
                      const Pages::ExportOptions &options)
{
    QStringList addresses;
    QSet<QString> seen;
    const auto add = [&](const std::optional<QString> &address) {
        if (address && !address->isEmpty() && !seen.contains(*address)) {
            seen.insert(*address);
            addresses.append(*address);
        }
    };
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
                      ExportRunWindows &windows, qint64 embedLimit)
{
    const QDir pageFolder = QFileInfo(pagePath).absoluteDir();
    // Hidden while it fills; it becomes the files folder, or goes once its pictures are in the page.
    auto staged = std::make_shared<QTemporaryDir>(pageFolder.absoluteFilePath(QStringLiteral(".kivra-page-XXXXXX")));
    QTemporaryDir &staging = *staged;
    if (!staging.isValid())
        return Failure{QStringLiteral("No folder can be made beside %1: %2")
                           .arg(QDir::toNativeSeparators(pagePath), staging.errorString())};
    QList<DownloadItem> items;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QString suffix = QFileInfo(SafePhotoFileName(addresses.at(i), QStringLiteral("photo.jpg"))).suffix();
        items.append({addresses.at(i), QStringLiteral("%1.%2")
                                           .arg(i + 1, 4, 10, QLatin1Char('0'))
                                           .arg(suffix.isEmpty() ? QStringLiteral("jpg") : suffix)});
    }

    Fetched fetched;
    QHash<int, QString> savedAs;
    bool done = false;
    int ended = 0;
    DownloadQueue queue(staging.path(), limits, nullptr);
    QObject::connect(&queue, &DownloadQueue::fileFinished, &queue,
                     [&](int index, const QString &name, bool ok, const QString &reason) {
                         windows.setProgress(++ended, Pages::ExportProgressName(addresses.at(index)));
                         if (ok)
                             savedAs.insert(index, name);
                         else
                             fetched.failed.append(QStringLiteral("%1: %2").arg(addresses.at(index), reason));
                     });
    QObject::connect(&queue, &DownloadQueue::finished, &queue, [&](const DownloadCounts &) { done = true; });
    windows.showProgress(QStringLiteral("Fetching the photos..."), int(items.size()));
    queue.start(items);
    // Wakes the wait below so that Stop is seen while a slow photo is on its way.
    QTimer tick;
    tick.start(100);
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (windows.takeStopRequest() && queue.isRunning()) {
            fetched.stopped = true;
            queue.cancel();
        }
    }
    windows.hideProgress();
    if (fetched.stopped)
        return fetched;

    qint64 total = 0;
    for (auto it = savedAs.cbegin(); it != savedAs.cend(); ++it)
        total += QFileInfo(staging.filePath(it.value())).size();
    if (total <= embedLimit) {
        // The pictures stay in the staging folder; WritePage reads them as it writes the page, and
        // the folder goes with the last copy of `fetched`.
        fetched.staging = staged;
        fetched.markPrefix = QChar(kMarkStart)
                             + QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, u'0')
                             + u':';
        for (auto it = savedAs.cbegin(); it != savedAs.cend(); ++it) {
            fetched.pageAddress.insert(addresses.at(it.key()), fetched.markPrefix
                                                                   + QString::number(fetched.embedded.size()) + u'/'
                                                                   + QChar(kMarkEnd));
            fetched.embedded.append(it.value());
        }
        return fetched;
    }
    const QString folderName = freeName(pageFolder, FilesFolderName(pagePath));
    const QString folder = pageFolder.absoluteFilePath(folderName);
    if (!QDir().rename(staging.path(), folder))
        return Failure{QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(folder))};
    staging.setAutoRemove(false);
    fetched.folder = folder;
    for (auto it = savedAs.cbegin(); it != savedAs.cend(); ++it)
        fetched.pageAddress.insert(addresses.at(it.key()), pathEncoded(folderName) + u'/' + pathEncoded(it.value()));
    return fetched;
}

bool WritePage(const QString &path, const QString &page, const Fetched &fetched, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("The file %1 could not be written: %2").arg(path, reason);
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file name was given."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QByteArray out;
    out.reserve(kWriteChunk + kWriteChunk / 2);
    out.append("\xFF\xFE", 2);
    const auto flushed = [&](qsizetype atLeast) {
        if (out.size() < atLeast)
            return true;
        const bool ok = WriteAll(file, out.constData(), out.size());
        out.resize(0);
        return ok;
    };
    const QStringView text(page);
    QString failure;
    qsizetype from = 0;
    while (failure.isEmpty()) {
        const qsizetype at = fetched.markPrefix.isEmpty() ? -1 : text.indexOf(QChar(kMarkStart), from);
        if (at < 0) {
            appendUtf16(out, text.mid(from));
            break;
        }
        Mark mark;
        if (!readMark(text.mid(at), fetched.markPrefix, &mark)) {
            // Not one of ours: the character is written as it is.
            appendUtf16(out, text.mid(from, at + 1 - from));
            from = at + 1;
            continue;
        }
        appendUtf16(out, text.mid(from, at - from));
        from = at + mark.length;
        if (mark.number >= fetched.embedded.size() || !fetched.staging) {
            failure = QStringLiteral("a picture of the page is missing.");
            break;
        }
        QFile picture(fetched.staging->filePath(fetched.embedded.at(mark.number)));
        if (!picture.open(QIODevice::ReadOnly)) {
            failure = picture.errorString();
            break;
        }
        const QByteArray bytes = picture.readAll();
        if (picture.error() != QFileDevice::NoError) {
            failure = picture.errorString();
            break;
        }
        appendAscii(out, QByteArrayLiteral("data:") + mimeOf(bytes.left(16)).toLatin1() + QByteArrayLiteral(";base64,"),
                    mark.inScript);
        appendAscii(out, bytes.toBase64(), mark.inScript);
        if (!flushed(kWriteChunk))
            failure = file.errorString();
    }
    if (failure.isEmpty() && !flushed(0))
        failure = file.errorString();
    if (!failure.isEmpty()) {
        file.cancelWriting();
        return fail(failure);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

Pages::ExportPhoto WithPageAddresses(Pages::ExportPhoto photo, const Fetched &fetched)
{
    if (photo.srcBig && fetched.pageAddress.contains(*photo.srcBig))
        photo.pageBig = fetched.pageAddress.value(*photo.srcBig);
    if (photo.src && fetched.pageAddress.contains(*photo.src))
        photo.pageSmall = fetched.pageAddress.value(*photo.src);
    return photo;
}

void UsePageAddresses(Pages::ExportOptions &options, const Fetched &fetched)
{
    options.shareIcon = fetched.pageAddress.value(options.shareIcon, options.shareIcon);
    if (options.includeProfile)
        options.pictureUrl = fetched.pageAddress.value(options.pictureUrl, options.pictureUrl);
}

} // namespace ExportMedia
