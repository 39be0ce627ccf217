/*
 * Checks that a paced null-modem line moves a 2000-byte block in bursts. CountingPump counts every
 * Wake before passing it on to the real pump. The test then bounds both the elapsed time and the
 * number of wakes.
 */
#include "devicelink/virtual_null_modem.h"
#include "framework/realtime_pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace devicelink;

namespace {

struct CountingPump : framework::RealTimePump {
    void Wake() override {
        ++wakes;
        RealTimePump::Wake();
    }
    std::atomic<int> wakes{0};
};

} // namespace

TEST(RealTime, PacedBytesCrossInBurstsAndTheLastOnTime) {
    CountingPump pump;
    framework::ScopedPump scope(pump);
    VirtualNullModem modem(pump, true);
    auto near = modem.TakeEnd(VirtualNullModem::Near);
    auto far = modem.TakeEnd(VirtualNullModem::Far);
    for (auto* end : {near.get(), far.get()}) {
        end->SetBaud(115200);
        end->SetOpen(true);
    }
    const std::vector<uint8_t> data(2000, 0x55);
    const uint64_t start = pump.NowMs();
    // The count is reset after both ends are set up, so only wakes caused by the transfer count.
    pump.wakes = 0;
    near->Queue(data.data(), data.size());
    ASSERT_TRUE(pump.WaitUntil([&] { return far->InCount() == data.size(); }, start + 5000, false));
    // 2000 bytes at 11520 a second take 174 ms; byte by byte that would be
    // a wake of both ends every millisecond.
    EXPECT_GE(pump.NowMs() - start, 173u);
    // The limit is under 78 wakes: 2000/64 is 31 in integer division, plus 8, times two ends.
    EXPECT_LT(pump.wakes, 2 * (2000 / 64 + 8));
}
