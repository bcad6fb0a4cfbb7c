/*
 * Keeps a ledger file of the download folders whose runs have not ended, one percent-encoded
 * folder a line. add and remove read the whole list through folders(), change it and rewrite it
 * through write(), which saves through QSaveFile or deletes the file once the list is empty.
 * cleanUp removes the leftovers of each listed folder not in use and rewrites the ledger only when
 * a folder was dropped. An empty ledger path makes add and remove do nothing, and folders() then
 * returns an empty list.
 */
#include "client/unfinisheddownloads.h"

#include "base/appstate.h"
#include "client/photofile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// One folder a line, percent-encoded: a folder name may hold a line break.
QByteArray encoded(const QString &folder)
{
    // Slashes stay as they are, and a line break in a name becomes %0A, so one folder never spans
    // two lines.
    return QFile::encodeName(folder).toPercentEncoding("/");
}

QString decoded(const QByteArray &line)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(line));
}

// What a killed run left in `folder`: its temporary files and its lock, which is always empty.
bool removeLeftovers(const QString &folder, bool keepResumable)
{
    PhotoFile::removeStale(folder, {}, keepResumable);
    const QFileInfo lock(QDir(folder).absoluteFilePath(UnfinishedDownloads::lockName()));
    // Only a lock that looks like one a run left is removed: a regular, non-symlink, empty file. A
    // file of that name that is anything else is left alone and counts as success.
    if (lock.isFile() && !lock.isSymLink() && lock.size() == 0 && !QFile::remove(lock.absoluteFilePath())) {
        qWarning("The lock file %s of an earlier download could not be removed",
                 qUtf8Printable(lock.absoluteFilePath()));
        return false;
    }
    return true;
}

} // namespace

QString UnfinishedDownloads::ledgerOf(const AppState &state)
{
    return state.DataFolder.isEmpty() ? QString() : state.DataFolder + QStringLiteral("Data/unfinished-downloads");
}

QStringList UnfinishedDownloads::folders() const
{
    QStringList list;
    if (m_path.isEmpty())
        return list;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            qWarning("The list of unfinished downloads %s could not be read: %s", qUtf8Printable(m_path),
                     qUtf8Printable(file.errorString()));
        return list;
    }
    // Encoded lines hold no spaces, since spaces are percent-encoded, so trimming loses nothing of
    // a name and only drops stray whitespace and blank lines.
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            list.append(decoded(line.trimmed()));
    return list;
}

Result<void> UnfinishedDownloads::add(const QString &folder)
{
    if (m_path.isEmpty())
        return {};
    QStringList list = folders();
    // A folder already listed is not added twice, and nothing is written.
    if (list.contains(folder))
        return {};
    list.append(folder);
    return write(list);
}

void UnfinishedDownloads::remove(const QString &folder)
{
    if (m_path.isEmpty())
        return;
    QStringList list = folders();
    if (list.removeAll(folder) == 0)
        return;
    if (const Result<void> written = write(list); !written)
        qWarning("%s", qUtf8Printable(written.error()));
}

QStringList UnfinishedDownloads::cleanUp(const QSet<QString> &inUse, bool keepResumable)
{
    const QStringList list = folders();
    QStringList kept;
    QStringList cleaned;
    for (const QString &folder : list) {
        if (inUse.contains(folder))
            kept.append(folder);
        else if (QFileInfo(folder).isDir() && !removeLeftovers(folder, keepResumable))
            kept.append(folder); // tried again next time
        else
            cleaned.append(folder); // cleaned, or gone with everything in it
    }
    // The ledger is rewritten only when a folder was dropped; kept folders keep their order.
    if (!cleaned.isEmpty()) {
        if (const Result<void> written = write(kept); !written)
            qWarning("%s", qUtf8Printable(written.error()));
    }
    return cleaned;
}

Result<void> UnfinishedDownloads::write(const QStringList &folders) const
{
    // An empty list removes the file rather than leaving an empty one, so a missing ledger means
    // nothing is unfinished.
    if (folders.isEmpty()) {
        if (QFile::exists(m_path) && !QFile::remove(m_path))
            return Failure{QStringLiteral("The list of unfinished downloads %1 could not be removed").arg(m_path)};
        return {};
    }
    QByteArray text;
    for (const QString &folder : folders)
        text += encoded(folder) + '\n';
    // QSaveFile writes to a temporary file and replaces the ledger only on commit, so a failed
    // write leaves the old list whole.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return Failure{QStringLiteral("The list of unfinished downloads %1 could not be written: %2")
                           .arg(m_path, file.errorString())};
    return {};
}
