#include "filehelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

bool FileExists(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
    return QFileInfo(path).isFile();
}

bool ShellDelete(const QString &path, bool toRecycleBin)
{
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return false;
    if (toRecycleBin)
        return QFile::moveToTrash(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

bool CopyFile(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    QTemporaryFile out(target + QStringLiteral(".XXXXXX"));
    if (!out.open()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0 || (n > 0 && out.write(buffer, n) != n)) {
            if (error)
                *error = n < 0 ? in.errorString() : out.errorString();
            return false;
        }
        if (n == 0)
            break;
    }
    out.setPermissions(in.permissions());
    if (!out.flush() || std::rename(QFile::encodeName(out.fileName()).constData(),
                                    QFile::encodeName(target).constData()) != 0) {
        if (error)
            *error = QStringLiteral("%1 could not be replaced.").arg(target);
        return false;
    }
    out.setAutoRemove(false);
    return true;
}

bool IsFolderWritable(const QString &testFile)
{
    QFile file(testFile);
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
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString JustFileName(const QString &text)
{
    return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
}
