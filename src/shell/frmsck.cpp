/*
 * A frameless, topmost, modeless busy window whose look is chosen once, on the first show, by the
 * message set before it. "Please wait..." gives a small fixed window with a still busy picture and
 * fitted text. An empty message keeps the designed 5400 by 900 twip size and shows the long query
 * text beside a still picture. "Busy" with frames shows only the animation, which a timer advances
 * every kBusyFrameMs. BusyWindowHost keeps at most one window: it closes the previous one before
 * creating a new one that deletes itself on close.
 */
#include "frmsck.h"

#include "shell/shellpictures.h"
#include "base/twips.h"
#include "shell/windowhelpers.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QTimer>

frmSck::frmSck(const QList<QPixmap> &busyFrames, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_frames(busyFrames),
      m_picture(new QLabel(this)), m_label(new QLabel(this)), m_frame(new QFrame(this)),
      m_animation(new QLabel(m_frame)), m_animationTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSck"));
    setModal(false);
    setStyleSheet(QStringLiteral("frmSck { background: white; border: 1px solid rgb(197,197,197); }"));
    m_picture->setObjectName(QStringLiteral("Picture"));
    m_label->setObjectName(QStringLiteral("Label"));
    m_frame->setObjectName(QStringLiteral("Frame"));
    m_animation->setObjectName(QStringLiteral("Animation"));
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color: rgb(59,89,153);"));
    m_picture->hide();
    m_frame->hide();
    m_animationTimer->setInterval(ShellPictures::kBusyFrameMs);
    connect(m_animationTimer, &QTimer::timeout, this, [this] {
        if (m_frames.isEmpty())
            return;
        // The index wraps after the last frame: with 3 frames it goes 1, 2, 0, 1.
        m_frameIndex = (m_frameIndex + 1) % m_frames.size();
        m_animation->setPixmap(m_frames.at(m_frameIndex));
    });
    // The designed layout, kept by the long message.
    resize(TwipsToPixels(5400), TwipsToPixels(900));
    // The label starts 600 twips in, leaving room for the picture, and ends 100 twips short of the
    // right edge.
    m_label->setGeometry(TwipsToPixels(600), 0, width() - TwipsToPixels(700), height());
}

void frmSck::layOut()
{
    if (m_message == QLatin1String("Please wait...")) {
        const QSize size(TwipsToPixels(1335), TwipsToPixels(495));
        setFixedSize(size);
        // The picture is 14 pixels shorter than the window and placed at y 7, leaving 7 pixels
        // above and below.
        const int side = size.height() - 14;
        m_picture->setPixmap(ShellPictures::busyFrames(side).constFirst());
        m_picture->setGeometry(4, 7, side, side);
        m_picture->show();
        m_label->setText(m_message);
        m_label->setWordWrap(false);
        // The label starts 4 pixels after the picture, which begins at x 4, and stops 2 pixels
        // before the right edge.
        m_label->setGeometry(side + 8, 0, size.width() - side - 10, size.height());
        FitLabelText(m_label);
    } else if (m_message.isEmpty()) {
        m_label->setText(QStringLiteral("Kivra is processing your query and will display the results in the "
                                        "'Results Grid'. Please wait..."));
        m_picture->setPixmap(ShellPictures::busyFrames(TwipsToPixels(480)).constFirst());
        // The 480-twip picture is centred vertically, 60 twips from the left.
        m_picture->setGeometry(TwipsToPixels(60), (height() - TwipsToPixels(480)) / 2, TwipsToPixels(480),
                               TwipsToPixels(480));
        m_picture->show();
    } else if (m_message == QLatin1String("Busy") && !m_frames.isEmpty()) {
        // Sizes follow the first frame's device-independent size: a 64-pixel frame at ratio 2
        // gives a 32-pixel window.
        const QSize picture = m_frames.constFirst().deviceIndependentSize().toSize();
        m_frame->setGeometry(0, 0, picture.width(), picture.height());
        m_animation->setGeometry(0, 0, picture.width(), picture.height());
        m_animation->setPixmap(m_frames.constFirst());
        m_frame->show();
        m_label->hide();
        m_animationTimer->start();
        setFixedSize(m_frame->size()); // keeps its position
    }
}

void frmSck::showEvent(QShowEvent *event)
{
    // Layout and centring happen only on the first show, so showing the window again keeps its
    // layout and position.
    if (!m_laidOut) {
        m_laidOut = true;
        layOut();
        CenterWindow(this);
    }
    QDialog::showEvent(event);
}

void frmSck::closeEvent(QCloseEvent *event)
{
    m_animationTimer->stop();
    // Clearing the message means message() reads empty once the window has closed.
    m_message.clear();
    QDialog::closeEvent(event);
}

void BusyWindowHost::showBusy(const QString &message)
{
    // Closing the old window deletes it; the QPointer clears itself once the deletion has
    // happened.
    if (m_window)
        m_window->close();
    // Frames are fetched from the callback on each call; without a callback the list is empty.
    m_window = new frmSck(m_frames ? m_frames() : QList<QPixmap>());
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->setMessage(message);
    m_window->show();
}

void BusyWindowHost::closeBusy()
{
    // Does nothing when no window is open or it has already been deleted.
    if (m_window)
        m_window->close();
}
