/*
 * Tests how a colour-keyed picture becomes a window shape. cDIBSection loads a picture, and
 * cDIBSectionRegion builds a region from the pixels that do not match a key colour. Through
 * Applied, cDIBSectionRegion also keeps a list of the windows it has shaped. Listed windows are
 * unshaped again by Destroy, by a rebuilding Create or by the region object's end, and taking a
 * window off clears its mask even when it was never listed. The last test shows a real splash
 * window over a green backdrop and compares a screen grab with the picture, so key-coloured pixels
 * must let the backdrop show through.
 */
#include "skin/cdibsection.h"
#include "shell/cdibsectionregion.h"
#include "shell/shapedwindow.h"
#include "skin_fixture.h"

#include "paintwatch.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace skintest;

namespace {

// A 6 x 4 picture whose left column is magenta.
QImage leftColumnCut()
{
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    for (int y = 0; y < 4; ++y)
        img.setPixel(0, y, kMagenta);
    return img;
}

// Members are destroyed in reverse order, so the three widgets go before region even in tests that
// end with windows still listed.
struct Shaped
{
    cDIBSection dib;
    cDIBSectionRegion region;
    QWidget a, b, c;
    // Column 0 of the 6 x 4 picture is cut away, which leaves a rectangle starting at x = 1 that
    // is 5 wide and 4 high.
    const QRegion expected = QRegion(1, 0, 5, 4);

    Shaped()
    {
        // The section must hold the picture before region.Create reads it, hence this order in the
        // constructor.
        dib.CreateFromPicture(QPixmap::fromImage(leftColumnCut()));
        region.Create(dib, 0xFF00FF);
    }
};

} // namespace

TEST(cDIBSectionRegion, ApplyingListsAWindowOnceAndShapesIt)
{
    Shaped s;
    ASSERT_TRUE(s.region.hasRegion());
    EXPECT_TRUE(sameArea(s.region.region(), s.expected));
    s.region.Applied(&s.a, true);
    // A second Applied with true must not add a duplicate entry, so count stays at 1.
    s.region.Applied(&s.a, true);
    EXPECT_EQ(s.region.count(), 1);
    EXPECT_TRUE(sameArea(s.a.mask(), s.expected));

    // Taking it off a window that is not listed still unshapes it and leaves the list alone.
    s.b.setMask(QRegion(0, 0, 2, 2));
    s.region.Applied(&s.b, false);
    EXPECT_TRUE(s.b.mask().isEmpty());
    EXPECT_EQ(s.region.count(), 1);

    // Taking off a listed window both drops it from the list and clears its mask.
    s.region.Applied(&s.a, false);
    EXPECT_EQ(s.region.count(), 0);
    EXPECT_TRUE(s.a.mask().isEmpty());
}

TEST(cDIBSectionRegion, RemovingTheSecondOfThreeKeepsTheOthersInOrder)
{
    Shaped s;
    s.region.Applied(&s.a, true);
    s.region.Applied(&s.b, true);
    s.region.Applied(&s.c, true);
    s.region.Applied(&s.b, false);
    ASSERT_EQ(s.region.count(), 2);
    // window() counts from 1: after b is removed, a stays at 1 and c moves from 3 to 2.
    EXPECT_EQ(s.region.window(1), &s.a);
    EXPECT_EQ(s.region.window(2), &s.c);
    // Removing b leaves c's shape as it was.
    EXPECT_TRUE(sameArea(s.c.mask(), s.expected));
}

TEST(cDIBSectionRegion, DestroyAndRebuildUnshapeEveryListedWindow)
{
    Shaped s;
    s.region.Applied(&s.a, true);
    s.region.Applied(&s.b, true);
    {
        // A window that is gone is skipped.
        auto gone = std::make_unique<QWidget>();
        s.region.Applied(gone.get(), true);
    }
    // Create on a region that already lists windows unshapes and forgets all of them, here a and
    // b, before building the new area, which here covers the whole 6 x 4 picture.
    s.region.Create(s.dib, 0x000000); // rebuilt: nothing of that colour
    EXPECT_EQ(s.region.count(), 0);
    EXPECT_TRUE(s.a.mask().isEmpty());
    EXPECT_TRUE(sameArea(s.region.region(), QRegion(0, 0, 6, 4)));

    s.region.Applied(&s.a, true);
    EXPECT_TRUE(sameArea(s.a.mask(), QRegion(0, 0, 6, 4)));
    // Destroy drops the area and unshapes a, which was listed again after the rebuild.
    s.region.Destroy();
    EXPECT_FALSE(s.region.hasRegion());
    EXPECT_TRUE(s.a.mask().isEmpty());

    // The object's end unshapes the windows it still lists; each window owned its own copy.
    QWidget kept;
    {
        cDIBSectionRegion shortLived;
        shortLived.Create(s.dib, 0xFF00FF);
        shortLived.Applied(&kept, true);
        // a is shaped by setMask directly rather than through Applied, so shortLived does not list
        // it and leaves it shaped when it ends.
        s.a.setMask(shortLived.region());
    }
    EXPECT_TRUE(kept.mask().isEmpty());
    EXPECT_TRUE(sameArea(s.a.mask(), s.expected));
}

