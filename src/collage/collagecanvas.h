#pragma once

#include "collagelayout.h"

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QList>
#include <QWidget>

// The collage on screen: as large as the whole picture inside a scroll area, it draws only the
// part being shown. Each photo is kept as its small JPEG; the decoded pictures of the tiles seen
// lately are cached within a fixed budget.
class CollageCanvas final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollageCanvas)
public:
    CollageCanvas(const CollageLayout &layout, QWidget *parent = nullptr);

    void setPhoto(int index, const QImage &picture, const QByteArray &stored);
    const QList<QByteArray> &stored() const { return m_stored; }
    // Tiles drawn with their photo since the start (a window test's and benchmark's view).
    int photosPainted() const { return m_photosPainted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture(int index);

    const CollageLayout &m_layout;
    QList<QByteArray> m_stored;
    QCache<int, QImage> m_decoded;
    int m_photosPainted = 0;
};
