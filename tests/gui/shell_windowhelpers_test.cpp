/*
 * Checks the small shell helpers on their own: dragging a borderless window by its title bar,
 * giving focus only to enabled widgets, window centring, folder path endings and shrinking label
 * text to fit. Each test builds its own widgets and shares no state with the others.
 */
#include "shell/folderpicker.h"
#include "shell/titlebar.h"
#include "shell/windowhelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(WindowHelpers, TitleBarDragsABorderlessWindow)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new TitleBar(QStringLiteral("Caption"), true, &window);
    layout->addWidget(bar);
    layout->addStretch();
    window.resize(300, 200);
    // Placed at a known position so the drag has a starting point to compare against.
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint before = window.pos();
    // Without a window manager the system move is refused and the bar follows the mouse itself.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseMove(bar, QPoint(60, 40));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(60, 40));
    // Waits because the move can arrive after the release has been handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.pos() != before; }));
    EXPECT_EQ(bar->closeButton()->toolTip(), QStringLiteral("Close"));
}

TEST(WindowHelpers, FocusOnlyWhenVisibleAndEnabled)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *a = new QLineEdit(&window);
    auto *b = new QLineEdit(&window);
    layout->addWidget(a);
    layout->addWidget(b);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window); // no window manager under Xvfb to activate it
    a->setFocus();
    b->setEnabled(false);
    // b is disabled, so focus stays on a.
    byteSetFocus(b);
    EXPECT_TRUE(a->hasFocus());
    b->setEnabled(true);
    byteSetFocus(b);
    EXPECT_TRUE(b->hasFocus());
    byteSetFocus(nullptr); // nothing to do, nothing breaks
}

TEST(WindowHelpers, CentredWindowSitsTenPixelsAboveTheMiddle)
{
    QWidget window;
    window.resize(200, 100);
    CenterWindow(&window);
    const QRect area = window.screen()->availableGeometry();
    EXPECT_EQ(window.x(), area.left() + (area.width() - 200) / 2);
    // The area is extended 20 px upwards before halving, which puts the window 10 px above the
    // centre. For a 1000 px area starting at 0: y = -20 + (1020 - 100) / 2 = 440 rather than 450.
    EXPECT_EQ(window.y(), area.top() - 20 + (area.height() + 20 - 100) / 2);
}

TEST(WindowHelpers, FolderPickerAnswersEndWithOneSlash)
{
    EXPECT_EQ(PickedFolder(QStringLiteral("/home/user/Pictures")), QStringLiteral("/home/user/Pictures/"));
    // A root path already ends in a slash and is left as it is; an empty answer stays empty.
    EXPECT_EQ(PickedFolder(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(PickedFolder(QString()), QString());
}

TEST(WindowHelpers, FitLabelTextShrinksUntilItFits)
{
    QLabel label(QStringLiteral("Activity completed, but with errors."));
    label.resize(120, 14);
    // Judged by the label's final font against its 120 px width.
    FitLabelText(&label, 4);
    EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(label.text()), 120);
}

} // namespace
