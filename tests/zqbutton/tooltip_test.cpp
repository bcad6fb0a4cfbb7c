/*
 * Tests clsTooltip on its own, attached to a plain 100 x 30 widget inside a shown window. A tip is
 * configured by setters, built for a widget by Create, and removed by Destroy or by its
 * destructor. tipWindowCount counts the top-level tip windows alive. The tests cover defaults and
 * state changes, colours where 0 means the platform colour, and the rounded balloon with its
 * pointer. They also cover which settings apply at once and which wait for the next Create, and
 * showing and hiding driven by enter, leave and click events sent to the target.
 */
#include "clstooltip.h"
#include "zqtest_util.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QTest>
#include <QToolTip>

using namespace zqtest;

namespace {

struct Fixture
{
    QWidget window;
    // A child of window, so it is deleted with it.
    QWidget *target = new QWidget(&window);

    Fixture()
    {
        window.resize(300, 200);
        window.move(200, 200);
        target->setGeometry(50, 50, 100, 30);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void enter()
    {
        // Sent directly at local (5, 5), so the tip's delay starts without moving the real cursor.
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(target, &e);
    }
    void leave()
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(target, &e);
    }
};

} // namespace

TEST(clsTooltip, DefaultsAndStateThroughCreateAndDestroy)
{
    clsTooltip tip;
    EXPECT_EQ(tip.DelayTime(), 500);
    EXPECT_EQ(tip.VisibleTime(), 5000);
    EXPECT_EQ(tip.Style(), clsTooltip::TTStandard);
    EXPECT_EQ(tip.Icon(), clsTooltip::TTNoIcon);
    EXPECT_EQ(tip.ForeColor(), 0);
    EXPECT_FALSE(tip.Centered());
    EXPECT_EQ(tip.state(), clsTooltip::TTLoaded);

    Fixture f;
    tip.setTipText(QStringLiteral("hello"));
    tip.Create(f.target);
    // A second Create for the same target makes no second window. State stays TTLoaded until
    // Destroy, which sets TTIDestoryed and clears tipWindow.
    tip.Create(f.target);
    EXPECT_EQ(tipWindowCount(), 1);
    EXPECT_EQ(tip.state(), clsTooltip::TTLoaded);
    tip.Destroy();
    EXPECT_EQ(tipWindowCount(), 0);
    EXPECT_EQ(tip.state(), clsTooltip::TTIDestoryed);
    EXPECT_EQ(tip.tipWindow(), nullptr);
    {
        // Going out of scope removes the tip window without any Destroy call.
        clsTooltip released;
        released.Create(f.target);
        EXPECT_EQ(tipWindowCount(), 1);
    }
    EXPECT_EQ(tipWindowCount(), 0);
}

TEST(clsTooltip, ColourZeroIsNeverSent)
{
    Fixture f;
    clsTooltip tip;
    tip.setTipText(QStringLiteral("t"));
    tip.Create(f.target);
    const QPalette platform = QToolTip::palette();
    // With no colours set, the tip window uses the platform's tooltip palette.
    EXPECT_EQ(tip.tipWindow()->palette().color(QPalette::ToolTipText), platform.color(QPalette::ToolTipText));
    // In 0x00BBGGRR order, 0x0000FF is red and 0x00FFFF is yellow. Setting 0 afterwards brings
    // back the platform text colour instead of sending black.
    tip.setForeColor(0x0000FF);
    tip.setBackColor(0x00FFFF);
    EXPECT_EQ(tip.tipWindow()->palette().color(QPalette::ToolTipText), QColor(Qt::red));
    EXPECT_EQ(tip.tipWindow()->palette().color(QPalette::ToolTipBase), QColor(Qt::yellow));
    tip.setForeColor(0);
    EXPECT_EQ(tip.tipWindow()->palette().color(QPalette::ToolTipText), platform.color(QPalette::ToolTipText));

    clsTooltip atCreate;
    // Set before Create, 0 likewise keeps the platform base colour, while 0x00FF00 gives green
    // text.
    atCreate.setBackColor(0);
    atCreate.setForeColor(0x00FF00);
    atCreate.Create(f.target);
    EXPECT_EQ(atCreate.tipWindow()->palette().color(QPalette::ToolTipBase), platform.color(QPalette::ToolTipBase));
    EXPECT_EQ(atCreate.tipWindow()->palette().color(QPalette::ToolTipText), QColor(Qt::green));
}

