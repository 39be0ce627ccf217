#pragma once

#include "devicelink/device_simulator.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/message_pump.h"
#include "framework/virtual_pump.h"

#include <memory>

namespace testsupport {

// A simulated device at the far end of a virtual null-modem on the installed
// virtual pump, for ports that open it: every connection meets a fresh cable
// and device; the device's record stays readable after it is disconnected.
class SimulatedLine {
public:
    // The PC's end of a new line to a device with the scenario, its end set to the rate.
    std::unique_ptr<devicelink::SerialLibrary> Connect(const devicelink::DeviceScenario& scenario,
                                                       int32_t baud) {
        Disconnect();
        device_.reset();
        deviceEnd_.reset();
        pump_ = &dynamic_cast<framework::VirtualPump&>(framework::Pump());
        cable_ = std::make_unique<devicelink::VirtualNullModem>(*pump_, false);
        deviceEnd_ = cable_->TakeEnd(devicelink::VirtualNullModem::Far);
        deviceEnd_->SetBaud(baud);
        device_ = std::make_unique<devicelink::DeviceSimulator>(*deviceEnd_, scenario);
        pump_->AddPeer(*device_);
        return cable_->TakeEnd(devicelink::VirtualNullModem::Near);
    }
    // The device stops taking part; called when the PC's port closes.
    void Disconnect() {
        if (device_ && pump_)
            pump_->RemovePeer(*device_);
        pump_ = nullptr;
    }

    devicelink::NullModemEnd& DeviceEnd() { return *deviceEnd_; }
    devicelink::VirtualNullModem& Cable() { return *cable_; }
    const devicelink::DeviceRecord& Record() const { return device_->Record(); }

private:
    framework::VirtualPump* pump_ = nullptr;
    std::unique_ptr<devicelink::VirtualNullModem> cable_;
    std::unique_ptr<devicelink::NullModemEnd> deviceEnd_;
    std::unique_ptr<devicelink::DeviceSimulator> device_;
};

} // namespace testsupport
