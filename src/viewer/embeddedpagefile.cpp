/*
 * Writes a page to a file as UTF-16 little-endian text with a byte-order mark. Each picture mark
 * in the page is replaced either by the picture file's bytes as a base64 data address or, when no
 * file was given, by the escaped original address. writeOn can run many times as setPicture
 * supplies files: it advances m_from through the page and stops at the first mark whose picture is
 * still unset. Once commit sets m_final, an unset picture falls back to its address. Output
 * gathers in m_out and reaches the file in chunks. The order of calls is open, then setPicture and
 * writeOn, then commit.
 */
#include "viewer/embeddedpagefile.h"

#include "base/filehelpers.h"
#include "pages/exportescape.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace {

// The page's bytes are gathered and written in pieces of about this size.
constexpr qsizetype kWriteChunk = 4 * 1024 * 1024;

// The type is chosen from the leading bytes, and anything not recognised is labelled image/jpeg.
QByteArray mimeOf(const QByteArray &head)
{
    if (head.startsWith("\x89PNG"))
        return QByteArrayLiteral("image/png");
    if (head.startsWith("GIF8"))
        return QByteArrayLiteral("image/gif");
    if (head.startsWith("RIFF"))
        return QByteArrayLiteral("image/webp");
    if (head.startsWith("BM"))
        return QByteArrayLiteral("image/bmp");
    return QByteArrayLiteral("image/jpeg");
}

// The buffer grows by two bytes per UTF-16 unit, which are written little-endian, so "A" becomes
// 41 00.
void appendUtf16(QByteArray &out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size() * 2);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), out.data() + at);
}

// `ascii` as UTF-16 little-endian; in a script string "/" is written "\/", as the page's escaping
// does for every address there.
void appendAscii(QByteArray &out, QByteArrayView ascii, bool inScript)
{
    // The slashes are counted first so the buffer is resized once. For example, "a/b" in a script
    // becomes the four characters a\/b, which take 8 bytes.
    const qsizetype slashes = inScript ? ascii.count('/') : 0;
    const qsizetype at = out.size();
    out.resize(at + (ascii.size() + slashes) * 2);
    char *to = out.data() + at;
    for (const char c : ascii) {
        if (inScript && c == '/') {
            *to++ = '\\';
            *to++ = 0;
        }
        *to++ = c;
        *to++ = 0;
    }
}

// A mark at the start of `text`: the picture's number, the mark's length in the text and whether
// it stands in a script string. False when `text` does not start with one.
struct Mark
{
    qsizetype number = 0;
    qsizetype length = 0;
    bool inScript = false;
};
// A mark is the prefix, 1 to 9 digits, then "/" or "\/", then kPictureMarkEnd. With prefix P,
// "P12\/" followed by the end character gives number 12, inScript true and length P.size() + 5.
bool readMark(QStringView text, const QString &prefix, Mark *mark)
{
    if (prefix.isEmpty() || !text.startsWith(prefix))
        return false;
    qsizetype at = prefix.size();
    const qsizetype digitsFrom = at;
    qsizetype number = 0;
    // Stopping at nine digits keeps the number at or below 999,999,999.
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && at - digitsFrom < 9)
        number = number * 10 + (text[at++].unicode() - u'0');
    if (at == digitsFrom)
        return false;
    bool inScript = false;
    // "\/" is the form a mark takes after script escaping, which writes "/" as "\/".
    if (text.mid(at).startsWith(u"\\/")) {
        inScript = true;
        at += 2;
    } else if (text.mid(at).startsWith(u'/')) {
        ++at;
    } else {
        return false;
    }
    if (at >= text.size() || text[at] != QChar(kPictureMarkEnd))
        return false;
    *mark = Mark{number, at + 1, inScript};
    return true;
}

} // namespace

// The start character is followed by a random 64-bit value in hex, padded to 16 digits, and a
// colon, so page text is unlikely to hold the prefix by chance.
QString NewPictureMarkPrefix()
{
    return QChar(kPictureMarkStart)
           + QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, u'0') + u':';
}

// For example, number 3 gives the prefix followed by "3/" and the end character.
QString PictureMark(const QString &prefix, qsizetype number)
{
    return prefix + QString::number(number) + u'/' + QChar(kPictureMarkEnd);
}

EmbeddedPageFile::EmbeddedPageFile(const QString &path, const QString &page, const QString &markPrefix,
                                   const QStringList &addresses)
    : m_file(path), m_path(path), m_page(page), m_markPrefix(markPrefix), m_addresses(addresses),
      m_pictures(addresses.size())
{}

EmbeddedPageFile::~EmbeddedPageFile()
{
    cancel();
}

