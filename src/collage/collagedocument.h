#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// What data.xml asks for: the album's title and its photos in order. The file is one line of
// UTF-16 with a byte-order mark; its entities include "&nbsp;" and its addresses are unescaped, so
// it is read as the format it is rather than as strict XML.
struct CollageDocument
{
    struct Photo
    {
        int number = 0;
        QString caption;
        QUrl address; // http or https only
    };
    // An entry that is not fetched, and why ("file:", "a plain path", ...).
    struct Refusal
    {
        int number = 0;
        QString reason;
    };
    QString albumTitle;
    QList<Photo> photos;
    QList<Refusal> refused;
    int declaredCount = -1;  // the album's photocount, -1 when it has none
    bool incomplete = false; // the file ends before the album does, or holds fewer photos than it names

    // What the user is told about the file: the entries left out and why, and a file cut short.
    QStringList notices() const;

    // False (with the reason) when the file cannot be read or holds no album.
    static bool read(const QString &path, CollageDocument *out, QString *error);
    static bool parse(const QString &text, CollageDocument *out, QString *error);
};
