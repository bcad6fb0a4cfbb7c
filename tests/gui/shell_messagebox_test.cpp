/*
 * Checks the message box wrapper end to end. Each test that needs a visible box first arms a
 * polling timer that waits for the modal box, inspects it and clicks a button, and only then calls
 * MessageBox::show. The show call blocks in the box's own event loop, which is where that timer
 * fires. The table test compares the icon, the buttons, the default button and the returned
 * integer for several style flag sets. Another test checks the displayed text of a stored message,
 * and the last one presets an answer so that no box is needed.
 */
#include "shell_support.h"

#include "shell/messagebox.h"
#include "base/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `inspect` on the message box once it is up, then presses `button`.
void whenBoxShows(std::function<void(QMessageBox *)> inspect, QMessageBox::StandardButton button)
{
    // The timer has no parent and is freed only through deleteLater after it finds a box, so each
    // call must be followed by something that shows one.
    auto *poll = new QTimer;
    poll->setInterval(10);
    // Polling is needed because show() does not return until the box is answered, so the work has
    // to happen inside the box's event loop. The lambda copies inspect and button, so it outlives
    // this function.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, inspect, button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A box can be the active modal widget before it is mapped, so waiting for isVisible stops
        // the inspection and the click from racing the show.
        if (!box || !box->isVisible())
            return;
        // Stopped before inspect runs, so the box is handled only once.
        poll->stop();
        poll->deleteLater();
        inspect(box);
        box->button(button)->click();
    });
    poll->start();
}

TEST(MessageBox, StylesMapToButtonsIconsAndAnswers)
{
    // Each row gives the style flags passed in, the icon and exact set of buttons expected, the
    // button to press, and the integer show() must return. Rows 3 and 4 share flags 4 + 32 and
    // differ only in the pressed button: No gives 7 and Yes gives 6.
    const struct
    {
        int style;
        QMessageBox::Icon icon;
        QList<QMessageBox::StandardButton> buttons;
        QMessageBox::StandardButton press;
        int answer;
    } cases[] = {
        {0, QMessageBox::NoIcon, {QMessageBox::Ok}, QMessageBox::Ok, 1},
        {64, QMessageBox::Information, {QMessageBox::Ok}, QMessageBox::Ok, 1},
        {4 + 32, QMessageBox::Question, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::No, 7},
        {4 + 32, QMessageBox::Question, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::Yes, 6},
        {48, QMessageBox::Warning, {QMessageBox::Ok}, QMessageBox::Ok, 1},
        {16, QMessageBox::Critical, {QMessageBox::Ok}, QMessageBox::Ok, 1},
    };
    for (const auto &c : cases) {
        // Tags failures with the flag value; the two Yes/No rows share one, and their order tells
        // them apart.
        SCOPED_TRACE(c.style);
        // Set only inside the box, so a show() that returns without displaying anything fails the
        // test.
        bool inspected = false;
        whenBoxShows(
            [&](QMessageBox *box) {
                inspected = true;
                EXPECT_EQ(box->windowTitle(), QStringLiteral("Kivra"));
                EXPECT_EQ(box->icon(), c.icon);
                // Button order in a QMessageBox depends on the platform's layout, so the
                // comparison is by count plus membership.
                QList<QMessageBox::StandardButton> shown;
                for (QAbstractButton *b : box->buttons())
                    shown << box->standardButton(b);
                EXPECT_EQ(shown.size(), c.buttons.size());
                for (auto b : c.buttons)
                    EXPECT_TRUE(shown.contains(b));
                EXPECT_EQ(box->defaultButton(), box->button(c.buttons.first())); // first is default
            },
            c.press);
        // whenBoxShows has to be armed before this call, because show() blocks until the box is
        // answered.
        EXPECT_EQ(int(MessageBox::show(nullptr, QStringLiteral("Are you sure?"), MessageStyle::fromFlags(c.style),
                                       QStringLiteral("Kivra"))),
                  c.answer);
        EXPECT_TRUE(inspected);
    }
}

TEST(MessageBox, CarriageReturnAloneBreaksTheLine)
{
    QString shownText;
    whenBoxShows(
        [&](QMessageBox *box) {
            shownText = box->text();
            // Taken while the box is still up; after show() returns it is gone.
            shelltest::screenshot(box, QStringLiteral("messagebox-535"));
        },
        QMessageBox::Yes);
    // Flags 4 + 32 bring up Yes and No as in the table above, and pressing Yes gives 6.
    EXPECT_EQ(
        int(MessageBox::show(nullptr, MessageText(535), MessageStyle::fromFlags(4 + 32), QStringLiteral("Kivra"))), 6);
    // The expected text has a single line feed between its two parts.
    EXPECT_EQ(shownText,
              QStringLiteral("Database cannot be repaired\nif you have a backup database please select now"));
}

TEST(MessageBox, TheNextAnswerCanBeGiven)
{
    // With the answer preset, show() returns 7 without a visible box, so no whenBoxShows timer is
    // armed here.
    MessageBox::setNextAnswer(MsgAnswer(7));
    EXPECT_EQ(
        int(MessageBox::show(nullptr, QStringLiteral("text"), MessageStyle::fromFlags(4), QStringLiteral("title"))), 7);
    // lastShown still records the text and flags of a call that was answered in advance.
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("text"));
    EXPECT_EQ(MessageBox::lastShown().style.flags(), 4);
}

} // namespace
