#include "devicelink/vek_port.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/realtime_pump.h"
#include "tests/support/line_script.h"

#include <gtest/gtest.h>

#include <thread>

using namespace devicelink;
using namespace testsupport;

namespace {

// Plays the device on a thread of its own, as the demo does: waits on the
// cable's activity, never on the program's pump.
class ThreadedDevice {
public:
    ThreadedDevice(VirtualNullModem& modem, std::unique_ptr<NullModemEnd> end,
                   framework::MessagePump& clock)
        : modem_(modem), end_(std::move(end)), clock_(clock) {}

    // Receives one block of the given length, answers its checksum, returns the acknowledgement.
    Bytes ReceiveBlock(size_t length) {
        const Bytes frame = Read(2 + length);
        Write(Checksum(Bytes(frame.begin() + 2, frame.end())));
        return Read(2);
    }
    void Write(const Bytes& bytes) { end_->Queue(bytes.data(), bytes.size()); }
    Bytes Read(size_t count) {
        const uint64_t deadline = clock_.NowMs() + 5000;
        uint64_t seen = modem_.Activity();
        while (end_->InCount() < count && modem_.WaitForActivity(seen, deadline))
            seen = modem_.Activity();
        Bytes bytes(std::min(count, end_->InCount()));
        end_->Take(bytes.data(), bytes.size());
        return bytes;
    }
    NullModemEnd& End() { return *end_; }

private:
    VirtualNullModem& modem_;
    std::unique_ptr<NullModemEnd> end_;
    framework::MessagePump& clock_;
};

} // namespace

TEST(RealTime, BlockExchangeWithADeviceOnItsOwnThread) {
    framework::RealTimePump pump;
    framework::ScopedPump scope(pump);
    VirtualNullModem modem(pump, true);
    TKelvorComPort port(modem.TakeEnd(VirtualNullModem::Near));
    ThreadedDevice device(modem, modem.TakeEnd(VirtualNullModem::Far), pump);
    port.SetBaud(115200);
    port.SetOpen(true);
    device.End().SetBaud(115200);
    device.End().SetOpen(true);
    device.End().SetRTS(true);
    port.LineHandshake = false;

    Bytes acknowledgement;
    std::thread deviceThread([&] { acknowledgement = device.ReceiveBlock(1000); });
    Bytes data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    const uint64_t start = pump.NowMs();
    EXPECT_EQ(port.SendBlock(data.data(), 1000), kBlockOk);
    deviceThread.join();
    EXPECT_EQ(acknowledgement, Text("OK"));
    // 1002 bytes and the 4-byte checksum at 11520 bytes a second.
    EXPECT_GE(pump.NowMs() - start, 87u);
    EXPECT_LT(pump.NowMs() - start, 3000u);
}
