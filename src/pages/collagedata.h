#pragma once

#include <QList>
#include <QString>

// The exchange file the collage program reads (data.xml) and the name of its copy.
namespace Collage {

struct Photo
{
    int number = 0;  // position in the album, from 1
    QString caption; // as the viewer's photo table holds it
    QString srcBig;  // written unchanged
};

// The whole file as one line: the declaration, the album element with the escaped title and the
// number of photo elements, one photo element per entry in the given order. Writing it (UTF-16LE
// with a byte-order mark) is the caller's.
QString DataXml(const QString &albumTitle, const QList<Photo> &photos);

// The album title as a file or folder name: its markup tags dropped, white space made single, then
// made a safe file name; "Collage" when nothing usable is left of it.
QString PlainTitleName(const QString &albumTitle);

// The name the collage program's copy gets beside data.xml (no ".exe" here): the plain title name.
QString ProgramCopyName(const QString &albumTitle);

} // namespace Collage
