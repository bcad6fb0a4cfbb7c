#include "collagewindow.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kTile = 220;      // each photo fits a square of this size
constexpr int kGap = 8;
constexpr int kTitleHeight = 48;
constexpr qint64 kMostPhotoBytes = 32 * 1024 * 1024;
constexpr int kRequestMs = 60000;
} // namespace

CollageWindow::CollageWindow(const CollageDocument &document, QWidget *parent)
    : QWidget(parent), m_document(document), m_network(new QNetworkAccessManager(this)),
      m_status(new QLabel(this)), m_canvas(new QLabel), m_save(new QPushButton(QStringLiteral("Save as Picture..."), this))
{
    setWindowTitle(document.albumTitle.isEmpty() ? QStringLiteral("Collage")
                                                 : document.albumTitle + QStringLiteral(" - Collage"));
    m_pictures.resize(document.photos.size());
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    scroll->setWidgetResizable(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_save, 0, Qt::AlignRight);
    m_save->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, &CollageWindow::save);
    m_network->setTransferTimeout(kRequestMs);
    resize(1000, 720);
    rebuild();
}

void CollageWindow::start()
{
    m_status->setText(QStringLiteral("Fetching %1 photos...").arg(m_document.photos.size()));
    if (m_document.photos.isEmpty()) {
        m_status->setText(QStringLiteral("The collage holds no photos."));
        emit finished();
        return;
    }
    for (int i = 0; i < m_document.photos.size(); ++i) {
        QNetworkRequest request(m_document.photos.at(i).address);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = m_network->get(request);
        reply->setReadBufferSize(0);
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            if (received > kMostPhotoBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, i] {
            reply->deleteLater();
            QImage picture;
            if (reply->error() == QNetworkReply::NoError)
                picture.loadFromData(reply->readAll());
            arrived(i, picture);
        });
    }
}

void CollageWindow::arrived(int index, const QImage &picture)
{
    if (picture.isNull())
        ++m_failed;
    else
        ++m_loaded;
    m_pictures[index] = picture.isNull() ? QImage()
                                         : picture.scaled(kTile, kTile, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    rebuild();
    const int done = m_loaded + m_failed;
    if (done < m_document.photos.size()) {
        m_status->setText(QStringLiteral("Fetched %1 of %2 photos...").arg(done).arg(m_document.photos.size()));
        return;
    }
    m_status->setText(m_failed == 0 ? QStringLiteral("%1 photos.").arg(m_loaded)
                                    : QStringLiteral("%1 photos; %2 could not be fetched.").arg(m_loaded).arg(m_failed));
    m_save->setEnabled(m_loaded > 0);
    emit finished();
}

QImage CollageWindow::render() const
{
    const int count = qMax(1, int(m_pictures.size()));
    const int columns = qMax(1, int(std::ceil(std::sqrt(double(count)))));
    const int rows = (count + columns - 1) / columns;
    QFont title;
    title.setPointSize(16);
    title.setBold(true);
    // Wide enough for the album's title too: a collage of few photos is narrower than its title.
    const int titleWidth = QFontMetrics(title).horizontalAdvance(m_document.albumTitle) + 2 * kGap;
    QImage image(qMax(kGap + columns * (kTile + kGap), titleWidth), kTitleHeight + rows * (kTile + kGap) + kGap,
                 QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(title);
    painter.setPen(QColor(59, 89, 153));
    painter.drawText(QRect(kGap, 0, image.width() - 2 * kGap, kTitleHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     m_document.albumTitle);
    for (int i = 0; i < m_pictures.size(); ++i) {
        const QRect tile(kGap + (i % columns) * (kTile + kGap), kTitleHeight + (i / columns) * (kTile + kGap), kTile, kTile);
        painter.fillRect(tile, QColor(233, 237, 244));
        const QImage &picture = m_pictures.at(i);
        if (picture.isNull())
            continue;
        // Slightly turned, as photos laid on a table.
        painter.save();
        painter.translate(tile.center());
        painter.rotate((i % 2 ? 1 : -1) * (1.5 + (i % 3)));
        const QRect target(-picture.width() / 2, -picture.height() / 2, picture.width(), picture.height());
        painter.fillRect(target.adjusted(-4, -4, 4, 4), Qt::white);
        painter.drawImage(target, picture);
        painter.restore();
    }
    return image;
}

void CollageWindow::rebuild()
{
    const QImage image = render();
    m_canvas->setPixmap(QPixmap::fromImage(image));
    m_canvas->resize(image.size());
}

void CollageWindow::save()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the Collage"),
                                                      folder + QStringLiteral("/collage.png"),
                                                      QStringLiteral("Pictures (*.png *.jpg)"));
    if (path.isEmpty())
        return;
    if (!render().save(path))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The collage could not be saved to %1.").arg(path));
}
