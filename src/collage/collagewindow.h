#pragma once

#include "collagedocument.h"

#include <QImage>
#include <QList>
#include <QWidget>

class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QScrollArea;

// The collage: the album's photos fetched and laid out in rows, the album's title above them,
// saved as one picture at the user's wish.
class CollageWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit CollageWindow(const CollageDocument &document, QWidget *parent = nullptr);

    // Fetches every photo; finished() follows once each has arrived or failed.
    void start();
    // The collage as it stands, as one picture.
    QImage render() const;
    int loaded() const { return m_loaded; }
    int failed() const { return m_failed; }

Q_SIGNALS:
    void finished();

private:
    void arrived(int index, const QImage &picture);
    void rebuild();
    void save();

    CollageDocument m_document;
    QList<QImage> m_pictures;
    QNetworkAccessManager *m_network = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_canvas = nullptr;
    QPushButton *m_save = nullptr;
    int m_loaded = 0;
    int m_failed = 0;
};
