/*
 * Builds a saved photo's metadata from the service's photo-list fields and writes it into a JPEG.
 * PhotoStoryOf and PhotoStoriesOf turn records into PhotoStory values, and PhotoStoryHook binds a
 * list of them to a callback taking a photo index and a path. Each call runs WritePhotoStory,
 * which reads the file into memory and has withStory edit it through Exiv2. withStory refuses any
 * result whose picture bytes differ from the original. replaceFile then swaps the new bytes in
 * with a rename, and setModified stamps the upload time.
 */
#include "client/photometadata.h"

#include "client/fql.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimeZone>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>

// Exiv2 0.27's headers still name std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace {

// Photos larger than this are not read into memory for their metadata.
constexpr qint64 kMaxPhotoBytes = 256LL * 1024 * 1024;

std::string utf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

// Only the file name goes into the reason, not its folder.
Failure failed(const QString &path, const QString &why)
{
    return Failure{
        QStringLiteral("The details of %1 were not written into it: %2").arg(QFileInfo(path).fileName(), why), 0,
        QStringLiteral("Exiv2")};
}

// "+hh:mm" of `local`'s offset from UTC.
std::string offsetText(const QDateTime &local)
{
    // Example: an offset of -19800 s gives 330 minutes and so "-05:30"; 7200 s gives "+02:00".
    const int seconds = local.offsetFromUtc();
    const int minutes = qAbs(seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(QChar(seconds < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .toStdString();
}

void putStory(Exiv2::Image &image, const PhotoStory &story)
{
    Exiv2::ExifData &exif = image.exifData();
    Exiv2::XmpData &xmp = image.xmpData();
    if (story.uploaded.isValid()) {
        const QDateTime local = story.uploaded.toLocalTime();
        // EXIF dates carry no zone, so the local wall-clock time is written here and its offset
        // goes into OffsetTimeOriginal next to it.
        exif["Exif.Photo.DateTimeOriginal"] = local.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toStdString();
        exif["Exif.Photo.OffsetTimeOriginal"] = offsetText(local);
    }
    if (!story.caption.isEmpty()) {
        exif["Exif.Image.ImageDescription"] = utf8(story.caption);
        // The "lang=x-default " prefix is how a text read into a LangAltValue is given its
        // language.
        xmp["Xmp.dc.description"] = Exiv2::LangAltValue("lang=x-default " + utf8(story.caption));
    }
    if (!story.albumName.isEmpty())
        xmp["Xmp.xmpDM.album"] = utf8(story.albumName);
    if (!story.albumOwner.isEmpty()) {
        // dc:creator is an ordered array, so the owner goes in as its only item.
        Exiv2::XmpArrayValue owner(Exiv2::xmpSeq);
        owner.read(utf8(story.albumOwner));
        xmp.add(Exiv2::XmpKey("Xmp.dc.creator"), &owner);
    }
    if (!story.address.isEmpty())
        xmp["Xmp.dc.source"] = utf8(story.address);
}

// A JPEG's picture: its bytes from the first start-of-scan marker on; empty when not found.
QByteArrayView scanData(const QByteArray &jpeg)
{
    // Starts after the two start-of-image bytes and walks from segment to segment until a byte
    // that is not 0xFF or the end of the data, giving an empty view in either case.
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const uchar marker = uchar(jpeg[at + 1]);
        if (marker == 0xDA)
            return QByteArrayView(jpeg).sliced(at);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // The length field counts its own two bytes but not the marker. Example: a segment at 2
        // with length 0x0010 puts the next marker at 2 + 2 + 16 = 20.
        at += 2 + ((uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]));
    }
    return {};
}

// The photo with `story` in its metadata, made in memory.
Result<QByteArray> withStory(const QByteArray &photo, const PhotoStory &story, const QString &path)
{
    try {
        Exiv2::Image::AutoPtr image =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(photo.constData()), long(photo.size()));
        // Any non-JPEG, or data Exiv2 cannot open, gives an empty result; WritePhotoStory treats
        // that as nothing to write.
        if (!image.get() || image->mimeType() != "image/jpeg")
            return QByteArray(); // not a JPEG: nothing to do
        image->readMetadata();
        putStory(*image, story);
        // Exiv2 drops XMP it cannot encode with only a line on stderr: found out first.
        std::string packet;
        // Encoding the XMP here first turns a silent loss of XMP into a reported failure before
        // anything is written.
        if (Exiv2::XmpParser::encode(packet, image->xmpData()) != 0)
            return failed(path, QStringLiteral("its XMP could not be encoded"));
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        io.seek(0, Exiv2::BasicIo::beg);
        // writeMetadata rewrote the in-memory image, so reading its io from the start gives the
        // complete new file.
        const Exiv2::DataBuf bytes = io.read(long(io.size()));
        QByteArray written(reinterpret_cast<const char *>(bytes.pData_), bytes.size_);
        // Only metadata may change: a picture that would come out different is not written.
        const QByteArrayView before = scanData(photo);
        if (before.isEmpty() || before != scanData(written))
            return failed(path, QStringLiteral("the picture would not stay as it was"));
        return written;
    } catch (const std::exception &e) {
        return failed(path, QString::fromUtf8(e.what()));
    }
}

