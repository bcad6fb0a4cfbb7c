#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the generated data set holds. The same config gives the same bytes.
struct DataSetConfig
{
    quint32 seed = 1;
    int friends = 30;
    int pages = 10;
    int albums = 150;   // albums of the signed-in user's connections, shared among them
    int maxPhotos = 40; // photos of an ordinary album: 1 to this
    int bigAlbums = 1;  // albums holding bigAlbumPhotos photos each
    int bigAlbumPhotos = 200;
    // > 0: albums are made in runs of this many that share one modification time, so a client's
    // paging meets ties at its page boundaries.
    int tiedModified = 0;

    // Hostile content, all in one extra album of the first friend, the newest of all albums.
    bool markup = false;      // album name and a caption carrying markup and script
    bool photoDotDot = false; // a photo whose src_big ends in ".."
    bool photoEmpty = false;  // a photo whose src_big ends in "/" (empty last segment)
    bool photoLong = false;   // a photo whose src_big ends in a 300-character file name
    int longAlbumName = 0;    // characters of a second extra album's name; 0 = no such album

    // "small" (the demo) or "large" (benchmarks); false for another name.
    static bool fromPreset(const QString &name, DataSetConfig *out);
    // Turns on one kind of hostile content: markup, photo-dotdot, photo-empty, photo-long,
    // long-name or long-name=N.
    bool addHostile(const QString &kind, QString *error);
    static QStringList hostileKinds();
    bool hasHostileAlbum() const { return markup || photoDotDot || photoEmpty || photoLong; }
    // Changes whenever anything that shapes the data or its pictures changes.
    QByteArray fingerprint() const;
};
