/*
 * Drives MessageDisplay::funcMessageDisplay with the fixture's recording message boxes and error
 * reporter. Catalogue numbers show their text in a box and return its answer, number 1000 calls a
 * DoneNotice instead, and an unknown number is logged and returns None.
 */
#include "store_fixture.h"

#include "base/messages.h"
#include "base/roles/donenotice.h"

#include <gtest/gtest.h>

namespace {

// Counts showDone calls so the test can see the notice fired once.
struct CountingDone final : DoneNotice
{
    int shown = 0;
    void showDone() override { ++shown; }
};

TEST(Messages, CatalogueTextsGoToTheMessageBox)
{
    StoreFixture f;
    // The fake box answers 6, which funcMessageDisplay passes back as MsgAnswer(6).
    f.boxes.answer = 6;
    EXPECT_EQ(MessageDisplay(&f.boxes, nullptr, f.reporter)
                  .funcMessageDisplay(9, MessageStyle::fromFlags(4 + 32), f.state.AppTitle),
              MsgAnswer(6));
    EXPECT_EQ(
        MessageDisplay(&f.boxes, nullptr, f.reporter).funcMessageDisplay(163, MessageStyle::fromFlags(48), QString()),
        MsgAnswer(6));
    ASSERT_EQ(f.boxes.shown.size(), 2);
    EXPECT_EQ(f.boxes.shown[0].text, QStringLiteral("Are you sure?"));
    // Style flags 4 and 32 reach the box as their sum, 36.
    EXPECT_EQ(f.boxes.shown[0].style, 36);
    EXPECT_EQ(f.boxes.shown[1].text, QStringLiteral("Database is in use."));
    // An empty title still shows the fixed title.
    EXPECT_EQ(f.boxes.shown[1].title, QStringLiteral("Kivra")); // empty title
    // Catalogue texts use a lone \r as their line break.
    EXPECT_EQ(MessageText(535),
              QStringLiteral("Database cannot be repaired\rif you have a backup database please select now"));
    for (int n : {169, 207, 210, 534, 602})
        EXPECT_FALSE(MessageText(n).isEmpty()) << n;
}

TEST(Messages, ThousandIsTheDoneWindow)
{
    StoreFixture f;
    CountingDone done;
    EXPECT_EQ(MessageDisplay(&f.boxes, &done, f.reporter).funcMessageDisplay(1000, MessageStyle(), QString()),
              MsgAnswer::None);
    EXPECT_EQ(done.shown, 1);
    EXPECT_TRUE(f.boxes.shown.isEmpty());
}

TEST(Messages, ANumberOutsideTheCatalogueIsReported)
{
    StoreFixture f;
    EXPECT_EQ(MessageDisplay(&f.boxes, nullptr, f.reporter).funcMessageDisplay(4711, MessageStyle(), QString()),
              MsgAnswer::None);
    ASSERT_EQ(f.errors.reports.size(), 1);
    // The report names module modMessages and procedure funcMessageDisplay, and no box is shown.
    EXPECT_TRUE(
        f.errors.reports[0].contains(QStringLiteral("Module: modMessages\r\nProcedure: funcMessageDisplay\r\n")));
    EXPECT_TRUE(f.boxes.shown.isEmpty());
}

} // namespace
