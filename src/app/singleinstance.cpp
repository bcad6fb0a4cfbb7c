#include "singleinstance.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kLockName = QStringLiteral("kivra.lock");

bool lockNow(QLockFile &lock)
{
    lock.setStaleLockTime(0);
    return lock.isLocked() || lock.tryLock(0);
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a lock file could not be made in `folder`, when the folder cannot be written; empty when it
// can (a lock that failed there is another copy's). access() also reports a read-only mount for
// root, whom permission bits do not stop.
QString whyUnwritable(const QString &folder, const QString &lockPath)
{
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return errnoText(errno);
    // The folder takes writes, yet the lock file may still refuse them (a file of someone else's).
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    return errno == ENOENT ? QString() : errnoText(errno);
}

} // namespace

SingleInstance::SingleInstance(const QString &lockPath) : m_lock(lockPath)
{}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire()
{
    return lockNow(m_lock);
}

bool SingleInstance::tryAcquireData(const QString &dataFolder, QString *unwritable)
{
    if (!QFileInfo::exists(dataFolder)) {
        std::error_code error;
        std::filesystem::create_directories(QFile::encodeName(dataFolder).toStdString(), error);
        if (error) {
            if (unwritable)
                *unwritable = QString::fromLocal8Bit(error.message());
            return false;
        }
        QFile::setPermissions(dataFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString lockPath = QDir(dataFolder).filePath(kLockName);
    if (!m_dataLock)
        m_dataLock = std::make_unique<QLockFile>(lockPath);
    if (lockNow(*m_dataLock))
        return true;
    if (unwritable) {
        *unwritable = whyUnwritable(dataFolder, lockPath);
        // Neither a held lock nor a reason from the system: say what the lock itself reported.
        if (unwritable->isEmpty() && m_dataLock->error() != QLockFile::LockFailedError)
            *unwritable = QStringLiteral("The lock file %1 could not be made.").arg(lockPath);
    }
    return false;
}

void SingleInstance::release()
{
    m_lock.unlock();
    if (m_dataLock)
        m_dataLock->unlock();
}

QString SingleInstance::defaultLockPath()
{
    // Qt's runtime location is XDG_RUNTIME_DIR when it is this user's and private, else a folder
    // of this user's own under the temporary folder, created 0700; never a shared file in /tmp.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(kLockName);
}
