#pragma once

#include "client/fql.h"

#include <QList>
#include <QString>
#include <QStringList>

// One row of the album viewer's photo table, read by the viewer, the exported page and the
// viewer's downloads. Texts are as the service sent them: the caption keeps its own line breaks,
// and whoever shows it escapes it for where it goes.
struct PhotoTableRow
{
    QString src_big;
    QString caption;
    QString object_id;
    QString created;
    QString src;
    bool selected = false; // ticked in the viewer
    QString link;
    QString pid;
};

struct PhotoTableRead
{
    QList<PhotoTableRow> rows;
    // Photo records that lacked one of the seven fields, each with what it lacked, for the log.
    QStringList skipped;
    Fql::Answer::Kind kind = Fql::Answer::Kind::Records;
};

// The photo list answer as the photo table, in document order. A record without all of caption,
// src_big, object_id, created, src, link and pid is left out and named in `skipped`.
PhotoTableRead ReadPhotoTable(const QString &photoXml);

// The row index whose pid is `photoId`, 0 when none is (or the table is empty).
int CurrentPhotoIndex(const QList<PhotoTableRow> &rows, const QString &photoId);