Result<void> setModified(const QString &path, const QDateTime &when)
{
    const qint64 ms = when.toMSecsSinceEpoch();
    struct timespec times[2];
    // UTIME_OMIT leaves the access time as it is. Example: 1500 ms gives 1 s and 500000000 ns.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000L;
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        return failed(path, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// Writes `bytes` to a new file beside `path` and renames it over `path`.
Result<void> replaceFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    // The temporary file sits in the photo's own folder so the rename stays on one file system,
    // and its name starts like the other temporary files here.
    QFile out(info.absolutePath() + QStringLiteral("/.kivra-part-")
              + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral("-story.part"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failed(path, out.errorString());
    const bool written = out.write(bytes) == bytes.size() && out.flush();
    out.close();
    if (!written || out.error() != QFileDevice::NoError) {
        const QString why = out.errorString();
        out.remove();
        return failed(path, why);
    }
    // The rename replaces `path` in one step, so readers see either the old file or the new one.
    // On failure the temporary file is removed and `path` is left as it was.
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        out.remove();
        return failed(path, why);
    }
    return {};
}

} // namespace

PhotoStory PhotoStoryOf(const QString &created, const QString &caption, const QString &link, const QString &srcBig)
{
    PhotoStory story;
    bool ok = false;
    // Anything that is not a positive whole number of seconds leaves `uploaded` invalid, and so no
    // date is written.
    const qint64 seconds = created.trimmed().toLongLong(&ok);
    if (ok && seconds > 0)
        story.uploaded = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    story.caption = caption;
    // The photo's page is preferred; the picture's own address is used only when there is no link.
    story.address = link.isEmpty() ? srcBig : link;
    return story;
}

QList<PhotoStory> PhotoStoriesOf(const QList<Fql::Record> &photos, const QString &albumName, const QString &albumOwner)
{
    QList<PhotoStory> stories;
    stories.reserve(photos.size());
    for (const Fql::Record &photo : photos) {
        PhotoStory story =
            PhotoStoryOf(photo.text(u"created"), photo.text(u"caption"), photo.text(u"link"), photo.text(u"src_big"));
        story.albumName = albumName;
        story.albumOwner = albumOwner;
        stories.append(story);
    }
    return stories;
}

Result<void> WritePhotoStory(const QString &path, const PhotoStory &story)
{
    // The XMP parser is set up once per process, before the first photo is handled.
    static std::once_flag started;
    std::call_once(started, [] { Exiv2::XmpParser::initialize(); });

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(path, file.errorString());
    // The size is checked before readAll, so a huge file is never loaded.
    if (file.size() > kMaxPhotoBytes)
        return failed(path, QStringLiteral("the photo is larger than %1 bytes").arg(kMaxPhotoBytes));
    const QByteArray photo = file.readAll();
    file.close();
    const Result<QByteArray> written = withStory(photo, story, path);
    if (!written)
        return written.failure();
    // An empty result means not a JPEG: the file stays untouched, but its modification time is
    // still set below.
    if (!written->isEmpty()) {
        Result<void> replaced = replaceFile(path, *written);
        if (!replaced)
            return replaced;
    }
    if (story.uploaded.isValid())
        return setModified(path, story.uploaded);
    return {};
}

std::function<void(int, const QString &)> PhotoStoryHook(QList<PhotoStory> stories,
                                                         std::function<void(const Failure &)> log)
{
    // The stories are captured by value, so the hook outlives the caller's list. An index outside
    // them does nothing, and a failure is only logged, so the photo is kept either way.
    return [stories = std::move(stories), log = std::move(log)](int index, const QString &path) {
        if (index < 0 || index >= stories.size())
            return;
        const Result<void> written = WritePhotoStory(path, stories.at(index));
        if (!written && log)
            log(written.failure());
    };
}

#pragma GCC diagnostic pop
