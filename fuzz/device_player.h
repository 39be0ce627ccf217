#pragma once

#include "fuzz/device_exchange.h"
#include "fuzz/device_script.h"
#include "tests/support/line_script.h"

namespace fuzzing {

// Plays a device script on the far end of the bench's null-modem: each step
// runs once the program has sent the bytes its trigger asks for, after its
// delay. Opens the device's end.
class DevicePlayer {
public:
    DevicePlayer(ExchangeBench& bench, const DeviceScript& script);

    // Every byte the program sent that reached the device.
    const Bytes& Received() const { return line_.Received; }

private:
    void Schedule(const DeviceStep& step, size_t afterBytes);

    ExchangeBench& bench_;
    testsupport::LineScript line_;
};

} // namespace fuzzing
