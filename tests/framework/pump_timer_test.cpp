/*
 * Checks PumpTimer against a VirtualPump whose clock starts at 1000 ms, and against a
 * RealTimePump. A timer fires only while the pump dispatches: AdvanceTo, PauseTicks,
 * ProcessMessages, RunModal and a WaitUntil whose last argument is true run due handlers, while a
 * WaitUntil with false lets time pass and runs none. The fixture records the virtual moment of
 * each fire, so each expected vector lists fire times counted from Start. Start, Stop and the
 * timer's destructor decide whether a pending fire still happens, and a periodic timer counts each
 * interval from its last fire.
 */
#include "framework/pump_timer.h"
#include "framework/realtime_pump.h"
#include "framework/virtual_pump.h"

#include <gtest/gtest.h>

#include <vector>

using namespace framework;

namespace {

class TimerTest : public ::testing::Test {
protected:
    // The clock begins at 1000 ms, so a timer started at once with interval 500 is first due at
    // 1500.
    VirtualPump pump{1000};
    // Declared after pump, so it is built after the pump and destroyed before it.
    ScopedPump scoped{pump};
    std::vector<uint64_t> fired; // virtual moments at which the handler ran

    std::function<void()> Record() {
        return [this] { fired.push_back(pump.NowMs()); };
    }
    // The predicate never holds, so the call returns only at the deadline; false keeps every
    // handler from running meanwhile.
    void WaitWithoutDispatch(uint64_t ms) {
        pump.WaitUntil([] { return false; }, pump.NowMs() + ms, false);
    }
};

} // namespace

TEST_F(TimerTest, PeriodicTimerFiresEveryIntervalFromItsStart) {
    PumpTimer timer(500, true, Record());
    timer.Start();
    pump.AdvanceTo(2600);
    EXPECT_EQ(fired, (std::vector<uint64_t>{1500, 2000, 2500}));
    EXPECT_TRUE(timer.Running());
}

TEST_F(TimerTest, OneShotTimerFiresOnceAndIsNoLongerRunningInItsHandler) {
    bool runningInHandler = true;
    PumpTimer* self = nullptr;
    // The handler reaches the timer through self, which can only be set once timer exists, hence
    // the assignment after construction.
    PumpTimer timer(300, false, [&] {
        fired.push_back(pump.NowMs());
        // Running already reports false while the one-shot handler runs.
        runningInHandler = self->Running();
    });
    self = &timer;
    timer.Start();
    pump.AdvanceTo(5000);
    EXPECT_EQ(fired, (std::vector<uint64_t>{1300}));
    EXPECT_FALSE(runningInHandler);
    EXPECT_FALSE(timer.Running());

    timer.Start(); // counts from the new start
    pump.AdvanceTo(6000);
    EXPECT_EQ(fired, (std::vector<uint64_t>{1300, 5300}));
}

TEST_F(TimerTest, StartingARunningTimerDoesNotRestartIt) {
    PumpTimer timer(500, true, Record());
    timer.Start();
    pump.AdvanceTo(1300);
    // Start on a running timer keeps the old schedule, so the fire stays at 1500 rather than 1800.
    timer.Start();
    pump.AdvanceTo(1600);
    EXPECT_EQ(fired, (std::vector<uint64_t>{1500}));
}

TEST_F(TimerTest, StoppedTimerDoesNotFireAndStartsAfreshWhenStartedAgain) {
    PumpTimer timer(500, true, Record());
    timer.Start();
    pump.AdvanceTo(1400);
    timer.Stop();
    EXPECT_FALSE(timer.Running());
    pump.AdvanceTo(3000);
    EXPECT_TRUE(fired.empty());
    // Counting restarts at 3000, giving 3500 and 4000 instead of the slots of the first start.
    timer.Start();
    pump.AdvanceTo(4100);
    EXPECT_EQ(fired, (std::vector<uint64_t>{3500, 4000}));
}

TEST_F(TimerTest, DestroyedTimerNeverFires) {
    {
        PumpTimer timer(100, true, Record());
        timer.Start();
    }
    pump.AdvanceTo(2000);
    EXPECT_TRUE(fired.empty());
}

