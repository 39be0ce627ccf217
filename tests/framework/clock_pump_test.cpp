/*
 * Covers the time base, the two event pumps, modal loops and module start order. The time base
 * converts seconds to ticks and ticks back to elapsed seconds. VirtualPump keeps a simulated clock
 * that jumps straight to the next posted event or peer due time, so these waits finish without
 * real delay. RealTimePump waits on the wall clock and is woken by posts from other threads. A
 * quit posted into a pump ends any wait or modal loop at once and stays pending for the caller to
 * see.
 */
#include "framework/clock.h"
#include "framework/module_registry.h"
#include "framework/realtime_pump.h"
#include "framework/virtual_pump.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace framework;

TEST(TimeBase, PeriodsAndElapsedSeconds) {
    struct Case {
        int64_t seconds, ticks;
    };
    // Each case maps seconds to a tick count: 10 seconds give 182 ticks and 60 give 1092, so the
    // count is not ten or sixty times the one-second value 18.
    for (auto c : {Case{10, 182}, Case{1, 18}, Case{0, 0}, Case{2, 36}, Case{60, 1092}})
        EXPECT_EQ(PeriodTicks(c.seconds), c.ticks) << c.seconds;

    struct Elapsed {
        int64_t ticks, seconds;
    };
    // Ticks 0..27 (the first 28) count as at most one second.
    for (auto c : {Elapsed{0, 0}, Elapsed{9, 0}, Elapsed{10, 1}, Elapsed{27, 1}, Elapsed{28, 2},
                   Elapsed{182, 10}})
        EXPECT_EQ(ElapsedSeconds(c.ticks), c.seconds) << c.ticks;
    // A tick boundary lies between 54 and 55 ms: 54 ms is still in tick 0, and 55 ms starts tick
    // 1.
    EXPECT_EQ(TickOf(54), 0u);
    EXPECT_EQ(TickOf(55), 1u);
}

TEST(PauseTicks, EndsAtTheBoundaryAfterMoreThanNTicks) {
    struct Case {
        uint64_t startMs;
        uint32_t n;
        uint64_t endMs;
    };
    // Started at a boundary, PauseTicks(1) returns at the second boundary after it.
    for (auto c : {Case{0, 1, 110}, Case{54, 1, 110}, Case{55, 0, 110}, Case{110, 18, 1155},
                   Case{30, 5, 330}}) {
        // Each case ends at the start of tick TickOf(start) + n + 1. Start 110 (tick 2) with n 18
        // ends at tick 21, reached at 1155 ms. Start 30 (tick 0) with n 5 ends at tick 6, at 330
        // ms.
        VirtualPump pump(c.startMs);
        pump.PauseTicks(c.n);
        EXPECT_EQ(pump.NowMs(), c.endMs) << c.startMs << " " << c.n;
    }
}

TEST(PauseTicks, RunsPostedEventsWhileItWaits) {
    VirtualPump pump;
    int ran = 0;
    pump.Post([&] { ++ran; });
    // This event is due at 200 ms, before the pause ends at 330 ms, so the pause runs it along
    // with the plain post.
    pump.PostAt(200, [&] { ran += 10; });
    pump.PauseTicks(5);
    EXPECT_EQ(ran, 11);
    EXPECT_EQ(pump.NowMs(), 330u);
}

TEST(PauseTicks, QuitEndsItAtOnceAndStaysQueued) {
    VirtualPump pump(1000);
    // The quit is posted from inside an event, so it ends the pause at 1100 ms instead of after
    // 100 ticks.
    pump.PostAt(1100, [&] { pump.PostQuit(); });
    pump.PauseTicks(100);
    EXPECT_EQ(pump.NowMs(), 1100u);
    EXPECT_TRUE(pump.QuitPending());
    // With the quit still pending, a second pause returns without moving the clock.
    pump.PauseTicks(100);
    EXPECT_EQ(pump.NowMs(), 1100u);
}

namespace {
// A peer that sets a flag at a fixed moment, as a device answering would.
struct AnswerAt : SimulatedPeer {
    uint64_t due;
    bool answered = false;
    explicit AnswerAt(uint64_t d) : due(d) {}
    // Returns true only on the one step at or after the due time; later steps report nothing new.
    bool Step(uint64_t now) override {
        if (answered || now < due)
            return false;
        answered = true;
        return true;
    }
    // Tells the virtual pump when to move its clock next; once the peer has answered, it has no
    // further due time.
    std::optional<uint64_t> NextDueMs() const override {
        return answered ? std::nullopt : std::optional(due);
    }
};
} // namespace

