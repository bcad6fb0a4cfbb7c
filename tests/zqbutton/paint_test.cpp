/*
 * Checks how zqButton paints by grabbing its inner face widget to an image and reading pixels at
 * known points. A shared fixture puts a 120 x 40 button with distinct up, over and down colours in
 * a shown window and parks the real cursor outside it. Hover is simulated by sending an enter
 * event straight to the face, and presses go through QTest. Colour numbers are in 0x00BBGGRR
 * order, and rgb() turns them into QColor for exact comparison.
 */
#include "zqtest_util.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QEnterEvent>
#include <QTest>

using namespace zqtest;

namespace {

QColor rgb(qint32 number)
{
    // Red sits in the low byte. For example, 0x20C040 gives red 0x40, green 0xC0 and blue 0x20.
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

QPixmap square(QColor colour, int logical, qreal dpr = 1.0)
{
    // The device size is the logical size times dpr, truncated. For example, logical 10 at dpr 2
    // gives a 20 x 20 pixmap, and setting the ratio makes it draw as 10 x 10.
    QPixmap pm(int(logical * dpr), int(logical * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(colour);
    return pm;
}

bool contains(const QImage &img, QColor colour)
{
    // Scans row by row and stops at the first exact match. Antialiased edge pixels with blended
    // colours do not count as matches.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == colour)
                return true;
    return false;
}

struct Fixture
{
    QWidget window;
    // The in-class initialiser makes the button a child of window, which is declared first and
    // deletes it.
    zqButton *button = new zqButton(&window);

    Fixture()
    {
        button->setGeometry(10, 10, 120, 40);
        button->setCaption(QStringLiteral("X"));
        button->setBackColor(0x20C040);
        button->setBackColorOver(0xC04020);
        button->setDownColor(0x4020C0);
        window.resize(200, 100);
        window.move(300, 300);
        // With the real cursor outside the button, the platform sends it no enter or leave events
        // that would change its state in mid-test.
        QCursor::setPos(5, 5); // not over the button
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QImage shot() const { return face(button)->grab().toImage(); }
    // (6, 20) is near the left edge at mid-height of the 120 x 40 face, away from the centred
    // caption "X", so it reads plain background.
    QColor background() const { return shot().pixelColor(6, 20); }
    void hover()
    {
        // Both the local point (5, 5) and its matching global point are given. Sending the event
        // directly changes the hover state without moving the real cursor.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), face(button)->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(face(button), &enter);
    }
};

} // namespace

TEST(zqButtonLooks, BackgroundFollowsUpOverDownAndToggleState)
{
    Fixture f;
    EXPECT_EQ(f.background(), rgb(0x20C040));
    f.hover();
    EXPECT_EQ(f.background(), rgb(0xC04020));
    QTest::mousePress(face(f.button), Qt::LeftButton, {}, QPoint(5, 5));
    // The press shows DownColor at once. After the release the mouse still counts as inside, so
    // the over colour returns rather than the up colour.
    EXPECT_EQ(f.background(), rgb(0x4020C0));
    QTest::mouseRelease(face(f.button), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(f.background(), rgb(0xC04020));

    // A toggle button that is down keeps the down look.
    f.button->setToggle(true);
    // Once a toggle button's State is false, a leave event that would normally restore the up
    // colour leaves the down colour in place.
    f.button->setState(false);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(face(f.button), &leave);
    EXPECT_EQ(f.background(), rgb(0x4020C0));
}

TEST(zqButtonLooks, UnsetOverAndDownColoursStillShowADifferentLook)
{
    Fixture f;
    f.button->setBackColor(0xFFFFFF);
    // -1 leaves the over and down colours unset. The test only demands three distinct looks, not
    // any particular colours.
    f.button->setBackColorOver(-1);
    f.button->setDownColor(-1);
    const QColor up = f.background();
    EXPECT_EQ(up, QColor(Qt::white));
    f.hover();
    const QColor over = f.background();
    QTest::mousePress(face(f.button), Qt::LeftButton, {}, QPoint(5, 5));
    const QColor down = f.background();
    EXPECT_NE(over, up);
    EXPECT_NE(down, up);
    EXPECT_NE(down, over);
    QTest::mouseRelease(face(f.button), Qt::LeftButton, {}, QPoint(5, 5));
}

TEST(zqButtonLooks, FocusAndDisabledColoursAreUsed)
{
    Fixture f;
    QFont big = f.button->font();
    big.setPixelSize(24);
    big.setBold(true);
    f.button->setFont(big);
    f.button->setCaption(QStringLiteral("HHH"));
    f.button->setForeColor(0x99593B);
    // ForeColor 0x99593B is RGB(59, 89, 153). A 24-pixel bold "HHH" gives enough solid text pixels
    // for an exact colour match.
    EXPECT_TRUE(contains(f.shot(), QColor(59, 89, 153)));

    f.button->setFocusBackColor(0x0000FF);
    f.button->setFocusForeColor(0x00FFFF);
    f.button->setFocus();
    EXPECT_TRUE(waitFor([&] { return face(f.button)->hasFocus(); }));
    // In this byte order, focus back colour 0x0000FF is red and focus fore colour 0x00FFFF is
    // yellow.
    EXPECT_EQ(f.background(), QColor(Qt::red));
    EXPECT_TRUE(contains(f.shot(), QColor(Qt::yellow)));

    f.button->setEnabled(false);
    f.button->setDisableColor(0x00C0C0);
    const QImage disabled = f.shot();
    // DisableColor 0x00C0C0 has red and green at 0xC0. The yellow focus text colour must no longer
    // appear.
    EXPECT_TRUE(contains(disabled, QColor(0xC0, 0xC0, 0x00)));
    EXPECT_FALSE(contains(disabled, QColor(Qt::yellow)));
}

TEST(zqButtonLooks, EachStateShowsItsOwnPicture)
{
    Fixture f;
    f.button->setPicOnly(true);
    f.button->setPicture(square(Qt::red, 12));
    f.button->setPictureOver(square(Qt::blue, 12));
    f.button->setPictureDown(square(Qt::green, 12));
    f.button->setPictureDisabled(square(Qt::yellow, 12));
    f.button->setOffsetPicture(false);
    // (60, 20) is the centre of the 120 x 40 face, where the centred 12 x 12 picture lies.
    const QPoint centre(60, 20);
    EXPECT_EQ(f.shot().pixelColor(centre), QColor(Qt::red));
    f.hover();
    EXPECT_EQ(f.shot().pixelColor(centre), QColor(Qt::blue));
    QTest::mousePress(face(f.button), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(f.shot().pixelColor(centre), QColor(Qt::green));
    QTest::mouseRelease(face(f.button), Qt::LeftButton, {}, QPoint(5, 5));
    f.button->setEnabled(false);
    EXPECT_EQ(f.shot().pixelColor(centre), QColor(Qt::yellow));

    // Without a disabled picture the main one is shown greyed.
    f.button->setPictureDisabled(QPixmap());
    // Greyed means the channels are nearly equal: the red-green difference plus the green-blue
    // difference must stay under 40, and the red must not show unchanged.
    const QColor grey = f.shot().pixelColor(centre);
    EXPECT_NE(grey, QColor(Qt::red));
    EXPECT_LT(qAbs(grey.red() - grey.green()) + qAbs(grey.green() - grey.blue()), 40);
}

TEST(zqButtonLooks, HighDpiPicturesKeepTheirLogicalSizeAndMaskColourIsCutOut)
{
    Fixture f;
    f.button->setPicOnly(true);
    f.button->setPicture(square(Qt::red, 10, 2.0)); // 20 x 20 device pixels, 10 x 10 logical
    const QImage img = f.shot();
    EXPECT_EQ(img.pixelColor(60, 20), QColor(Qt::red));
    // A 10 x 10 square centred at (60, 20) covers (64, 24) but not (68, 20). A picture drawn at
    // its 20 device pixels would cover both.
    EXPECT_EQ(img.pixelColor(60 + 4, 20 + 4), QColor(Qt::red));
    EXPECT_NE(img.pixelColor(60 + 8, 20), QColor(Qt::red));

    QPixmap masked = square(Qt::blue, 12); // MaskColor default 0xFF0000 is blue
    f.button->setPicture(masked);
    EXPECT_EQ(f.shot().pixelColor(60, 20), QColor(Qt::blue));
    f.button->setMaskBitmap(true);
    // With MaskBitmap on, pixels of the mask colour are cut out, so the green back colour 0x20C040
    // shows through.
    EXPECT_EQ(f.shot().pixelColor(60, 20), rgb(0x20C040));
}

TEST(zqButtonLooks, PictureSitsBesideAboveOrBelowTheCaption)
{
    Fixture f;
    f.button->setGeometry(10, 10, 160, 80);
    f.button->setCaption(QStringLiteral("Caption"));
    f.button->setPicture(square(Qt::red, 12));
    struct Case
    {
        qint16 position;
        bool left;
        bool right;
        bool above;
        bool below;
    };
    const Case cases[] = {{3, true, false, false, false},
                          {2, false, true, false, false},
                          {0, false, false, true, false},
                          {1, false, false, false, true}};
    for (const Case &c : cases) {
        f.button->setPicPosition(c.position);
        const QImage img = f.shot();
        // The union of one-pixel rectangles is the bounding box of all red pixels. Exactly 12 x 12
        // means the picture was drawn whole and unscaled.
        QRect red;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == QColor(Qt::red))
                    red |= QRect(x, y, 1, 1);
        ASSERT_EQ(red.size(), QSize(12, 12)) << c.position;
        // The thresholds sit around the 160 x 80 face centre (80, 40): left of 60 or right of 100,
        // above 34 or below 46. Each case must fall on its own side only.
        EXPECT_EQ(red.center().x() < 60, c.left) << c.position;
        EXPECT_EQ(red.center().x() > 100, c.right) << c.position;
        EXPECT_EQ(red.center().y() < 34, c.above) << c.position;
        EXPECT_EQ(red.center().y() > 46, c.below) << c.position;
    }
}
