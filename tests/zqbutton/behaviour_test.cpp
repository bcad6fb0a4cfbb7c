/*
 * Tests drive a zqButton with real Qt mouse, key and enter events and check which events it
 * raises, in what order and with what arguments. EventLog turns every signal into a text entry, so
 * a whole expected sequence can be compared as one QStringList. Window builds a shown, active
 * top-level with a line edit and two buttons, which focus, default/cancel keys and mnemonics need.
 * Each test creates its Window before its EventLog, so only events after the log is attached are
 * recorded.
 */
#include "zqtest_util.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace zqtest;

namespace {

// Records the control's events in the order they come, with their arguments.
struct EventLog
{
    // Each entry is the signal name followed by its arguments, separated by spaces, for example
    // "MouseDown 1 1 10 5".
    QStringList events;

    explicit EventLog(zqButton *b)
    {
        QObject::connect(b, &zqButton::Click, b, [this] { events << QStringLiteral("Click"); });
        QObject::connect(b, &zqButton::DblClick, b, [this] { events << QStringLiteral("DblClick"); });
        // Arguments arrive as non-const references; this logger only reads them, while another
        // handler may rewrite them.
        QObject::connect(b, &zqButton::KeyDown, b,
                         [this](qint16 &k, qint16 &s) { events << QStringLiteral("KeyDown %1 %2").arg(k).arg(s); });
        QObject::connect(b, &zqButton::KeyPress, b,
                         [this](qint16 &a) { events << QStringLiteral("KeyPress %1").arg(a); });
        QObject::connect(b, &zqButton::KeyUp, b,
                         [this](qint16 &k, qint16 &s) { events << QStringLiteral("KeyUp %1 %2").arg(k).arg(s); });
        // The arguments are button, shift, x and y; arg prints a whole float without decimals, so
        // 10.0 becomes "10".
        QObject::connect(b, &zqButton::MouseDown, b, [this](qint16 &btn, qint16 &s, float &x, float &y) {
            events << QStringLiteral("MouseDown %1 %2 %3 %4").arg(btn).arg(s).arg(x).arg(y);
        });
        QObject::connect(b, &zqButton::MouseUp, b, [this](qint16 &btn, qint16 &s, float &x, float &y) {
            events << QStringLiteral("MouseUp %1 %2 %3 %4").arg(btn).arg(s).arg(x).arg(y);
        });
        QObject::connect(b, &zqButton::MouseOn, b, [this] { events << QStringLiteral("MouseOn"); });
    }
    // filter matches substrings case-sensitively, so counting "Click" also counts any "DblClick"
    // entries.
    int count(const QString &name) const { return int(events.filter(name).size()); }
};

struct Window
{
    // The window is declared first so it exists before the children that take it as parent, and it
    // deletes them when it goes.
    QWidget window;
    QLineEdit *edit = new QLineEdit(&window);
    zqButton *ok = new zqButton(&window);
    zqButton *cancel = new zqButton(&window);

    Window()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        // Keyboard focus, Enter/Escape routing and Alt shortcuts only reach an active window,
        // hence the wait.
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

TEST(zqButtonEvents, AMouseClickRaisesDownUpThenClickWithButtonShiftAndPosition)
{
    Window w;
    EventLog log(w.ok);
    // Shift with the left button gives button 1 and shift 1, and the press position is passed
    // through as 10, 5.
    QTest::mouseClick(face(w.ok), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 5));
    EXPECT_EQ(log.events, QStringList({QStringLiteral("MouseDown 1 1 10 5"), QStringLiteral("MouseUp 1 1 10 5"),
                                       QStringLiteral("Click")}));

    log.events.clear();
    QTest::mouseClick(face(w.ok), Qt::RightButton, Qt::ControlModifier, QPoint(3, 4));
    // Control with the right button gives 2 and 2, and a right click raises no Click.
    EXPECT_EQ(log.events, QStringList({QStringLiteral("MouseDown 2 2 3 4"), QStringLiteral("MouseUp 2 2 3 4")}));

