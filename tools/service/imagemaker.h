#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

struct PhotoFacts;

// Generated JPEG pictures that show where they belong (album and photo number, or the owner's
// label), made on request and kept in a disk cache so that a large data set starts at once and
// serves a picture the second time without drawing it again.
class ImageMaker final
{
public:
    // `cacheDir` empty: no disk cache. `fingerprint` separates data sets in the cache.
    ImageMaker(const QString &cacheDir, const QByteArray &fingerprint);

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
    template<typename Render>
    QByteArray cached(const QString &key, Render render);

    QString m_dir;
    int m_cacheFailures = 0;
};

// Drawing only, without the cache: exposed for tests of sizes.
QImage drawPhoto(const PhotoFacts &facts, int width, int height);
QImage drawProfile(qint64 id, const QString &label, int size);
QByteArray encodeJpeg(const QImage &image);