// Only the first reason is kept as m_error, and every failure cancels the write.
bool EmbeddedPageFile::fail(const QString &reason)
{
    if (!m_failed)
        m_error = QStringLiteral("The file %1 could not be written: %2").arg(m_path, reason);
    m_failed = true;
    m_file.cancelWriting();
    return false;
}

bool EmbeddedPageFile::open()
{
    if (m_path.isEmpty())
        return fail(QStringLiteral("no file name was given."));
    if (!m_file.open(QIODevice::WriteOnly))
        return fail(m_file.errorString());
    // Half a chunk more than kWriteChunk is reserved because the buffer is flushed only after it
    // reaches a chunk, and one picture can push it past that size.
    m_out.reserve(kWriteChunk + kWriteChunk / 2);
    // This is the UTF-16 little-endian byte-order mark.
    m_out.append("\xFF\xFE", 2);
    return true;
}

void EmbeddedPageFile::setPicture(qsizetype number, const QString &file)
{
    if (number >= 0 && number < m_pictures.size())
        m_pictures[number] = file;
}

// Nothing is written until m_out holds at least atLeast bytes, and commit passes 1 to write
// whatever remains. The buffer is emptied even when the write fails.
bool EmbeddedPageFile::flush(qsizetype atLeast)
{
    if (m_out.size() < atLeast || m_out.isEmpty())
        return true;
    const bool written = WriteAll(m_file, m_out.constData(), m_out.size());
    m_out.resize(0);
    if (!written)
        return fail(m_file.errorString());
#ifdef Q_OS_LINUX
    // The disk starts on what is written while the rest comes, so that the final sync waits less.
    if (m_file.flush())
        ::sync_file_range(m_file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    return true;
}

bool EmbeddedPageFile::appendPicture(qsizetype number, bool inScript)
{
    // The caller must have set this picture first, possibly to an empty name.
    const QString &file = *m_pictures.at(number);
    // An empty name keeps the original address, escaped either for a script string or for an
    // attribute, according to where the mark stood.
    if (file.isEmpty()) {
        QString address;
        if (inScript)
            Pages::ExportEscape::appendScriptAddress(address, m_addresses.at(number));
        else
            Pages::ExportEscape::appendAttribute(address, m_addresses.at(number));
        appendUtf16(m_out, address);
        return true;
    }
    QFile picture(file);
    if (!picture.open(QIODevice::ReadOnly))
        return fail(picture.errorString());
    const QByteArray bytes = picture.readAll();
    if (picture.error() != QFileDevice::NoError)
        return fail(picture.errorString());
    appendAscii(m_out, QByteArrayLiteral("data:") + mimeOf(bytes.left(16)) + QByteArrayLiteral(";base64,"), inScript);
    appendAscii(m_out, bytes.toBase64(), inScript);
    return true;
}

bool EmbeddedPageFile::writeOn()
{
    // Before open nothing is written and the result is true. After a failure the result is false.
    if (m_failed || !m_file.isOpen())
        return !m_failed;
    const QStringView text(m_page);
    while (true) {
        // Without a prefix no marks are searched for, and the rest of the page is written as it
        // is.
        const qsizetype at = m_markPrefix.isEmpty() ? -1 : text.indexOf(QChar(kPictureMarkStart), m_from);
        if (at < 0) {
            appendUtf16(m_out, text.mid(m_from));
            m_from = text.size();
            break;
        }
        Mark mark;
        if (!readMark(text.mid(at), m_markPrefix, &mark) || mark.number >= m_pictures.size()) {
            // Not one of ours: the character is written as it is.
            appendUtf16(m_out, text.mid(m_from, at + 1 - m_from));
            m_from = at + 1;
            continue;
        }
        // m_from stays on the mark, so a pause resumes at this same mark.
        appendUtf16(m_out, text.mid(m_from, at - m_from));
        m_from = at;
        if (!m_pictures.at(mark.number)) {
            // A picture that is still unset pauses the writing until the next call. At commit it
            // is set empty, so its address is written.
            if (!m_final)
                break;
            m_pictures[mark.number] = QString();
        }
        if (!appendPicture(mark.number, mark.inScript))
            return false;
        // Scanning resumes just past the mark.
        m_from = at + mark.length;
        if (!flush(kWriteChunk))
            return false;
    }
    return flush(kWriteChunk);
}

bool EmbeddedPageFile::commit()
{
    // m_final is set before writeOn so that no mark can pause the writing.
    m_final = true;
    if (!writeOn() || !flush(1))
        return false;
    if (!m_file.commit())
        return fail(m_file.errorString());
    return true;
}

void EmbeddedPageFile::cancel()
{
    // The destructor calls this, so a file still open at destruction has its writing cancelled.
    if (m_file.isOpen())
        m_file.cancelWriting();
}