    // Pressed on the button, released off it: no click.
    log.events.clear();
    QTest::mousePress(face(w.ok), Qt::LeftButton, {}, QPoint(5, 5));
    // A move with the left button still held drags the pointer off the button before the release.
    QMouseEvent move(QEvent::MouseMove, QPointF(500, 500), face(w.ok)->mapToGlobal(QPointF(500, 500)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(face(w.ok), &move);
    QTest::mouseRelease(face(w.ok), Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(log.count(QStringLiteral("Click")), 0);
}

TEST(zqButtonEvents, ADoubleClickIsOneClickAndOneDblClick)
{
    Window w;
    EventLog log(w.ok);
    QTest::mouseDClick(face(w.ok), Qt::LeftButton, {}, QPoint(5, 5));
    if (!log.events.last().startsWith(QStringLiteral("MouseUp"))) // QTest leaves out the last release
        QTest::mouseRelease(face(w.ok), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(log.count(QStringLiteral("DblClick")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Click")), 1);
    // The final release carries shift 0 because no modifier was held.
    EXPECT_EQ(log.events.last(), QStringLiteral("MouseUp 1 0 5 5"));
}

TEST(zqButtonEvents, SpaceAndEnterOnTheFocusedButtonClickIt)
{
    Window w;
    w.ok->setFocus();
    EXPECT_TRUE(waitFor([&] { return face(w.ok)->hasFocus(); }));
    EventLog log(w.ok);
    QTest::keyPress(face(w.ok), Qt::Key_Space);
    EXPECT_EQ(log.count(QStringLiteral("Click")), 0); // a click comes on release
    QTest::keyRelease(face(w.ok), Qt::Key_Space);
    // Space reports key code 32 with shift 0; KeyPress carries the same code as its one argument.
    EXPECT_EQ(log.events, QStringList({QStringLiteral("KeyDown 32 0"), QStringLiteral("KeyPress 32"),
                                       QStringLiteral("KeyUp 32 0"), QStringLiteral("Click")}));
    log.events.clear();
    QTest::keyClick(face(w.ok), Qt::Key_Return);
    EXPECT_EQ(log.count(QStringLiteral("Click")), 1);
    EXPECT_EQ(log.events.first(), QStringLiteral("KeyDown 13 0"));
    log.events.clear();
    // With Shift, A reports code 65 and shift 1, and a letter never clicks.
    QTest::keyClick(face(w.ok), Qt::Key_A, Qt::ShiftModifier);
    EXPECT_TRUE(log.events.contains(QStringLiteral("KeyDown 65 1"))) << log.events.join(u',').toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Click")), 0);

    // A handler that zeroes KeyCode cancels the key.
    QObject::connect(w.ok, &zqButton::KeyDown, w.ok, [](qint16 &code, qint16 &) { code = 0; });
    // The zeroing handler is connected after the logger, and Qt calls slots in connection order,
    // so the log still holds the original KeyDown code.
    log.events.clear();
    QTest::keyClick(face(w.ok), Qt::Key_Space);
    QTest::keyClick(face(w.ok), Qt::Key_Return);
    EXPECT_EQ(log.count(QStringLiteral("Click")), 0);
}

TEST(zqButtonEvents, EnterAndEscapeAnywhereInTheWindowClickTheDefaultAndCancelButtons)
{
    Window w;
    zqButton *other = new zqButton(&w.window);
    // Children added after the window is shown stay hidden until shown.
    other->show();
    w.ok->setDefault(true);
    other->setDefault(true); // only one default per window
    // Making one button the default clears the flag on the window's previous default.
    EXPECT_FALSE(w.ok->Default());
    w.ok->setDefault(true);
    EXPECT_FALSE(other->Default());
    w.cancel->setCancel(true);
    EventLog okLog(w.ok);
    EventLog cancelLog(w.cancel);

    w.edit->setFocus();
    EXPECT_TRUE(waitFor([&] { return w.edit->hasFocus(); }));
    // The keys go to the line edit, not to a button, so the window itself must route them.
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_EQ(okLog.count(QStringLiteral("Click")), 1);
    QTest::keyClick(w.edit, Qt::Key_Escape);
    EXPECT_EQ(cancelLog.count(QStringLiteral("Click")), 1);
    EXPECT_EQ(okLog.count(QStringLiteral("Click")), 1);

    // A disabled default button is not clicked.
    w.ok->setEnabled(false);
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_EQ(okLog.count(QStringLiteral("Click")), 1);
}

TEST(zqButtonEvents, TheMnemonicOfTheCaptionClicksTheButton)
{
    Window w;
    w.ok->setCaption(QStringLiteral("&Update"));
    EventLog log(w.ok);
    // The & in the caption marks U as the mnemonic, so Alt+U sent to the window clicks the button.
    QTest::keyClick(&w.window, Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(log.count(QStringLiteral("Click")), 1);
}

TEST(zqButtonEvents, ToggleFlipsTheStateOnEveryClickAndDoClick)
{
    Window w;
    w.ok->setToggle(true);
    QSignalSpy changes(w.ok, &zqButton::propertyChanged);
    EventLog log(w.ok);
    // The first click flips the state to false and DoClick flips it back to true; each flip emits
    // propertyChanged naming "state".
    QTest::mouseClick(face(w.ok), Qt::LeftButton);
    EXPECT_FALSE(w.ok->state());
    w.ok->DoClick();
    EXPECT_TRUE(w.ok->state());
    EXPECT_EQ(log.count(QStringLiteral("Click")), 2);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toString(), QStringLiteral("state"));

    // Without Toggle the state stays up.
    w.cancel->DoClick();
    EXPECT_TRUE(w.cancel->state());
}

TEST(zqButtonEvents, ADisabledButtonIgnoresTheUser)
{
    Window w;
    EventLog log(w.ok);
    w.ok->setEnabled(false);
    QTest::mouseClick(face(w.ok), Qt::LeftButton);
    QTest::keyClick(face(w.ok), Qt::Key_Space);
    EXPECT_TRUE(log.events.isEmpty());
}

TEST(zqButtonEvents, MouseOnComesOnceWhenTheMouseArrivesAndCheckStatusNoticesItLeft)
{
    Window w;
    // The real cursor is put outside the window, so CheckStatus finds the mouse absent.
    QCursor::setPos(w.window.mapToGlobal(QPoint(-50, -50)));
    EventLog log(w.ok);
    const auto arrive = [&] {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), face(w.ok)->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(face(w.ok), &enter);
    };
    arrive();
    // A second enter without leaving first raises no second MouseOn.
    arrive();
    EXPECT_EQ(log.count(QStringLiteral("MouseOn")), 1);
    w.ok->CheckStatus(); // the mouse is not there: the button is no longer lit
    arrive();
    EXPECT_EQ(log.count(QStringLiteral("MouseOn")), 2);
}

TEST(zqButtonEvents, AboutBoxOpensWithoutBlocking)
{
    Window w;
    w.ok->AboutBox();
    // Reaching this line at all shows AboutBox returned at once; the box is found as a child of
    // the window by its object name.
    QMessageBox *box = w.window.findChild<QMessageBox *>(QStringLiteral("zqButtonAboutBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(waitFor([&] { return box->isVisible(); }));
    EXPECT_TRUE(box->text().contains(QStringLiteral("zqButton")));
    box->close();
}

TEST(zqButtonEvents, TheInnerButtonAlwaysFillsTheControl)
{
    QWidget window;
    zqButton b(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    b.setGeometry(10, 10, 120, 40);
    // The inner button sits at 0, 0 in the control's own coordinates whatever its offset in the
    // parent, and follows every resize.
    EXPECT_EQ(face(&b)->geometry(), QRect(0, 0, 120, 40));
    b.resize(60, 22);
    EXPECT_EQ(face(&b)->geometry(), QRect(0, 0, 60, 22));
}
