/*
 * Provides file-system helpers built on Qt and POSIX calls. CopyFile writes into a temporary file
 * beside the target and renames it over the target only after the whole copy is flushed. It uses
 * WriteAll to keep writing after short writes. ReadRegularFile opens without blocking, checks the
 * opened descriptor's type and size, and then reads at most one byte more than allowed to catch a
 * file that grew.
 */
#include "filehelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileExists(const QString &path)
{
    // A NUL character or a trailing "/" is refused before the file system is asked; a symbolic
    // link to a file counts as a file.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
    return QFileInfo(path).isFile();
}

bool ShellDelete(const QString &path, bool toRecycleBin)
{
    const QFileInfo info(path);
    // A dangling symbolic link does not exist for QFileInfo, but it is still deleted.
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return false;
    if (toRecycleBin)
        return QFile::moveToTrash(path);
    // A link to a folder is removed as a link, never by emptying the folder it points to.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

bool WriteAll(QIODevice &device, const char *data, qint64 size)
{
    for (qint64 written = 0; written < size;) {
        const qint64 n = device.write(data + written, size - written);
        // Zero as well as -1 ends the loop, so a device that accepts nothing cannot loop forever.
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

Result<void> CopyFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Failure{in.errorString()};
    // The temporary file sits beside the target, so the rename stays within one file system. Until
    // auto-removal is turned off, any early return deletes the partial copy.
    QTemporaryFile out(target + QStringLiteral(".XXXXXX"));
    if (!out.open())
        return Failure{out.errorString()};
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        // A read of 0 is end of file; a negative one is a read error.
        if (n < 0 || (n > 0 && !WriteAll(out, buffer, n)))
            return Failure{n < 0 ? in.errorString() : out.errorString()};
        if (n == 0)
            break;
    }
    out.setPermissions(in.permissions());
    if (!out.flush()
        || std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return Failure{QStringLiteral("%1 could not be replaced.").arg(target)};
    // The temporary name no longer exists after the rename, and auto-removal is turned off before
    // the object is destroyed.
    out.setAutoRemove(false);
    return {};
}

bool IsFolderWritable(const QString &testFile)
{
    QFile file(testFile);
    // With Truncate, an existing file of that name loses its content and is then deleted; the
    // outcome of the delete is ignored.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.close();
    ShellDelete(testFile, false);
    return true;
}

QString GetSpecialFolder(int id)
{
    QString path;
    switch (id) {
    case CSIDL_COMMON_APPDATA:
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    case CSIDL_COMMON_DOCUMENTS:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QDir().mkpath(path);
        break;
    case CSIDL_DESKTOPDIRECTORY:
        path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        QDir().mkpath(path);
        break;
    default:
        return {};
    }
    // Trailing slashes are removed, but a lone "/" stays.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString JustFileName(const QString &text)
{
    // With no "/", lastIndexOf gives -1 and mid starts at 0; "a/b/" gives an empty text.
    return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
}

Result<RegularFile> ReadRegularFile(const QString &path, qint64 maxBytes)
{
    RegularFile file;
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // ENOENT means missing, which gives exists false and no failure; any other errno, such as
        // EACCES, fails.
        if (errno == ENOENT)
            return file;
        return Failure{QStringLiteral("The file %1 could not be opened: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    }
    auto fail = [fd](const QString &why) {
        ::close(fd);
        return Failure{why};
    };
    struct stat status = {};
    // fstat on the open descriptor checks the very file that was opened, not whatever the path
    // names later.
    if (::fstat(fd, &status) != 0)
        return fail(QStringLiteral("The file %1 could not be examined: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISREG(status.st_mode))
        return fail(QStringLiteral("%1 is not a regular file; Kivra reads only regular files.").arg(path));
    if (status.st_size > maxBytes)
        return fail(QStringLiteral("The file %1 is larger than %2 bytes.").arg(path).arg(maxBytes));
    QFile reader;
    if (!reader.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return fail(QStringLiteral("The file %1 could not be read: %2").arg(path, reader.errorString()));
    // One byte more than allowed is read, so a file that grew after fstat is still caught.
    file.content = reader.read(maxBytes + 1);
    if (file.content.size() > maxBytes)
        return Failure{QStringLiteral("The file %1 is larger than %2 bytes.").arg(path).arg(maxBytes)};
    file.exists = true;
    // This keeps the permission bits plus the set-user-id, set-group-id and sticky bits.
    file.mode = status.st_mode & 07777;
    file.owner = status.st_uid;
    return file;
}