TEST(VirtualPump, WaitWithoutDispatchStillRunsPeersButNoEvents) {
    VirtualPump pump;
    AnswerAt device(700);
    pump.AddPeer(device);
    bool eventRan = false;
    pump.Post([&] { eventRan = true; });
    // With dispatch off, the pump still steps the peer and jumps to its due time of 700 ms, but
    // the posted event stays queued until ProcessMessages.
    EXPECT_TRUE(pump.WaitUntil([&] { return device.answered; }, 10'000, false));
    EXPECT_EQ(pump.NowMs(), 700u);
    EXPECT_FALSE(eventRan);
    pump.ProcessMessages();
    EXPECT_TRUE(eventRan);
}

TEST(VirtualPump, WaitRunsOutAtTheDeadline) {
    VirtualPump pump;
    // Nothing is queued and the condition never holds, so the clock jumps to the deadline and the
    // wait reports false.
    EXPECT_FALSE(pump.WaitUntil([] { return false; }, 10'010, true));
    EXPECT_EQ(pump.NowMs(), 10'010u);
}

TEST(RealTimePump, WakesOnPostFromAnotherThread) {
    RealTimePump pump;
    bool done = false;
    // The post comes from another thread, so it must wake the wait instead of the wait sleeping
    // until the 5000 ms deadline; finishing under 4000 ms shows that it did.
    std::thread other([&] { pump.Post([&] { done = true; }); });
    const uint64_t start = pump.NowMs();
    EXPECT_TRUE(pump.WaitUntil([&] { return done; }, start + 5000, true));
    other.join();
    EXPECT_LT(pump.NowMs() - start, 4000u);
}

TEST(RealTimePump, WaitWithoutDispatchLeavesEventsQueued) {
    RealTimePump pump;
    bool ran = false;
    pump.Post([&] { ran = true; });
    // The wait runs out after 20 ms of real time, and the queued event must still be waiting
    // afterwards.
    EXPECT_FALSE(pump.WaitUntil([] { return false; }, pump.NowMs() + 20, false));
    EXPECT_FALSE(ran);
    pump.ProcessMessages();
    EXPECT_TRUE(ran);
}

TEST(ModuleRegistry, StartsInSlotOrderOnceAndStopsInReverse) {
    std::string trace;
    {
        ModuleRegistry registry;
        registry.Register(
            ModuleSlot::NumberHelpers, [&] { trace += "N+"; }, [&] { trace += "N-"; });
        registry.Register(
            ModuleSlot::Log, [&] { trace += "L+"; }, [&] { trace += "L-"; });
        // This second registration for an already taken slot is ignored, so X never appears in the
        // trace.
        registry.Register(
            ModuleSlot::Log, [&] { trace += "X"; }, [&] { trace += "X"; });
        // Log starts before NumberHelpers although it was registered later: start order follows
        // the slot, not the order of registration. The second StartAll starts nothing again.
        registry.StartAll();
        registry.StartAll();
    }
    // The stops come from the registry's destructor at the end of the scope, in reverse start
    // order.
    EXPECT_EQ(trace, "L+N+N-L-");
}

TEST(RunModal, EndsWhenDoneAtTheMomentItBecameDone) {
    VirtualPump pump(1000);
    bool closed = false;
    pump.PostAt(4000, [&] { closed = true; });
    // The clock jumps from 1000 ms to the event at 4000 ms, and the loop ends right after that
    // event made the condition true.
    EXPECT_TRUE(pump.RunModal([&] { return closed; }));
    EXPECT_EQ(pump.NowMs(), 4000u);
}

TEST(RunModal, OnVirtualTimeReturnsAtOnceWhenNothingCouldEndIt) {
    VirtualPump pump(1000);
    // Nothing is left that could make the condition true, so on virtual time the loop gives up at
    // once with false and the clock stays where it was.
    EXPECT_FALSE(pump.RunModal([] { return false; }));
    EXPECT_EQ(pump.NowMs(), 1000u);
}

TEST(RunModal, APendingQuitEndsItAndStaysQueued) {
    VirtualPump pump(1000);
    pump.PostAt(2000, [&] { pump.PostQuit(); });
    // The quit ends the loop with false at 2000 ms, the moment it was posted, and is left pending
    // for an outer loop.
    EXPECT_FALSE(pump.RunModal([] { return false; }));
    EXPECT_EQ(pump.NowMs(), 2000u);
    EXPECT_TRUE(pump.QuitPending());
}
