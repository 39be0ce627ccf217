/*
 * Tests gui::QtPump, the framework's message pump over Qt's event loop. Qt events and PumpTimer
 * callbacks run only in dispatching waits, pauses and modal loops. Post and Wake from other
 * threads end a wait early, and a posted quit ends a pause and makes RunModal return false until
 * TakeQuit clears it.
 */
#include "framework/pump_timer.h"
#include "gui/framework/qt_pump.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace framework;

namespace {

class QtPumpTest : public ::testing::Test {
protected:
    gui::QtPump pump;
    // Installs the pump as the current one for each test's lifetime, so PumpTimer and the
    // framework calls use it.
    ScopedPump scoped{pump};

    // Waits for condition with dispatching on, for up to ms milliseconds, and returns whether it
    // came true.
    bool WaitDispatching(const std::function<bool()>& condition, uint64_t ms = 5000) {
        return pump.WaitUntil(condition, pump.NowMs() + ms, true);
    }
};

} // namespace

TEST_F(QtPumpTest, DispatchingWaitsProcessQtEventsAndOthersDoNot) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // A wait without dispatching runs out its 20 ms and leaves the Qt timer pending. PauseTicks(0)
    // then dispatches it.
    EXPECT_FALSE(pump.WaitUntil([] { return false; }, pump.NowMs() + 20, false));
    EXPECT_FALSE(ran);
    pump.PauseTicks(0);
    EXPECT_TRUE(ran);
}

TEST_F(QtPumpTest, CoreEventsPostedFromAnotherThreadArrive) {
    bool ran = false;
    std::thread other([&] { pump.Post([&] { ran = true; }); });
    const uint64_t start = pump.NowMs();
    EXPECT_TRUE(WaitDispatching([&] { return ran; }));
    // Arriving well under the 5 s limit shows that the post woke the wait rather than a timeout.
    EXPECT_LT(pump.NowMs() - start, 4000u);
    other.join();
}

TEST_F(QtPumpTest, WakeFromAnotherThreadEndsAWaitWithAndWithoutDispatch) {
    // Both modes are checked: Wake must end a wait whether or not it dispatches events.
    for (const bool dispatch : {true, false}) {
        std::atomic<bool> flag{false};
        std::thread other([&] {
            flag = true;
            pump.Wake();
        });
        const uint64_t start = pump.NowMs();
        EXPECT_TRUE(pump.WaitUntil([&] { return flag.load(); }, start + 5000, dispatch));
        EXPECT_LT(pump.NowMs() - start, 4000u);
        other.join();
    }
}

TEST_F(QtPumpTest, AQuitEndsAPauseAndAModalLoop) {
    std::thread other([&] { pump.PostQuit(); });
    const uint64_t start = pump.NowMs();
    pump.PauseTicks(100); // 5.5 s unless the quit ends it
    other.join();
    EXPECT_LT(pump.NowMs() - start, 4000u);
    // The quit is still pending after the pause, so RunModal returns false at once. TakeQuit
    // clears it so the pump is left without a quit.
    EXPECT_FALSE(pump.RunModal([] { return false; }));
    pump.TakeQuit();
}

TEST_F(QtPumpTest, TimersFireOnQtsLoopOnlyWhileDispatching) {
    int periodic = 0, once = 0;
    PumpTimer repeat(5, true, [&] { ++periodic; });
    PumpTimer single(5, false, [&] { ++once; });
    repeat.Start();
    single.Start();
    // A second Start on a running timer leaves its schedule as it was.
    repeat.Start(); // running: not restarted
    // 30 ms pass without dispatching, and neither timer fires.
    pump.WaitUntil([] { return false; }, pump.NowMs() + 30, false);
    EXPECT_EQ(periodic + once, 0);

    EXPECT_TRUE(WaitDispatching([&] { return periodic >= 3; }));
    EXPECT_EQ(once, 1);
    // The one-shot timer fires once and then stops on its own.
    EXPECT_FALSE(single.Running());
    repeat.Stop();
    const int stopped = periodic;
    pump.WaitUntil([] { return false; }, pump.NowMs() + 20, true);
    // After Stop, a further 20 ms of dispatching adds no call.
    EXPECT_EQ(periodic, stopped);
}

TEST_F(QtPumpTest, AOneShotTimerEndsAModalLoop) {
    bool closed = false;
    PumpTimer close(10, false, [&] { closed = true; });
    close.Start();
    // RunModal returns true once its condition, set by the one-shot timer, comes true.
    EXPECT_TRUE(pump.RunModal([&] { return closed; }));
}
