#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// Platform folder identifiers the program asks for.
enum SpecialFolder : int {
    CSIDL_COMMON_APPDATA = 35,   // XDG data folder (GenericDataLocation)
    CSIDL_COMMON_DOCUMENTS = 46, // Documents
    CSIDL_DESKTOPDIRECTORY = 16, // Desktop
};

// True for a non-empty path, not ending in "/", that names an existing file (hidden ones too;
// folders do not count).
bool FileExists(const QString &path);
// Deletes a file or a whole folder, silently; to the trash or permanently. False on any failure.
bool ShellDelete(const QString &path, bool toRecycleBin);
// Copies, replacing an existing target. The target is replaced in one step, so a failed copy
// leaves the old one intact.
Result<void> CopyFile(const QString &source, const QString &target);
// Writes all `size` bytes. A write that fills the disk stores what fits and reports no error; only
// the next one says why ("No space left on device"), so the rest is written until it is done or
// fails. False on failure, with the reason in the device's errorString().
bool WriteAll(QIODevice &device, const char *data, qint64 size);
// Creates or truncates `testFile` (a folder + "test.wrt"), then deletes it. True when that worked.
bool IsFolderWritable(const QString &testFile);
// The folder for one of the SpecialFolder identifiers, without trailing "/"; Documents and Desktop
// are created when missing. Empty for an unknown identifier.
QString GetSpecialFolder(int id);
// The part after the last "/" (the whole text when there is none).
QString JustFileName(const QString &text);

// A file as ReadRegularFile found it.
struct RegularFile
{
    bool exists = false;
    QByteArray content;
    uint mode = 0;  // permission bits
    uint owner = 0; // user id
};
// Reads `path` when it is a regular file of at most `maxBytes`, without ever blocking on it: a
// FIFO, a device or a folder is refused (with a message naming the file), and so is a larger
// file. A missing file is no failure: its `exists` is false.
Result<RegularFile> ReadRegularFile(const QString &path, qint64 maxBytes);
