#include "client/photofile.h"

#include "base/filehelpers.h"
#include "base/safefilename.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPrefix = QStringLiteral(".kivra-part-");
const QString kSuffix = QStringLiteral(".part");
// Resumable files: ".kivra-part-r<hash of the photo's name>.part", the ETag in "...-etag.part".
const QString kResumablePrefix = QStringLiteral(".kivra-part-r");
const QString kETagEnd = QStringLiteral("-etag.part");
constexpr qint64 kMaxETag = 1024;

// Temporary files being written now (single user-interface thread).
QSet<QString> &liveFiles()
{
    static QSet<QString> files;
    return files;
}

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// How many other names a photo may try before the folder counts as full of clashes.
constexpr int kMaxNumberedNames = 1000;

// Renames `from` to `to` unless `to` exists: 0, EEXIST, or the failure's errno.
int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a hard link fails on an existing name just the same.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    // Not even links (FAT volumes): look first. A file made in the instant between stays at risk.
    struct stat existing;
    if (::lstat(to.constData(), &existing) == 0)
        return EEXIST;
    return std::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Whether the regular file `path` holds exactly the bytes of `other`.
bool sameBytes(const QString &path, const QString &other)
{
    const QFileInfo a(path);
    const QFileInfo b(other);
    if (b.isSymLink() || !b.isFile() || a.size() != b.size())
        return false;
    QFile left(path);
    QFile right(other);
    if (!left.open(QIODevice::ReadOnly) || !right.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 256 * 1024;
    while (!left.atEnd()) {
        const QByteArray mine = left.read(kChunk);
        if (mine.isEmpty() || mine != right.read(kChunk))
            return false;
    }
    return right.atEnd();
}

} // namespace

Result<void> PhotoFile::open()
{
    discard();
    for (int tries = 0; tries < 16; ++tries) {
        const QString name = kPrefix + QString::number(QRandomGenerator::global()->generate64(), 36) + kSuffix;
        m_file.setFileName(joined(m_folder, name));
        // NewOnly: never opens an existing file or follows a link someone placed there. Unbuffered:
        // the chunks are large already, and they go straight to the disk.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            liveFiles().insert(m_file.fileName());
            return {};
        }
        if (!QFileInfo::exists(m_file.fileName()))
            break; // not a name clash: the folder itself is the problem
    }
    return Failure{QStringLiteral("Could not create a file in the download folder: ") + m_file.errorString()};
}

QString PhotoFile::resumableName(const QString &fileName)
{
    const QByteArray hash = QCryptographicHash::hash(fileName.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return kResumablePrefix + QString::fromLatin1(hash) + kSuffix;
}

Result<QByteArray> PhotoFile::openResumable(const QString &fileName)
{
    discard();
    const QString path = joined(m_folder, resumableName(fileName));
    const QString etagPath = path.left(path.size() - kSuffix.size()) + kETagEnd;
    if (liveFiles().contains(path)) { // another run of this process fetches the same photo into this folder
        if (const Result<void> opened = open(); !opened)
            return opened.failure();
        return QByteArray();
    }
    const QFileInfo existing(path);
    const QFileInfo existingETag(etagPath);
    QFile tag(etagPath);
    if (existing.isFile() && !existing.isSymLink() && existing.size() > 0 && existingETag.isFile()
        && !existingETag.isSymLink() && existingETag.size() <= kMaxETag && tag.open(QIODevice::ReadOnly)) {
        const QByteArray value = tag.readAll().trimmed();
        tag.close();
        m_file.setFileName(path);
        if (!value.isEmpty() && m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            liveFiles().insert(path);
            liveFiles().insert(etagPath);
            m_etagPath = etagPath;
            return value;
        }
        m_file.setFileName(QString());
    }
    // Nothing to go on with: whatever is there under these names goes.
    QFile::remove(path);
    QFile::remove(etagPath);
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        const QString why = m_file.errorString();
        m_file.setFileName(QString());
        return Failure{QStringLiteral("Could not create a file in the download folder: ") + why};
    }
    liveFiles().insert(path);
    liveFiles().insert(etagPath);
    m_etagPath = etagPath;
    return QByteArray();
}

