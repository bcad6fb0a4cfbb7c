#pragma once

#include <QList>
#include <QString>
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
        QUrl address; // http or https only; anything else is left out
    };
    QString albumTitle;
    QList<Photo> photos;

    // False (with the reason) when the file cannot be read or holds no album.
    static bool read(const QString &path, CollageDocument *out, QString *error);
    static bool parse(const QString &text, CollageDocument *out, QString *error);
};
