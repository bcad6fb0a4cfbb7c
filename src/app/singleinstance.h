#pragma once

#include <QLockFile>
#include <QString>

// The lock that keeps a second copy of the program from running, a file in the runtime folder.
// A lock left by a copy that died is taken over; a live copy's lock never goes stale by age.
class SingleInstance final
{
public:
    explicit SingleInstance(const QString &lockPath = defaultLockPath());
    bool tryAcquire();
    void release() { m_lock.unlock(); }
    static QString defaultLockPath();

private:
    QLockFile m_lock;
};
