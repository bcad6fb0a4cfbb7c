#include "client/photofile.h"

#include "base/filehelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString kPrefix = QStringLiteral(".kivra-part-");
const QString kSuffix = QStringLiteral(".part");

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

} // namespace

bool PhotoFile::open(QString *error)
{
    discard();
    for (int tries = 0; tries < 16; ++tries) {
        const QString name = kPrefix + QString::number(QRandomGenerator::global()->generate64(), 36) + kSuffix;
        m_file.setFileName(joined(m_folder, name));
        // NewOnly: never opens an existing file or follows a link someone placed there. Unbuffered:
        // the chunks are large already, and they go straight to the disk.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            liveFiles().insert(m_file.fileName());
            return true;
        }
        if (!QFileInfo::exists(m_file.fileName()))
            break; // not a name clash: the folder itself is the problem
    }
    *error = QStringLiteral("Could not create a file in the download folder: ") + m_file.errorString();
    return false;
}

bool PhotoFile::write(const char *data, qint64 size, QString *error)
{
    if (WriteAll(m_file, data, size))
        return true;
    *error = QStringLiteral("Could not write the photo: ") + m_file.errorString();
    return false;
}

bool PhotoFile::commit(const QString &fileName, QString *error)
{
    if (!m_file.flush()) {
        *error = QStringLiteral("Could not write the photo: ") + m_file.errorString();
        return false;
    }
    m_file.close();
    if (m_file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Could not write the photo: ") + m_file.errorString();
        return false;
    }
    // rename(2) replaces a file of that name in one step; QFile::rename would refuse to.
    const QString target = joined(m_folder, fileName);
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = QStringLiteral("Could not save the photo as %1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    liveFiles().remove(m_file.fileName());
    m_file.setFileName(QString());
    return true;
}

void PhotoFile::discard()
{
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

void PhotoFile::removeStale(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({kPrefix + u'*' + kSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = joined(folder, name);
        if (isTemporaryName(name) && !liveFiles().contains(path))
            QFile::remove(path);
    }
}

bool LooksLikeImage(const QByteArray &head)
{
    return head.startsWith("\xFF\xD8\xFF") || head.startsWith("\x89PNG\r\n\x1A\n") || head.startsWith("GIF87a")
        || head.startsWith("GIF89a") || (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        || (head.startsWith("BM") && head.size() >= 14 && head.mid(6, 4) == QByteArray(4, '\0'));
}
