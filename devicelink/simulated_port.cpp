#include "devicelink/simulated_port.h"

#include "devicelink/port_table.h"

namespace devicelink {

SimulatedDevicePort::SimulatedDevicePort(DeviceScenario scenario) : scenario_(scenario) {}

SimulatedDevicePort::~SimulatedDevicePort() {
    CloseBeforeDestruction();
}

std::unique_ptr<SerialLibrary> SimulatedDevicePort::MakeInner() {
    framework::MessagePump& pump = framework::Pump();
    device_.reset(); // the last opening's device and cable, in this order
    deviceEnd_.reset();
    cable_.reset();
    virtualPump_ = dynamic_cast<framework::VirtualPump*>(&pump);
    cable_ = std::make_unique<VirtualNullModem>(pump, true);
    deviceEnd_ = cable_->TakeEnd(VirtualNullModem::Far);
    // A fresh record and session for every opening, as a device switched on anew.
    device_ = std::make_unique<DeviceSimulator>(*deviceEnd_, scenario_);
    if (virtualPump_)
        virtualPump_->AddPeer(*device_);
    else
        running_ = std::make_unique<DeviceSimulatorThread>(*device_, pump);
    return cable_->TakeEnd(VirtualNullModem::Near);
}

void SimulatedDevicePort::InnerClosed() {
    running_.reset();
    if (virtualPump_ && device_)
        virtualPump_->RemovePeer(*device_);
    virtualPump_ = nullptr;
    // The device and its record stay until the next opening.
}

void InstallSimulatedDevices() {
    SetSimulatedPortFactory([](std::string_view name) -> std::unique_ptr<SerialLibrary> {
        DeviceScenario scenario;
        if (name == "periblock")
            scenario.Family = DeviceFamily::Periblock;
        else if (name != "vestrano")
            return nullptr;
        return std::make_unique<SimulatedDevicePort>(scenario);
    });
}

} // namespace devicelink
