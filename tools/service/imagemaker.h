#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QString>

struct PhotoFacts;

// Generated JPEG pictures that show where they belong (album and photo number, or the owner's
// label), made on request and kept in a disk cache so that a large data set starts at once and
// serves a picture the second time without drawing it again. The bytes served last are also kept
// in memory, so that serving a picture again costs next to nothing.
class ImageMaker final
{
public:
    // `cacheDir` empty: no disk cache. `fingerprint` separates data sets in the cache.
    // `bigPhotoBytes` > 0: full-size photos are padded to that many bytes.
    ImageMaker(const QString &cacheDir, const QByteArray &fingerprint, qint64 bigPhotoBytes = 0);

    // `letter`: n or o (big), s (up to 130 px), t (up to 75 px), q (50 x 50 square).
    QByteArray photo(qint64 objectId, char letter, const PhotoFacts &facts);
    // `letter`: n (200 px), s (100 px), t and q (50 px).
    QByteArray profile(qint64 id, char letter, const QString &label);
    // Nonzero after a cache write failed; the pictures are still served.
    int cacheFailures() const { return m_cacheFailures; }

    static QByteArray silhouetteGif();
    static QByteArray shareIconPng();
    static bool isPhotoLetter(char letter);
    static bool isProfileLetter(char letter);

private:
    // From memory, else from the disk cache, else drawn by `render`; padded to `padTo` bytes.
    template <typename Render>
    QByteArray cached(const QString &key, qint64 padTo, Render render);

    QString m_dir;
    qint64 m_bigPhotoBytes = 0;
    QCache<QString, QByteArray> m_memory; // cost: KiB
    int m_cacheFailures = 0;
};

// Drawing only, without the cache: exposed for tests of sizes.
QImage drawPhoto(const PhotoFacts &facts, int width, int height);
QImage drawProfile(qint64 id, const QString &label, int size);
QByteArray encodeJpeg(const QImage &image);
// `jpeg` grown to `bytes` with comment segments after its header (still the same picture); as it
// is when it is that large already or too short to be a JPEG. Ends up to 3 bytes short, since a
// comment segment takes at least 4.
QByteArray padJpeg(const QByteArray &jpeg, qint64 bytes);
