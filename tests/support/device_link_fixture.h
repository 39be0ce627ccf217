#pragma once

#include "devicelink/device_simulator.h"
#include "devicelink/vek_handshake.h"
#include "devicelink/vek_tavlix_comport.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/virtual_pump.h"

#include <memory>

namespace testsupport {

// The program's port and a simulated device on the two ends of a virtual
// null-modem, on virtual time.
struct DeviceLink {
    explicit DeviceLink(devicelink::DeviceScenario scenario = {}, int32_t baud = 19200,
                        bool pacing = false)
        : modem(pump, pacing), deviceEnd(modem.TakeEnd(devicelink::VirtualNullModem::Far)),
          port(modem.TakeEnd(devicelink::VirtualNullModem::Near)) {
        deviceEnd->SetBaud(baud);
        port.SetBaud(baud);
        device = std::make_unique<devicelink::DeviceSimulator>(*deviceEnd, std::move(scenario));
        pump.AddPeer(*device);
        port.SetOpen(true);
    }
    ~DeviceLink() { pump.RemovePeer(*device); }

    // Puts another device on the line.
    void UseScenario(devicelink::DeviceScenario scenario) {
        pump.RemovePeer(*device);
        device = std::make_unique<devicelink::DeviceSimulator>(*deviceEnd, std::move(scenario));
        pump.AddPeer(*device);
    }

    // The line as the old protocol uses it: RTS/CTS around every block.
    void ConnectOld() {
        port.LineHandshake = true;
        port.SetActive(true);
    }

    // The line as the new protocol uses it: raised once, the handshake
    // offering the version, at 115200 baud from 0x302 on, as the connection
    // dialog does it. Returns the first failure or 0.
    int ConnectNew(uint16_t version = 0x301) {
        port.LineHandshake = false;
        port.SetActive(true);
        if (!port.RequestLine())
            return devicelink::kNotReady;
        uint16_t ident = 256;
        const int code = devicelink::HandshakeExchange(port, ident, version);
        if (code != 0 || version < 0x302)
            return code;
        port.SetBaud(115200);
        pump.PauseTicks(1);
        return devicelink::AwaitConfirmation(port);
    }

    const devicelink::DeviceRecord& Record() const { return device->Record(); }

    framework::VirtualPump pump{1000000};
    framework::ScopedPump installed{pump};
    devicelink::VirtualNullModem modem;
    std::unique_ptr<devicelink::NullModemEnd> deviceEnd;
    devicelink::tTavlixComport port;
    std::unique_ptr<devicelink::DeviceSimulator> device;
};

} // namespace testsupport