TEST_F(TimerTest, FiresInsideDispatchingPausesOnly) {
    PumpTimer timer(100, true, Record());
    timer.Start();
    // PauseTicks(5) from 1000 (tick 18) ends at tick 24, 1320 ms.
    pump.PauseTicks(5);
    EXPECT_EQ(pump.NowMs(), 1320u);
    EXPECT_EQ(fired, (std::vector<uint64_t>{1100, 1200, 1300}));

    // A wait without dispatch lets time pass but runs no timer; the intervals
    // missed meanwhile are not made up for.
    WaitWithoutDispatch(1000);
    EXPECT_EQ(fired.size(), 3u);
    pump.ProcessMessages();
    // The overdue timer fires once at 2320, not once per missed interval, and its next slot, 2420,
    // is measured from that late fire.
    EXPECT_EQ(fired, (std::vector<uint64_t>{1100, 1200, 1300, 2320}));
    pump.AdvanceTo(2500);
    EXPECT_EQ(fired.back(), 2420u);
}

TEST_F(TimerTest, TimersDueTogetherFireEarliestFirstThenInStartOrder) {
    std::vector<char> order;
    PumpTimer slow(300, false, [&] { order.push_back('s'); });
    PumpTimer first(200, false, [&] { order.push_back('a'); });
    PumpTimer second(200, false, [&] { order.push_back('b'); });
    PumpTimer early(100, false, [&] { order.push_back('e'); });
    slow.Start();
    first.Start();
    second.Start();
    early.Start();
    // At 1500 all four timers are overdue at once.
    WaitWithoutDispatch(500); // all due at once now
    pump.ProcessMessages();
    // 'e' was due at 1100, 'a' and 'b' both at 1200 and fire in start order, 's' at 1300, although
    // slow was started first.
    EXPECT_EQ(order, (std::vector<char>{'e', 'a', 'b', 's'}));
}

TEST_F(TimerTest, HandlerMayStopItsOwnTimer) {
    PumpTimer* self = nullptr;
    PumpTimer timer(100, true, [&] {
        fired.push_back(pump.NowMs());
        // A Stop from inside the handler takes effect at once: nothing fires after 1200.
        if (fired.size() == 2)
            self->Stop();
    });
    self = &timer;
    timer.Start();
    pump.AdvanceTo(2000);
    EXPECT_EQ(fired, (std::vector<uint64_t>{1100, 1200}));
}

TEST_F(TimerTest, APeriodicTimerFiresAgainInsideAWaitOfItsOwnHandler) {
    // What a busy flag in a handler that waits has to guard against.
    int depth = 0, deepest = 0;
    PumpTimer timer(100, true, [&] {
        fired.push_back(pump.NowMs());
        ++depth;
        deepest = std::max(deepest, depth);
        if (fired.size() == 1)
            pump.PauseTicks(5);
        --depth;
    });
    timer.Start();
    // The first fire at 1100 pauses while dispatching, and the timer fires at 1200, 1300 and 1400
    // inside that pause, one level deeper.
    pump.AdvanceTo(1100);
    EXPECT_EQ(deepest, 2);
    EXPECT_EQ(fired, (std::vector<uint64_t>{1100, 1200, 1300, 1400}));
}

TEST(RealTimePumpTimer, FiresWhileDispatchingOnly) {
    RealTimePump pump;
    ScopedPump scoped(pump);
    int count = 0;
    PumpTimer timer(5, true, [&] { ++count; });
    timer.Start();
    const uint64_t start = pump.NowMs();
    // Returns false at the deadline; without dispatch the 5 ms timer has not fired in 30 ms.
    EXPECT_FALSE(pump.WaitUntil([] { return false; }, start + 30, false));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(pump.WaitUntil([&] { return count >= 3; }, start + 5000, true));
    // A loose bound: the dispatching wait ends as soon as three fires have happened, long before
    // its 5000 ms deadline.
    EXPECT_LT(pump.NowMs() - start, 4000u);
    timer.Stop();
    const int stopped = count;
    pump.WaitUntil([] { return false; }, pump.NowMs() + 20, true);
    EXPECT_EQ(count, stopped);
}

TEST(RealTimePumpTimer, OneShotEndsAWaitWithoutDeadline) {
    RealTimePump pump;
    ScopedPump scoped(pump);
    bool done = false;
    PumpTimer timer(10, false, [&] { done = true; });
    timer.Start();
    // RunModal has no deadline; it returns true once the one-shot handler has set done.
    EXPECT_TRUE(pump.RunModal([&] { return done; }));
}
