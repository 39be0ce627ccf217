#pragma once

#include "devicelink/device_simulator.h"
#include "devicelink/forwarding_port.h"
#include "devicelink/virtual_null_modem.h"

#include <memory>
#include <string_view>

namespace devicelink {

// A port with a simulated device on the other end of a virtual null-modem,
// for the demo's sim:periblock and sim:vestrano. The device runs as a peer of
// a virtual pump, else on a thread of its own.
class SimulatedDevicePort : public ForwardingPort {
public:
    // The device's line runs at baud until a handshake switches it.
    explicit SimulatedDevicePort(DeviceScenario scenario, int32_t baud = 19200);
    ~SimulatedDevicePort() override;

    // The device's record (while it does not run: after closing).
    const DeviceRecord* Record() const;

protected:
    std::unique_ptr<SerialLibrary> MakeInner() override;
    void InnerClosed() override;

private:
    DeviceScenario scenario_;
    int32_t baud_;
    std::unique_ptr<VirtualNullModem> cable_;
    std::unique_ptr<NullModemEnd> deviceEnd_;
    std::unique_ptr<DeviceSimulator> device_;
    std::unique_ptr<DeviceSimulatorThread> running_;
    framework::VirtualPump* virtualPump_ = nullptr;
};

// Makes sim:periblock and sim:vestrano in the port table open simulated devices.
void InstallSimulatedDevices();

} // namespace devicelink
