/*
 * Builds a plain preview window with fixed object names and fetches each picture over HTTP or
 * HTTPS through one network manager it owns. Previous and Next only pass the click on to the
 * ImagePreviewParent given through SetParent. That parent then calls setCurrentPhoto and
 * LoadImagePreview, which update the buttons and start a new download. Only the reply held in
 * m_reply may change the picture: a newer load aborts the older one, and the finished handler
 * ignores any reply that is no longer current.
 */
#include "standin_imagepreview.h"

#include "base/roles/imagepreviewparent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A picture larger than this is not shown (the preview is for photos, not for anything served).
constexpr qint64 kLargestPicture = qint64(32) * 1024 * 1024;
} // namespace

StandInImagePreview::StandInImagePreview(QWidget *parent)
    : QWidget(parent, Qt::Window), m_network(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("frmImagePreview"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    // Set to plain text, so a title containing markup characters is shown exactly as written
    // rather than rendered.
    m_title->setTextFormat(Qt::PlainText);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("imgPhoto"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(320, 240);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setWordWrap(true);
    m_prev = new QPushButton(QStringLiteral("Previous"), this);
    m_prev->setObjectName(QStringLiteral("btnPrev"));
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_next->setObjectName(QStringLiteral("btnNext"));
    // Until SetParent has been called, both buttons do nothing.
    connect(m_prev, &QPushButton::clicked, this, [this] {
        if (m_parent)
            m_parent->ShowPrevInImagePreview();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (m_parent)
            m_parent->ShowNextInImagePreview();
    });
    auto *steps = new QHBoxLayout;
    steps->addWidget(m_prev);
    steps->addStretch();
    steps->addWidget(m_next);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_caption);
    layout->addLayout(steps);
    resize(720, 600);
    // With m_count still 0, neither condition in enableSteps holds, so both buttons start
    // disabled.
    enableSteps();
}

StandInImagePreview::~StandInImagePreview()
{
    // Stops a download that is still running; the QPointer is null once the reply has gone, so
    // nothing is aborted then.
    if (m_reply)
        m_reply->abort();
}

void StandInImagePreview::setPhotoCount(int count)
{
    m_count = count;
    enableSteps();
}

void StandInImagePreview::setCurrentPhoto(int index)
{
    m_current = index;
    enableSteps();
}

void StandInImagePreview::enableSteps()
{
    // Previous needs a photo before the current one. Next is enabled whenever there are two or
    // more photos, even on the last one: with count 3 and current 2, both buttons are on.
    m_prev->setEnabled(m_count > 1 && m_current > 0);
    m_next->setEnabled(m_count > 1);
}

void StandInImagePreview::LoadImagePreview(const QString &title, const QString &imageUrl, const QString &caption)
{
    m_title->setText(title);
    setWindowTitle(title);
    m_caption->setText(caption);
    m_imageUrl = imageUrl;
    // The old picture is cleared first, so pictureShown() stays false until the new one has been
    // decoded.
    m_picture->clear();
    if (m_reply)
        m_reply->abort();
    const QUrl address(imageUrl);
    // Only valid http and https addresses are fetched. A file: address or a string that cannot be
    // parsed shows the message and starts no download.
    if (!address.isValid()
        || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))) {
        m_picture->setText(QStringLiteral("The picture cannot be shown."));
        return;
    }
    QNetworkRequest request(address);
    // If the transfer stalls for 30 seconds it ends with an error, and the handler then shows the
    // message.
    request.setTransferTimeout(30000);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // A reply that is no longer the latest is only freed, so a slow old download cannot
        // replace a newer picture.
        if (reply != m_reply)
            return;
        QPixmap picture;
        // size() is the number of bytes waiting to be read, so an answer over 33,554,432 bytes is
        // refused before decoding. A body that is not a picture fails loadFromData and shows the
        // message.
        if (reply->error() != QNetworkReply::NoError || reply->size() > kLargestPicture
            || !picture.loadFromData(reply->readAll())) {
            m_picture->setText(QStringLiteral("The picture cannot be shown."));
            return;
        }
        // The picture is scaled to the label's size as it is when the reply arrives, keeping its
        // aspect ratio.
        m_picture->setPixmap(picture.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
}

void StandInImagePreview::showPreview()
{
    // show() is called only if the window is hidden; raise() always brings it to the front.
    if (!isVisible())
        show();
    raise();
}

QString StandInImagePreview::titleText() const
{
    return m_title->text();
}

QString StandInImagePreview::captionText() const
{
    return m_caption->text();
}

bool StandInImagePreview::pictureShown() const
{
    // This is true only after a picture has been decoded and set. The failure message is set with
    // setText, which leaves the pixmap null.
    return !m_picture->pixmap().isNull();
}
