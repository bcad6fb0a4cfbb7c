#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The locks that keep a second copy of the program from running: one in the user's runtime folder
// (never a folder other users share), and one in the data folder, so that two copies started
// from different sessions of one user never work on one database. A lock left by a copy that died
// is taken over; a live copy's lock never goes stale by age.
class SingleInstance final
{
public:
    explicit SingleInstance(const QString &lockPath = defaultLockPath());
    ~SingleInstance();
    bool tryAcquire();
    // Locks `dataFolder` (created, private to the user, when missing). False while another copy
    // holds it, or when the folder cannot be created or written: then `unwritable` gets the reason
    // (left empty when another copy holds the lock).
    bool tryAcquireData(const QString &dataFolder, QString *unwritable = nullptr);
    void release();
    // The runtime folder's lock: XDG_RUNTIME_DIR, or a folder of this user's own made 0700.
    static QString defaultLockPath();

private:
    QLockFile m_lock;
    std::unique_ptr<QLockFile> m_dataLock;
};
