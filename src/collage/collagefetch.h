#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QThreadPool>
#include <QUrl>

class QNetworkAccessManager;

// Fetches the photos a few at a time and shrinks each, away from the window's thread, to a small
// picture that fits its tile, kept as JPEG bytes: ten thousand photos then take some hundred MB,
// not gigabytes, and never more than a few full-size photos are held at once.
class CollageFetch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollageFetch)
public:
    explicit CollageFetch(const QList<QUrl> &addresses, QObject *parent = nullptr);
    ~CollageFetch() override;

    void start();
    int loaded() const { return m_loaded; }
    int failed() const { return m_failed; }
    bool isFinished() const { return m_loaded + m_failed == m_addresses.size(); }

    // A photo made fit for a tile of `side` pixels: the picture and its JPEG bytes; both empty when
    // the bytes are no picture.
    static QByteArray shrink(const QByteArray &photo, int side, QImage *picture);

Q_SIGNALS:
    // `picture` is null (and `stored` empty) when the photo could not be fetched or read.
    void arrived(int index, const QImage &picture, const QByteArray &stored);
    void finished();

private:
    void pump();
    void fetched(int index, const QByteArray &body);
    void done(int index, const QImage &picture, const QByteArray &stored);

    QList<QUrl> m_addresses;
    QNetworkAccessManager *m_network = nullptr;
    QThreadPool m_pool;
    int m_next = 0;
    int m_busy = 0; // fetching or being shrunk
    int m_loaded = 0;
    int m_failed = 0;
};
