#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QString>

#include <functional>

// The file one photo is streamed into: a hidden temporary file in the target folder, given the
// photo's name only by commit(). Whatever is not committed is removed, also when the object goes,
// so a failed or dropped download never leaves a partial photo behind.
class PhotoFile final
{
public:
    explicit PhotoFile(const QString &folder) : m_folder(folder) {}
    ~PhotoFile() { discard(); }
    Q_DISABLE_COPY_MOVE(PhotoFile)

    Result<void> open();
    // Opens the photo `fileName`'s resumable file: named after the photo, so that what a killed
    // run wrote can be found by the next run, with its ETag beside it. When one is there with an
    // ETag, it is opened to go on with and gives the ETag; otherwise a new one is made and the
    // ETag given is empty.
    Result<QByteArray> openResumable(const QString &fileName);
    // The first `count` bytes written (fewer when there are fewer), read back from the file.
    QByteArray firstBytes(qsizetype count) const;
    // Keeps the photo's strong ETag beside a resumable file (none: the bytes cannot be resumed).
    void rememberETag(const QByteArray &etag);
    Result<void> write(const char *data, qint64 size);
    // Closes the file and gives it the name `fileName` in the folder. A file already there is never
    // replaced: when it holds the same bytes (an earlier copy of this photo) it stays and the new
    // copy goes; otherwise the photo takes the first free name of " (2)", " (3)", ... Gives the
    // name the photo is now under. `beforeName` gets the complete file's temporary path before it
    // takes its name (for its metadata).
    Result<QString> commit(const QString &fileName, const std::function<void(const QString &)> &beforeName = {});
    void discard();
    bool isOpen() const { return m_file.isOpen(); }
    // The bytes written so far.
    qint64 size() const { return m_file.isOpen() ? m_file.size() : 0; }
    // Empties the open file, for a photo that has to come again from its first byte.
    Result<void> restart();

    // Temporary files left in `folder` by a run that was killed; ones still being written by this
    // process are kept, and so are the resumable files of the photos named in `resumable` (those
    // of every photo when `keepAllResumable`: the run they belong to may be continued).
    static void removeStale(const QString &folder, const QSet<QString> &resumable = {}, bool keepAllResumable = false);
    // The resumable file's name for the photo `fileName`.
    static QString resumableName(const QString &fileName);
    static bool isTemporaryName(const QString &name);

private:
    void removeETag();

    QString m_folder;
    QFile m_file;
    QString m_etagPath; // beside a resumable file; empty for the others
};

// Whether the first bytes of a body are those of a JPEG, PNG, GIF, WebP or BMP picture.
bool LooksLikeImage(const QByteArray &head);
