#pragma once

#include "devicelink/vek_port.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/virtual_pump.h"
#include "tests/support/line_script.h"

#include <algorithm>
#include <memory>

namespace testsupport {

// The program's port on the near end of a cable, a scripted device on the far end.
template <class Port> struct PortBenchOf {
    explicit PortBenchOf(bool pacing = false, int32_t baud = 19200)
        : scope(pump), modem(pump, pacing), port(modem.TakeEnd(devicelink::VirtualNullModem::Near)),
          device(modem.TakeEnd(devicelink::VirtualNullModem::Far)), script(pump, *device) {
        port.SetBaud(baud);
        device->SetBaud(baud);
        port.SetOpen(true);
        device->SetOpen(true);
        script.MirrorRts = true;
    }

    // The device holds its line up, as it does for the newer protocol.
    void DeviceLineUp() {
        script.MirrorRts = false;
        device->SetRTS(true);
        port.LineHandshake = false;
    }

    int Send(const Bytes& data) {
        return port.SendBlock(data.data(), static_cast<uint16_t>(data.size()));
    }
    int Receive(Bytes& data, uint16_t capacity) {
        data.assign(capacity, 0);
        uint16_t length = capacity;
        const int result = port.ReceiveBlock(data.data(), length);
        announced = length;
        data.resize(std::min(length, capacity));
        return result;
    }
    size_t Waiting() { return port.Library().InCount(); }
    // Lets the device take what is still on the way after the program returned.
    Bytes DeviceGot() {
        pump.ProcessMessages();
        return script.Received;
    }

    framework::VirtualPump pump;
    framework::ScopedPump scope;
    devicelink::VirtualNullModem modem;
    Port port;
    std::unique_ptr<devicelink::NullModemEnd> device;
    LineScript script;
    uint16_t announced = 0;
};

using PortBench = PortBenchOf<devicelink::TKelvorComPort>;

} // namespace testsupport
