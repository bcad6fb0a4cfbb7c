#include "base/eventbudget.h"
#include "base/eventwait.h"
#include "base/waitwithoutinput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

namespace {

// How a wait ends: the table's cases each end one way, and the wait says whether it was finished.
TEST(WaitForFinish, EndsOnFinishLimitOrOwnerGone)
{
    struct Case
    {
        const char *name;
        int finishAfterMs;    // negative: never
        int limitMs;          // negative: none
        int ownerGoneAfterMs; // negative: no owner
        bool finished;
    };
    const Case cases[] = {
        {"finished at once", 0, 5000, -1, true},
        {"finished by a later event", 30, 5000, -1, true},
        {"time up first", -1, 30, -1, false},
        {"owner destroyed first", -1, -1, 30, false},
        {"owner destroyed after the finish", 20, -1, 2000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *owner = c.ownerGoneAfterMs >= 0 ? new QObject : nullptr;
        if (owner)
            QTimer::singleShot(c.ownerGoneAfterMs, owner, [owner] { delete owner; });
        QElapsedTimer took;
        took.start();
        const bool finished = WaitForFinish(
            [&c](QObject *context, const WaitFinish &finish) {
                if (c.finishAfterMs == 0)
                    finish();
                else if (c.finishAfterMs > 0)
                    QTimer::singleShot(c.finishAfterMs, context, [finish] { finish(); });
            },
            c.limitMs, QEventLoop::AllEvents, owner);
        EXPECT_EQ(finished, c.finished);
        EXPECT_LT(took.elapsed(), 1500);
        if (owner && c.finished) {
            // The owner outlived the wait: it goes now, and its timer with it.
            delete owner;
        }
    }
}

TEST(WaitForFinish, AnAnswerAfterTheWaitReachesNothingOfTheCaller)
{
    WaitFinish late;
    const bool finished =
        WaitForFinish([&late](QObject *, const WaitFinish &finish) { late = finish; }, 10, QEventLoop::AllEvents);
    EXPECT_FALSE(finished);
    // The wait is over and its loop gone: the late answer does nothing (and does not crash).
    late();
    const bool again = WaitForFinish([](QObject *, const WaitFinish &) {}, 10, QEventLoop::AllEvents);
    EXPECT_FALSE(again);
}

TEST(WaitForFinish, ConnectionsMadeWithTheContextEndWithTheWait)
{
    QTimer ticker;
    int ticks = 0;
    WaitForFinish(
        [&ticker, &ticks](QObject *context, const WaitFinish &finish) {
            QObject::connect(&ticker, &QTimer::timeout, context, [&ticks, finish] {
                if (++ticks == 2)
                    finish();
            });
            ticker.start(5);
        },
        5000, QEventLoop::AllEvents);
    EXPECT_EQ(ticks, 2);
    // The timer goes on ticking; what was connected for the wait no longer hears it.
    WaitWithoutInput(40);
    EXPECT_EQ(ticks, 2);
}

TEST(WaitWithoutInput, EndsOnTheSignalOrWhenTheSenderGoes)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(20);
    EXPECT_TRUE(WaitWithoutInput(&timer, &QTimer::timeout, 5000));

    auto *gone = new QTimer;
    QTimer::singleShot(20, gone, [gone] { delete gone; });
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(WaitWithoutInput(gone, &QTimer::timeout));
    EXPECT_LT(took.elapsed(), 1500);
}

TEST(WaitForFinish, TheProgramEndingEndsEveryWait)
{
    // A wait open when the main loop is told to end returns at once, and so does one started after.
    bool innerFinished = true;
    bool laterFinished = true;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(20, [] { QCoreApplication::exit(7); });
        innerFinished = WaitForFinish([](QObject *, const WaitFinish &) {}, 5000, QEventLoop::AllEvents);
        laterFinished = WaitForFinish([](QObject *, const WaitFinish &) {}, 5000, QEventLoop::AllEvents);
    });
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_LT(took.elapsed(), 1500);
    EXPECT_FALSE(innerFinished);
    EXPECT_FALSE(laterFinished);
}

TEST(RunPendingEvents, RunsWhatIsPostedAndSaysWhenItRuns)
{
    bool ran = false;
    bool sawItself = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        sawItself = PendingEventsRunning();
    });
    RunPendingEvents();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(sawItself);
    EXPECT_FALSE(PendingEventsRunning());
}

} // namespace
