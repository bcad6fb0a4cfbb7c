#include "singleinstance.h"

#include <QDir>
#include <QStandardPaths>

namespace {

const QString kLockName = QStringLiteral("kivra.lock");

bool lockNow(QLockFile &lock)
{
    lock.setStaleLockTime(0);
    return lock.isLocked() || lock.tryLock(0);
}

} // namespace

SingleInstance::SingleInstance(const QString &lockPath) : m_lock(lockPath) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire()
{
    return lockNow(m_lock);
}

bool SingleInstance::tryAcquireData(const QString &dataFolder)
{
    if (!QFileInfo::exists(dataFolder)) {
        if (!QDir().mkpath(dataFolder))
            return false;
        QFile::setPermissions(dataFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    if (!m_dataLock)
        m_dataLock = std::make_unique<QLockFile>(QDir(dataFolder).filePath(kLockName));
    return lockNow(*m_dataLock);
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
