// A small window showing the button in its looks and a balloon tip; the screenshot it saves
// (/tmp/zqbutton-example.png) is for looking at.
#include "paintwatch.h"
#include "zqtest_util.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QTest>

using namespace zqtest;

namespace {

zqButton *themed(QWidget *parent, const QString &caption, qint32 back)
{
    auto *b = new zqButton(parent);
    b->setCaption(caption);
    b->setBackColor(back);
    b->setForeColor(kThemeText);
    b->setMinimumSize(130, 32);
    return b;
}

} // namespace

TEST(zqButtonExample, ShowsTheLooksAndABalloonTip)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("zqButton"));
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(0xF2, 0xF2, 0xF2));
    window.setPalette(pal);
    window.setAutoFillBackground(true);
    auto *grid = new QGridLayout(&window);
    grid->setSpacing(12);
    grid->setContentsMargins(20, 20, 20, 20);

    // Row headings go in column 0. The buttons fill columns 1 to 4 of the same row.
    const auto label = [&](const char *text, int row) {
        auto *l = new QLabel(QString::fromLatin1(text), &window);
        grid->addWidget(l, row, 0);
    };
    label("Light grey back", 0);
    label("White back", 1);
    label("Pictures", 2);
    label("Fills", 3);
    label("Mouse over", 4);

    // Builds a light-theme button with the given caption and back colour number, the theme text
    // colour, and a 130 x 32 minimum size shared by every button in the grid. The window owns it
    // through the parent, so it is deleted with the window.
    zqButton *up = themed(&window, QStringLiteral("&Update"), kLightGrey);
    zqButton *down = themed(&window, QStringLiteral("Down (toggle)"), kLightGrey);
    // With Toggle on, State false keeps the button drawn down, so this cell shows the down look
    // without any mouse press.
    down->setToggle(true);
    down->setState(false);
    zqButton *disabled = themed(&window, QStringLiteral("Disabled"), kLightGrey);
    disabled->setEnabled(false);
    zqButton *focused = themed(&window, QStringLiteral("Focused"), kLightGrey);
    focused->setDrawFocus(true);
    grid->addWidget(up, 0, 1);
    grid->addWidget(down, 0, 2);
    grid->addWidget(disabled, 0, 3);
    grid->addWidget(focused, 0, 4);

    zqButton *def = themed(&window, QStringLiteral("Default"), kWhite);
    def->setDefault(true);
    // Border types are set by number, and the captions name the looks. "Raised" never sets one, so
    // it shows the default border type.
    def->setBorderType(1);
    def->setBorderColor(kThemeText);
    zqButton *flat = themed(&window, QStringLiteral("Flat"), kWhite);
    flat->setBorderType(0);
    zqButton *sunken = themed(&window, QStringLiteral("Sunken"), kWhite);
    sunken->setBorderType(3);
    zqButton *plain = themed(&window, QStringLiteral("Raised"), kWhite);
    grid->addWidget(def, 1, 1);
    grid->addWidget(flat, 1, 2);
    grid->addWidget(sunken, 1, 3);
    grid->addWidget(plain, 1, 4);

    // The swatch is 16 logical pixels at device pixel ratio 2, so it is drawn from 32 x 32 device
    // pixels. One pixmap is shared by the four position buttons and the mouse-over button.
    const QPixmap pic = swatch(QColor(59, 89, 153), 16, 2.0);
    const char *positions[] = {"Above", "Below", "Right", "Left"};
    for (int i = 0; i < 4; ++i) {
        zqButton *b = themed(&window, QString::fromLatin1(positions[i]), kWhite);
        b->setPicture(pic);
        // The loop index is the PicPosition, so cell i shows the position named in positions[i].
        // The paint test checks 0 above, 1 below, 2 right and 3 left of the caption.
        b->setPicPosition(qint16(i));
        // Above and below stack the picture and the caption, so i 0 and 1 get 52 pixels of height
        // instead of 32.
        b->setMinimumHeight(i < 2 ? 52 : 32);
        grid->addWidget(b, 2, i + 1);
    }
    const char *fills[] = {"Solid", "Vertical", "Horizontal", "Glass"};
    for (int i = 0; i < 4; ++i) {
        zqButton *b = themed(&window, QString::fromLatin1(fills[i]), kWhite);
        // BackColorTo gives every fill a second colour besides the white back colour. The loop
        // index is the FillType and matches the name in fills[i].
        b->setBackColorTo(0xE8D8C8);
        b->setFillType(qint16(i));
        grid->addWidget(b, 3, i + 1);
    }
    zqButton *over = themed(&window, QStringLiteral("Over"), kWhite);
    over->setPicture(pic);
    // The blue swatch is the normal picture, and the orange one is set as the mouse-over picture.
    over->setPictureOver(swatch(QColor(220, 120, 20), 16, 2.0));
    grid->addWidget(over, 4, 1);

    window.resize(720, 300);
    window.move(40, 40);
    window.show();
    window.activateWindow();
    // Focus and the mouse move below need an active window. If the window never becomes active,
    // the test stops here instead of saving an empty screenshot.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    focused->setFocus();
    EXPECT_TRUE(waitFor([&] { return focused->hasFocus(); }));

    over->setTipStyle(clsTooltip::TTBalloon);
    over->setTipIcon(clsTooltip::TTIconInfo);
    over->setTipTitle(QStringLiteral("Update"));
    over->setToolTip(QStringLiteral("Update All Albums"));
    // balloon() hands out a const pointer, hence the cast, which sets a zero delay so the balloon
    // comes as soon as the mouse rests.
    const_cast<clsTooltip *>(over->balloon())->setDelayTime(0);
    // Each setToolTip builds the balloon anew from the settings held at that moment. The
    // properties test checks that only one tip window remains afterwards.
    over->setToolTip(QStringLiteral("Update All Albums")); // takes the delay at Create
    // The mouse rests on the button: it lights up and the balloon comes.
    ASSERT_NE(over->balloon()->tipWindow(), nullptr);
    // Counting paints of the tip window proves it was drawn, not only shown, before the screen is
    // grabbed.
    PaintWatch balloonPaints(over->balloon()->tipWindow());
    // face() is the inner widget that receives the mouse, and (40, 16) lies inside its 130 x 32
    // minimum.
    QTest::mouseMove(face(over), QPoint(40, 16));
    EXPECT_TRUE(waitFor([&] { return over->balloon()->isShowing(); }));
    EXPECT_TRUE(waitFor([&] { return balloonPaints.count() > 0; })) << "the balloon never painted";

    // The balloon hangs below the button and may reach past the window frame, so the grab takes
    // the union of both rectangles plus 4 extra rows.
    const QRect area = window.frameGeometry().united(over->balloon()->tipWindow()->geometry());
    const QPixmap shot = window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height() + 4);
    ASSERT_TRUE(shot.save(QStringLiteral("/tmp/zqbutton-example.png")));
    // The balloon must open at or below the top edge of the button.
    EXPECT_TRUE(over->balloon()->tipWindow()->geometry().top() >= over->mapToGlobal(QPoint(0, 0)).y());
}
