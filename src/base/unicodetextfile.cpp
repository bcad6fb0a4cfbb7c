/*
 * Writes text as UTF-16 little-endian with a byte-order mark through QSaveFile. The target is
 * replaced only on commit, and cancelWriting on a failed write leaves any existing file as it was.
 * Every failure comes back as a Failure that names the path.
 */
#include "unicodetextfile.h"

#include "filehelpers.h"

#include <QSaveFile>
#include <QtEndian>

namespace {

Failure fail(const QString &path, const QString &reason)
{
    return Failure{QStringLiteral("The file %1 could not be written: %2").arg(path, reason)};
}

} // namespace

Result<void> WriteUnicodeTextFile(const QString &path, const QString &content)
{
    if (path.isEmpty())
        return fail(path, QStringLiteral("no file name was given."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(path, file.errorString());

    static const char bom[] = {'\xFF', '\xFE'};
    bool written = WriteAll(file, bom, sizeof bom);
    if (written) {
        // On a little-endian machine the string's own UTF-16 units are written directly; otherwise
        // they are swapped into a copy first.
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            const qint64 bytes = qint64(content.size()) * 2;
            written = WriteAll(file, reinterpret_cast<const char *>(content.utf16()), bytes);
        } else {
            QByteArray little(content.size() * 2, Qt::Uninitialized);
            qToLittleEndian<char16_t>(content.utf16(), content.size(), little.data());
            written = WriteAll(file, little.constData(), little.size());
        }
    }
    if (!written) {
        // The reason is read before cancelWriting, so the write error is not lost.
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(path, reason);
    }
    if (!file.commit())
        return fail(path, file.errorString());
    return {};
}
