/*
 * Draws the shell's shared pictures in code. The program icon is the exception: it comes from the
 * built-in resources, which are registered once when first needed.
 */
#include "shellpictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

// The pictures are built into the program from a static library, so they must be registered by
// hand before the first use.
static void registerShellResources()
{
    // The lambda runs only once, while the static is being initialised; every later call does
    // nothing.
    static const bool registered = [] {
        Q_INIT_RESOURCE(shell);
        return true;
    }();
    Q_UNUSED(registered);
}

QIcon ShellPictures::programIcon()
{
    registerShellResources();
    return QIcon(QStringLiteral(":/kivra/kivra.svg"));
}

QList<QPixmap> ShellPictures::busyFrames(int side)
{
    constexpr int kDots = 12;
    QList<QPixmap> frames;
    for (int frame = 0; frame < kDots; ++frame) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::white);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(side / 2.0, side / 2.0);
        const qreal radius = side * 0.34;
        const qreal dot = side * 0.07;
        for (int i = 0; i < kDots; ++i) {
            // The head of the ring is darkest, the tail fades out.
            const int age = (frame - i + kDots) % kDots;
            QColor colour(59, 89, 153);
            colour.setAlphaF(1.0 - age / qreal(kDots + 2));
            const qreal angle = 2 * M_PI * i / kDots;
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            // Angle 0 points straight up because y uses the negated cosine; as i grows, the dots
            // go clockwise on screen.
            p.drawEllipse(QPointF(radius * qSin(angle), -radius * qCos(angle)), dot, dot);
        }
        frames << pixmap;
    }
    return frames;
}

QPixmap ShellPictures::messagePanel(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(255, 255, 255));
    gradient.setColorAt(1, QColor(233, 238, 246));
    p.fillRect(pixmap.rect(), gradient);
    p.setPen(QColor(197, 197, 197));
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    p.fillRect(QRect(0, 0, size.width(), 3), QColor(59, 89, 153));
    return pixmap;
}