TEST(cDIBSectionRegion, AnEmptySectionLeavesWindowsUnshaped)
{
    cDIBSection empty;
    // A null pixmap gives an empty section, from which no region can be built.
    empty.CreateFromPicture(QPixmap());
    EXPECT_TRUE(empty.isEmpty());
    cDIBSectionRegion region;
    region.Create(empty, 0xFF00FF);
    EXPECT_FALSE(region.hasRegion());
    QWidget w;
    w.setMask(QRegion(0, 0, 3, 3));
    // With no area, Applied still lists the window but clears its mask instead of shaping it.
    region.Applied(&w, true);
    EXPECT_TRUE(w.mask().isEmpty());
    EXPECT_EQ(region.count(), 1);

    w.setMask(QRegion(0, 0, 3, 3));
    // A null image makes shapeWidgetFromPicture fail with a message, and it still unshapes the
    // widget.
    const Result<void> shaped = shapeWidgetFromPicture(&w, QImage());
    EXPECT_FALSE(shaped);
    EXPECT_FALSE(shaped.error().isEmpty());
    EXPECT_TRUE(w.mask().isEmpty());
}

TEST(SplashShape, TheSplashWindowShowsOnlyItsCard)
{
    QImage picture(QStringLiteral(KIVRA_SOURCE_DIR "/resources/splash.png"));
    ASSERT_FALSE(picture.isNull());
    // Converted to 32-bit RGB so that every pixel() read below is an opaque colour value compared
    // directly with kMagenta.
    picture = picture.convertToFormat(QImage::Format_RGB32);

    // A green backdrop, so the cut-away corners show it.
    QWidget backdrop;
    PaintWatch backdropPaints(&backdrop);
    backdrop.setWindowFlags(Qt::FramelessWindowHint);
    backdrop.setStyleSheet(QStringLiteral("background: rgb(40, 160, 60);"));
    backdrop.setGeometry(80, 80, 600, 420);
    backdrop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));

    QLabel splash;
    PaintWatch splashPaints(&splash);
    splash.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash.setPixmap(QPixmap::fromImage(picture));
    splash.setGeometry(140, 140, picture.width(), picture.height());
    const Result<void> shaped = shapeWidgetFromPicture(&splash, picture);
    ASSERT_TRUE(shaped) << shaped.error().toStdString();
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    // Waiting until both windows have painted keeps the grab from catching them before their
    // content is drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backdropPaints.count() > 0 && splashPaints.count() > 0; }, 5000))
        << "the windows never painted";

    // The grab covers exactly the backdrop's 600 x 420 rectangle at (80, 80), so the splash placed
    // at (140, 140) starts at (60, 60) inside it.
    const QImage screen = splash.screen()->grabWindow(0, 80, 80, 600, 420).toImage();
    screen.save(QStringLiteral("/tmp/skin-splash.png"));
    const QPoint origin(60, 60); // the splash's top-left inside the grab
    const QColor green(40, 160, 60);
    int checkedOutside = 0;
    int checkedInside = 0;
    // Every seventh pixel in each direction is sampled: key-coloured ones must show the green
    // backdrop through the cut, and all others must show the picture itself.
    for (int y = 0; y < picture.height(); y += 7) {
        for (int x = 0; x < picture.width(); x += 7) {
            const QColor seen = screen.pixelColor(origin + QPoint(x, y));
            if (picture.pixel(x, y) == kMagenta) {
                EXPECT_EQ(seen, green) << x << "," << y;
                ++checkedOutside;
            } else {
                EXPECT_EQ(seen, picture.pixelColor(x, y)) << x << "," << y;
                ++checkedInside;
            }
        }
    }
    // Both counts must be reached so the test cannot pass by sampling only one kind of pixel.
    EXPECT_GT(checkedOutside, 20);
    EXPECT_GT(checkedInside, 1000);
}
