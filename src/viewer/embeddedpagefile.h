#pragma once

#include <QByteArray>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <optional>

// A page that carries its pictures as data addresses, written while the pictures are fetched. Its
// text holds a mark for each picture (PictureMark) where the page address goes; each mark is
// written as the picture's data address once the picture is there, or as the service's address
// when it did not come, escaped as the text around the mark was. The file is what
// WriteUnicodeTextFile writes (UTF-16 little-endian after the byte-order mark FF FE, the old file
// replaced in one step), written in large pieces as far as the pictures have come, so that the
// page's text never holds the pictures' bytes and the disk works while the network does.
class EmbeddedPageFile final
{
public:
    // `addresses`: the service's address of each picture, by its number in the marks.
    EmbeddedPageFile(const QString &path, const QString &page, const QString &markPrefix, const QStringList &addresses);
    EmbeddedPageFile(const EmbeddedPageFile &) = delete;
    EmbeddedPageFile &operator=(const EmbeddedPageFile &) = delete;
    ~EmbeddedPageFile(); // a file not committed goes

    bool open();
    // Picture `number` is in the file `file`; an empty name: it did not come.
    void setPicture(qsizetype number, const QString &file);
    // Writes on up to the first mark whose picture has not come. False once writing failed.
    bool writeOn();
    // Writes the rest (a picture still unknown is named by the service's address) and gives the
    // file its name. False with error() when the file could not be written (the old one stays).
    bool commit();
    void cancel();
    // "The file <path> could not be written: <reason>".
    QString error() const { return m_error; }

private:
    bool fail(const QString &reason);
    bool flush(qsizetype atLeast);
    bool appendPicture(qsizetype number, bool inScript);

    QSaveFile m_file;
    QString m_path;
    QString m_page;
    QString m_markPrefix;
    QStringList m_addresses;
    QList<std::optional<QString>> m_pictures;
    QByteArray m_out;
    qsizetype m_from = 0; // the page's text is written up to here
    bool m_final = false;
    bool m_failed = false;
    QString m_error;
};

inline constexpr char16_t kPictureMarkStart = 0xFDD0; // Unicode non-characters: no text of the service's
inline constexpr char16_t kPictureMarkEnd = 0xFDD1;

// A mark prefix of its own for each page, so that no text of the service's can pass for a mark.
QString NewPictureMarkPrefix();
// The mark of picture `number`: the prefix, the number, "/" and kPictureMarkEnd. In a script
// string the page's escaping makes the "/" "\/", which tells the writer how to escape there.
QString PictureMark(const QString &prefix, qsizetype number);