TEST(clsTooltip, BalloonIsRoundedWithAPointerTouchingTheControl)
{
    Fixture f;
    clsTooltip tip;
    tip.setStyle(clsTooltip::TTBalloon);
    tip.setIcon(clsTooltip::TTIconInfo);
    tip.setTitle(QStringLiteral("Update"));
    tip.setTipText(QStringLiteral("Update All Albums"));
    tip.setCentered(true);
    tip.Create(f.target);
    tip.Show();
    ASSERT_TRUE(tip.isShowing());
    QWidget *w = tip.tipWindow();
    const QRegion mask = w->mask();
    ASSERT_FALSE(mask.isEmpty());
    // The mask leaves out the rounded bottom-left corner and the top-left area beside the pointer,
    // which rises only near the middle.
    EXPECT_FALSE(mask.contains(QPoint(0, w->height() - 1))); // rounded corner
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));               // above the body, beside the pointer
    // The pointer's tip is at the middle of the control's bottom edge.
    const QPoint anchor = f.target->mapToGlobal(QPoint(f.target->width() / 2, f.target->height()));
    EXPECT_EQ(w->geometry().top(), anchor.y());
    EXPECT_TRUE(mask.contains(w->mapFromGlobal(anchor) + QPoint(0, 1)));
    EXPECT_LE(qAbs(w->geometry().center().x() - anchor.x()), 1);

    // The icon and title make it taller than the text alone.
    const int withTitle = w->height();
    // Clearing the title and icon of a shown balloon resizes it at once.
    tip.setTitle(QString());
    tip.setIcon(clsTooltip::TTNoIcon);
    EXPECT_LT(w->height(), withTitle);

    // The standard form is a plain rectangle.
    clsTooltip plain;
    plain.setTipText(QStringLiteral("plain"));
    plain.Create(f.target);
    plain.Show();
    EXPECT_TRUE(plain.tipWindow()->mask().isEmpty());
}

TEST(clsTooltip, StyleAndTimesTakeEffectAtTheNextCreateTextAtOnce)
{
    Fixture f;
    clsTooltip tip;
    tip.setTipText(QStringLiteral("short"));
    tip.Create(f.target);
    tip.Show();
    const int narrow = tip.tipWindow()->width();
    // A text change resizes the shown window at once. A style change leaves the mask alone until
    // Create runs again.
    tip.setTipText(QStringLiteral("a much longer tooltip text"));
    EXPECT_GT(tip.tipWindow()->width(), narrow);
    tip.setStyle(clsTooltip::TTBalloon);
    EXPECT_TRUE(tip.tipWindow()->mask().isEmpty());
    tip.Create(f.target);
    tip.Show();
    EXPECT_FALSE(tip.tipWindow()->mask().isEmpty());
}

TEST(clsTooltip, ShowsAfterTheDelayAndGoesAfterTheDisplayTimeOrWhenTheMouseLeaves)
{
    Fixture f;
    clsTooltip tip;
    tip.setTipText(QStringLiteral("wait for it"));
    // 150 ms delay and 300 ms display, with waits of up to 2000 ms. Right after the enter event,
    // nothing is showing yet.
    tip.setDelayTime(150);
    tip.setVisibleTime(300);
    tip.Create(f.target);
    f.enter();
    EXPECT_FALSE(tip.isShowing());
    EXPECT_TRUE(waitFor([&] { return tip.isShowing(); }, 2000));
    EXPECT_TRUE(waitFor([&] { return !tip.isShowing(); }, 2000));

    f.enter();
    EXPECT_TRUE(waitFor([&] { return tip.isShowing(); }, 2000));
    // Leave hides the tip at once, with no wait.
    f.leave();
    EXPECT_FALSE(tip.isShowing());

    // A click puts it away.
    f.enter();
    EXPECT_TRUE(waitFor([&] { return tip.isShowing(); }, 2000));
    QTest::mouseClick(f.target, Qt::LeftButton);
    EXPECT_FALSE(tip.isShowing());

    // Without any text there is nothing to show.
    clsTooltip empty;
    // Even with zero delay and a direct Show, a tip without text never shows.
    empty.setDelayTime(0);
    empty.Create(f.target);
    empty.Show();
    EXPECT_FALSE(empty.isShowing());
}
