#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class CollageLayout;
class QTemporaryFile;

// The collage's PNG, made a band of rows at a time while the photos arrive: once every photo a band
// shows is in, the band is drawn and compressed on a thread of its own into a temporary file, so
// that saving later is a copy rather than minutes of work. Only the photos of the bands not yet
// made are held, as pictures while few, as their JPEG bytes beyond that.
class CollageBands final
{
public:
    explicit CollageBands(const CollageLayout &layout);
    ~CollageBands();
    CollageBands(const CollageBands &) = delete;
    CollageBands &operator=(const CollageBands &) = delete;

    // Tile `index` is in: its picture and JPEG bytes, both empty when the photo failed (the picture
    // may be null while the bytes hold it). Each tile once; any thread.
    void add(int index, const QImage &picture, const QByteArray &stored);
    // False once the temporary file could not be written (the collage is then saved the long way).
    bool usable() const;
    // Waits until every band is made (every tile must have been added), then copies the PNG to
    // `path`, replacing it only when whole. `progress` as for SaveCollage.
    bool saveTo(const QString &path, const std::function<bool(int percent)> &progress, QString *error);

private:
    struct Tile
    {
        QImage picture;
        QByteArray stored;
    };
    void run();
    // Waits until every tile that reaches above `bottom` has come; false when the object goes.
    bool waitForTilesAbove(int bottom);
    // Draws the band whose first row is `top` and lets go of the tiles that reach no lower.
    void drawBand(QImage &band, int top);
    QImage pictureOf(int index);

    const CollageLayout &m_layout;
    std::unique_ptr<QTemporaryFile> m_file;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    QMap<int, Tile> m_waiting; // tiles in, not yet drawn into every band that shows them
    int m_pictures = 0;        // of them, held as pictures
    int m_inOrder = 0;         // tiles 0 .. m_inOrder - 1 are all in
    int m_rowsMade = 0;        // rows of the picture compressed so far
    bool m_finished = false;   // every band is made
    bool m_failed = false;
    bool m_stop = false;
    bool m_workerDone = true;
    QString m_error;
};
