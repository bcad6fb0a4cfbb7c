#include "base/programend.h"

#include "base/eventbudget.h"
#include "base/eventwait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>

namespace {

// Asked for from an event of the main loop, the ending runs the clean-ups once, last registered
// first, and ends the loop with the code: the program unwinds through main.
TEST(EndProgram, FromTheMainLoopEndsItThroughExit)
{
    QStringList ran;
    AtProgramEnd([&ran] { ran << QStringLiteral("first"); });
    AtProgramEnd([&ran] { ran << QStringLiteral("second"); });
    bool returned = false;
    QTimer::singleShot(0, [&] {
        EndProgram(3);
        returned = true;
        // A second ending before the loop has ended runs nothing again.
        EndProgram(3);
    });
    EXPECT_EQ(RunMainLoop(), 3);
    EXPECT_TRUE(returned);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
}

// Anywhere else the process ends at once with the code: nothing below the caller goes on.
TEST(EndProgramDeathTest, BelowTheMainLoopLeavesAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Start-up: a wait (or a modal window) before the main loop runs.
    EXPECT_EXIT(
        {
            WaitForFinish(
                [](QObject *context, const WaitFinish &) { QTimer::singleShot(0, context, [] { EndProgram(4); }); },
                5000, QEventLoop::AllEvents);
            std::exit(0);
        },
        ::testing::ExitedWithCode(4), "");
    // Work running window events from inside the main loop.
    EXPECT_EXIT(
        {
            QTimer::singleShot(0, [] {
                QTimer::singleShot(0, [] { EndProgram(5); });
                RunPendingEvents();
                std::exit(0);
            });
            RunMainLoop();
            std::exit(0);
        },
        ::testing::ExitedWithCode(5), "");
}

} // namespace
