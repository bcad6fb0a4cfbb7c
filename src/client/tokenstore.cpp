/*
 * Keeps the access token either in the Secret Service keyring or in a private file in the data
 * folder, and returns a marker string that says which one. save prefers the keyring and falls back
 * to the file, load follows the marker, and remove clears both places. Every keyring call is
 * preceded by a check that a session bus and a secrets service are really present, and each
 * keyring job is bounded by the timeout given at construction.
 */
#include "tokenstore.h"

#include "tokenstore_keychain.h"

#include "base/filehelpers.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kService = QStringLiteral("Kivra");
const QString kFileName = QStringLiteral("access-token");
constexpr qint64 kMaxTokenBytes = 64 * 1024;

QString keyFor(const QString &dataFolder)
{
    // There is one keyring entry per data folder, so two folders keep separate tokens under the
    // same service name.
    return QStringLiteral("access token of ") + dataFolder;
}

} // namespace

TokenStore::TokenStore(const QString &dataFolder, int jobTimeoutMs)
    : m_dataFolder(dataFolder), m_timeoutMs(jobTimeoutMs)
{}

QString TokenStore::marker(Where where)
{
    return where == Where::SecretService ? QStringLiteral("kivra-token:secret-service")
                                         : QStringLiteral("kivra-token:file");
}

bool TokenStore::isMarker(const QString &value)
{
    return value == marker(Where::SecretService) || value == marker(Where::File);
}

QString TokenStore::filePath() const
{
    // No separator is added, so a data folder of "/home/u/data/" gives
    // "/home/u/data/access-token".
    return m_dataFolder + kFileName;
}

bool TokenStore::secretServiceAvailable()
{
    // Asking libsecret without a running service can auto-launch a bus or open a password dialog
    // that waits for ever, so look before asking.
    const bool haveAddress = !qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").isEmpty();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The bus socket under XDG_RUNTIME_DIR counts even when DBUS_SESSION_BUS_ADDRESS is unset.
    const bool haveSocket = !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
    if (!haveAddress && !haveSocket)
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << QStringLiteral("org.freedesktop.secrets");
    // Asks the bus daemon whether any process owns the secrets name, blocking for at most 2000 ms.
    // An error reply or an empty answer counts as not available.
    const QDBusMessage reply = bus.call(ask, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
           && reply.arguments().constFirst().toBool();
}

Result<QString> TokenStore::save(const QString &token)
{
    if (secretServiceAvailable()) {
        const KeychainJobResult written = keychainWrite(kService, keyFor(m_dataFolder), token, m_timeoutMs);
        if (written.ok) {
            // One place only: an older file copy would outlive a sign-out from the keyring.
            QFile::remove(filePath());
            return marker(Where::SecretService);
        }
        // A keyring failure does not fail save: it only warns and goes on to the file.
        qWarning("The Secret Service did not take the access token (%s); it is kept in a file "
                 "readable only by this user instead.",
                 qUtf8Printable(written.errorText));
    }
    if (const Result<void> saved = saveToFile(token); !saved)
        return saved.failure();
    return marker(Where::File);
}

Result<TokenStore::Loaded> TokenStore::load(const QString &marker) const
{
    // The file marker is followed even when the keyring is running, and a marker of neither kind
    // is refused rather than guessed.
    if (marker == TokenStore::marker(Where::File))
        return loadFromFile();
    if (marker != TokenStore::marker(Where::SecretService))
        return Failure{QStringLiteral("The stored sign-in does not say where its token is kept.")};
    if (!secretServiceAvailable())
        return Failure{QStringLiteral("The access token is kept in the Secret Service, which is not running.")};
    const KeychainJobResult read = keychainRead(kService, keyFor(m_dataFolder), m_timeoutMs);
    if (!read.ok)
        return Failure{QStringLiteral("The Secret Service did not give the access token: ") + read.errorText};
    return Loaded{read.text, {}};
}

Result<void> TokenStore::remove()
{
    QString problems;
    // Both places are cleared whatever marker was saved. A missing keyring entry is not a problem,
    // and failures from both places are joined into one message.
    if (secretServiceAvailable()) {
        const KeychainJobResult removed = keychainRemove(kService, keyFor(m_dataFolder), m_timeoutMs);
        if (!removed.ok && !removed.notFound)
            problems = QStringLiteral("The Secret Service did not delete the access token: ") + removed.errorText;
    }
    if (QFileInfo::exists(filePath()) && !QFile::remove(filePath())) {
        problems += (problems.isEmpty() ? QString() : QStringLiteral(" "))
                    + QStringLiteral("The file %1 could not be deleted.").arg(filePath());
    }
    if (!problems.isEmpty())
        return Failure{problems};
    return {};
}

Result<void> TokenStore::saveToFile(const QString &token) const
{
    if (!QDir().mkpath(m_dataFolder))
        return Failure{QStringLiteral("The folder %1 could not be created.").arg(m_dataFolder)};
    // Created 0600 with O_EXCL, then renamed over the old file: the token is never readable by
    // others, not even for a moment, and a crash never leaves half a token behind.
    const QString temporary = filePath() + QStringLiteral(".new");
    // A leftover ".new" file from an interrupted save would make the NewOnly open fail, so it is
    // removed first.
    QFile::remove(temporary);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Failure{QStringLiteral("The file %1 could not be created: %2").arg(temporary, file.errorString())};
    const QByteArray bytes = token.toUtf8();
    // A short write, a failed flush or a failed fsync all count as not written. fsync puts the
    // bytes on disk before the rename makes them the token.
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    if (!written
        || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(filePath()).constData()) != 0) {
        // On any failure the temporary file goes, and the previous token file stays as it was.
        QFile::remove(temporary);
        return Failure{QStringLiteral("The file %1 could not be written.").arg(filePath())};
    }
    return {};
}

Result<TokenStore::Loaded> TokenStore::loadFromFile() const
{
    // The read is limited to 64 KiB, and a failure of ReadRegularFile is passed on unchanged.
    const Result<RegularFile> read = ReadRegularFile(filePath(), kMaxTokenBytes);
    if (!read)
        return read.failure();
    const RegularFile &file = *read;
    if (!file.exists)
        return Failure{QStringLiteral("The file %1 does not exist.").arg(filePath())};
    // Like a private key: someone else's file is never used, and one others can read is closed up.
    if (file.owner != ::getuid())
        return Failure{QStringLiteral("The file %1 belongs to another user; its token is not used.").arg(filePath())};
    QString notice;
    // Any group or other permission bit leads to a chmod to 0600. Even when the chmod fails, the
    // token is still returned, with a notice that prints the mode in octal, zero-padded to four
    // digits.
    if (file.mode & 077) {
        const bool closed = ::chmod(QFile::encodeName(filePath()).constData(), 0600) == 0;
        notice = closed ? QStringLiteral("The file %1 was readable by others (mode %2); it is now readable only "
                                         "by its owner.")
                              .arg(filePath())
                              .arg(file.mode, 4, 8, QLatin1Char('0'))
                        : QStringLiteral("The file %1 is readable by others (mode %2) and could not be made "
                                         "private: %3")
                              .arg(filePath())
                              .arg(file.mode, 4, 8, QLatin1Char('0'))
                              .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    // The empty check comes after the mode is closed up, so an empty but open file is still made
    // private. The content is read as UTF-8, as save wrote it.
    if (file.content.isEmpty())
        return Failure{QStringLiteral("The file %1 holds no usable access token.").arg(filePath())};
    return Loaded{QString::fromUtf8(file.content), notice};
}
