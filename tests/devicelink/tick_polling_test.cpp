#include "devicelink/vek_port.h"
#include "framework/clock.h"
#include "tests/support/port_bench.h"

#include <gtest/gtest.h>

using namespace devicelink;
using namespace testsupport;
using framework::MsOfTick;

namespace {

// Switches the waits for one test only: the mode is process-wide.
struct TickPolling {
    explicit TickPolling(bool on) { SetTickPollingWaits(on); }
    ~TickPolling() { SetTickPollingWaits(false); }
};

const Bytes kData = Text("0123456789");

// The device sends a block, then takes the checksum and acknowledges it.
void ScriptSentBlock(PortBench& bench) {
    bench.DeviceLineUp();
    bench.script.Answer(0, Frame(kData));
    bench.script.Answer(4, Text("OK"));
}

} // namespace

TEST(TickPollingWaits, EventWaitsEndWhenTheBytesAreThere) {
    PortBench bench(true, 19200);
    ScriptSentBlock(bench);
    Bytes data;
    EXPECT_EQ(bench.Receive(data, 10), kBlockOk);
    EXPECT_EQ(data, kData);
    // 12 bytes in, 4 out, 2 in: some 10 ms of line time.
    EXPECT_LT(bench.pump.NowMs(), MsOfTick(1));
}

TEST(TickPollingWaits, PollingWaitsEndOnTickBoundaries) {
    TickPolling polling(true);
    PortBench bench(true, 19200);
    ScriptSentBlock(bench);
    Bytes data;
    EXPECT_EQ(bench.Receive(data, 10), kBlockOk);
    EXPECT_EQ(data, kData);
    EXPECT_GE(bench.pump.NowMs(), MsOfTick(2));
    EXPECT_EQ(bench.pump.NowMs() % framework::kMsPerTick, 0u);
}

// The same periods: a poll sees the moment a period ends only at its next
// pause, at most two ticks late.
TEST(TickPollingWaits, PeriodsStayTheSame) {
    uint64_t timedOutAt[2] = {};
    for (bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "tick" : "event");
        TickPolling polling(tick);
        // 50 baud: a byte every 200 ms; the 18-tick period runs out before ten data bytes.
        PortBench bench(true, 50);
        bench.DeviceLineUp();
        bench.port.timeOut = 1;
        bench.script.Answer(0, Frame(kData));
        Bytes data;
        EXPECT_EQ(bench.Receive(data, 10), kReceiveTimeout);
        timedOutAt[tick] = bench.pump.NowMs();
    }
    EXPECT_EQ(timedOutAt[0], MsOfTick(26));
    EXPECT_GE(timedOutAt[1], timedOutAt[0]);
    EXPECT_LE(timedOutAt[1], timedOutAt[0] + MsOfTick(2));
}

TEST(TickPollingWaits, OutputThatKeepsMovingNeverTimesOut) {
    TickPolling polling(true);
    // 300 baud: 30 bytes a second, far longer than the 1-second period for 5000 bytes.
    PortBench bench(true, 300);
    bench.DeviceLineUp();
    bench.port.timeOut = 1;
    const Bytes data(5000, 3);
    bench.script.Answer(5002, Checksum(data));
    EXPECT_EQ(bench.Send(data), kBlockOk);
    EXPECT_GT(bench.pump.NowMs(), 160'000u);
}
