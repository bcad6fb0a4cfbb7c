// Draws the splash picture: a rounded, irregular card on RGB(255, 0, 255), the colour that start-up
// cuts out of the window. Remake it with
//   QT_QPA_PLATFORM=offscreen build/tools/make-splash/make-splash resources/splash.png
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

namespace {

constexpr QRgb kKey = 0xFFFF00FF;
const QColor kBlue(59, 89, 153);
const QColor kDeepBlue(34, 52, 96);

// The card: a rounded body and a round badge standing out of its upper right corner.
QPainterPath cardShape()
{
    QPainterPath body;
    body.addRoundedRect(QRectF(4, 26, 472, 270), 26, 26);
    QPainterPath badge;
    badge.addEllipse(QPointF(404, 50), 46, 46);
    return body.united(badge).simplified();
}

void drawBadge(QPainter &p)
{
    const QPointF c(404, 50);
    QRadialGradient glow(c, 44);
    glow.setColorAt(0, Qt::white);
    glow.setColorAt(1, QColor(226, 232, 244));
    p.setPen(QPen(kBlue, 4));
    p.setBrush(glow);
    p.drawEllipse(c, 40, 40);
    // A small photograph: frame, sun and hills.
    const QRectF photo(c.x() - 22, c.y() - 17, 44, 34);
    p.setPen(QPen(kBlue, 2.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(photo, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 180, 40));
    p.drawEllipse(QPointF(photo.left() + 12, photo.top() + 10), 4.5, 4.5);
    QPainterPath hills;
    hills.moveTo(photo.left() + 3, photo.bottom() - 3);
    hills.lineTo(photo.left() + 16, photo.top() + 15);
    hills.lineTo(photo.left() + 25, photo.bottom() - 11);
    hills.lineTo(photo.left() + 31, photo.top() + 19);
    hills.lineTo(photo.right() - 3, photo.bottom() - 3);
    hills.closeSubpath();
    p.setBrush(kBlue);
    p.drawPath(hills);
}

void drawCard(QPainter &p, const QPainterPath &shape)
{
    QLinearGradient back(0, 0, 0, 300);
    back.setColorAt(0, kBlue.lighter(118));
    back.setColorAt(0.55, kBlue);
    back.setColorAt(1, kDeepBlue);
    p.fillPath(shape, back);

    // A soft sheen across the top of the card.
    QPainterPath sheen;
    sheen.moveTo(0, 26);
    sheen.lineTo(480, 26);
    sheen.lineTo(480, 110);
    sheen.cubicTo(320, 150, 160, 90, 0, 140);
    sheen.closeSubpath();
    p.fillPath(sheen.intersected(shape), QColor(255, 255, 255, 22));

    p.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(64);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(36, 58, 320, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kivra"));
    QFont tagline(QStringLiteral("DejaVu Sans"));
    tagline.setPixelSize(16);
    p.setFont(tagline);
    p.setPen(QColor(214, 224, 245));
    p.drawText(QRectF(40, 138, 400, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Your photo albums, on your desktop"));

    // The notice area; its lower half stays empty for the status line drawn at run time.
    const QRectF notice(24, 196, 432, 80);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(242, 242, 242));
    p.drawRoundedRect(notice, 12, 12);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(QColor(110, 118, 135));
    p.drawText(notice.adjusted(16, 10, -16, -46), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Version 1.0  \u00B7  \u00A9 Morvane"));
    p.setPen(QPen(QColor(214, 218, 226), 1));
    p.drawLine(QPointF(notice.left() + 16, notice.top() + 37.5), QPointF(notice.right() - 16, notice.top() + 37.5));

    drawBadge(p);
}

QImage drawSplash()
{
    QImage img(480, 300, QImage::Format_RGB32);
    img.fill(kKey);
    const QPainterPath shape = cardShape();

    // The outline is decided pixel by pixel (no blending into the key colour, which would leave a
    // pink fringe); everything inside is drawn smooth.
    QImage inside(img.size(), QImage::Format_RGB32);
    inside.fill(Qt::black);
    {
        QPainter m(&inside);
        m.fillPath(shape, Qt::white);
    }
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawCard(p, shape);
    }
    for (int y = 0; y < img.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        const auto *mask = reinterpret_cast<const QRgb *>(inside.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qRed(mask[x]) == 0)
                row[x] = kKey;
            else if (row[x] == kKey)
                row[x] = 0xFFFE00FF; // a card pixel never reads as the key
        }
    }
    return img;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: make-splash OUTPUT.png\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!drawSplash().save(out, "PNG")) {
        err << "cannot write " << out << "\n";
        return 1;
    }
    return 0;
}
