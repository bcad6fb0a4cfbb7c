#pragma once

#include <QString>

// One row of tblAlbums, as the catalogue update reads it from an album record.
struct AlbumRow
{
    QString AlbumID;
    QString AlbumOwner;
    QString AlbumName;
    double AlbumCreated = 0;
    QString AlbumCover;
    double Albummodified = 0;
    QString object_id;
    double AlbumPhoto_Count = 0;
    QString AlbumLink; // HTML-escaped
};