QByteArray PhotoFile::firstBytes(qsizetype count) const
{
    QFile file(m_file.fileName());
    return file.open(QIODevice::ReadOnly) ? file.read(count) : QByteArray();
}

void PhotoFile::rememberETag(const QByteArray &etag)
{
    if (m_etagPath.isEmpty())
        return;
    if (etag.isEmpty() || etag.size() > kMaxETag) {
        QFile::remove(m_etagPath);
        return;
    }
    QFile file(m_etagPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(etag) != etag.size())
        qWarning("The ETag of %s could not be kept: a killed run starts this photo over",
                 qUtf8Printable(m_file.fileName()));
}

void PhotoFile::removeETag()
{
    if (m_etagPath.isEmpty())
        return;
    QFile::remove(m_etagPath);
    liveFiles().remove(m_etagPath);
    m_etagPath.clear();
}

Result<void> PhotoFile::write(const char *data, qint64 size)
{
    if (WriteAll(m_file, data, size))
        return {};
    return Failure{QStringLiteral("Could not write the photo: ") + m_file.errorString()};
}

Result<void> PhotoFile::restart()
{
    if (!m_etagPath.isEmpty())
        QFile::remove(m_etagPath); // given again with the new answer's
    if (m_file.resize(0) && m_file.seek(0))
        return {};
    return Failure{QStringLiteral("Could not write the photo: ") + m_file.errorString()};
}

Result<QString> PhotoFile::commit(const QString &fileName, const std::function<void(const QString &)> &beforeName)
{
    if (!m_file.flush())
        return Failure{QStringLiteral("Could not write the photo: ") + m_file.errorString()};
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        return Failure{QStringLiteral("Could not write the photo: ") + m_file.errorString()};
    const QString temporary = m_file.fileName();
    if (beforeName)
        beforeName(temporary);
    RunFileNames numbered;
    QString name = numbered.claim(fileName);
    for (int tries = 0; tries < kMaxNumberedNames; ++tries, name = numbered.claim(fileName)) {
        const QString target = joined(m_folder, name);
        const int failure = renameNoReplace(QFile::encodeName(temporary), QFile::encodeName(target));
        if (failure == EEXIST && sameBytes(temporary, target)) {
            discard(); // the photo is there already
            return name;
        }
        if (failure == EEXIST)
            continue; // someone else's file: it stays, the photo takes the next name
        if (failure != 0)
            return Failure{QStringLiteral("Could not save the photo as %1: %2")
                               .arg(name, QString::fromLocal8Bit(std::strerror(failure)))};
        liveFiles().remove(temporary);
        m_file.setFileName(QString());
        removeETag();
        return name;
    }
    return Failure{QStringLiteral("Could not save the photo as %1: every numbered name up to (%2) is taken")
                       .arg(fileName)
                       .arg(kMaxNumberedNames)};
}

void PhotoFile::discard()
{
    removeETag();
    if (m_file.fileName().isEmpty())
        return;
    m_file.close();
    QFile::remove(m_file.fileName());
    liveFiles().remove(m_file.fileName());
    m_file.setFileName(QString());
}

bool PhotoFile::isTemporaryName(const QString &name)
{
    return name.startsWith(kPrefix) && name.endsWith(kSuffix);
}

void PhotoFile::removeStale(const QString &folder, const QSet<QString> &resumable, bool keepAllResumable)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({kPrefix + u'*' + kSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = joined(folder, name);
        if (!isTemporaryName(name) || liveFiles().contains(path))
            continue;
        if (name.startsWith(kResumablePrefix)) {
            const QString file = name.endsWith(kETagEnd) ? name.left(name.size() - kETagEnd.size()) + kSuffix : name;
            if (keepAllResumable || resumable.contains(file))
                continue;
        }
        QFile::remove(path);
    }
}

bool LooksLikeImage(const QByteArray &head)
{
    return head.startsWith("\xFF\xD8\xFF") || head.startsWith("\x89PNG\r\n\x1A\n") || head.startsWith("GIF87a")
           || head.startsWith("GIF89a") || (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
           || (head.startsWith("BM") && head.size() >= 14 && head.mid(6, 4) == QByteArray(4, '\0'));
}
