/*
 * A simulated port that, on each opening, builds a new virtual null modem with a fresh
 * DeviceSimulator on its far end and hands out the near end as the inner port. Under a VirtualPump
 * the device runs as a peer of the pump; otherwise it runs on its own thread through
 * DeviceSimulatorThread. InstallSimulatedDevices registers a factory that maps names to scenarios.
 */
#include "devicelink/simulated_port.h"

#include "devicelink/port_table.h"

namespace devicelink {

SimulatedDevicePort::SimulatedDevicePort(DeviceScenario scenario, int32_t baud)
    : scenario_(scenario), baud_(baud) {}

SimulatedDevicePort::~SimulatedDevicePort() {
    CloseBeforeDestruction();
}

const DeviceRecord* SimulatedDevicePort::Record() const {
    // Prefers the threaded simulator; after closing, the last device still answers until the next
    // opening replaces it.
    if (running_)
        return &running_->Record();
    return device_ ? &device_->Record() : nullptr;
}

std::unique_ptr<SerialLibrary> SimulatedDevicePort::MakeInner() {
    framework::MessagePump& pump = framework::Pump();
    // The last opening's device and cable go, in this order.
    running_.reset();
    device_.reset();
    // deviceEnd_ and cable_ go only after the simulators that use them.
    deviceEnd_.reset();
    cable_.reset();
    // Null when the pump is not a VirtualPump, which selects the threaded device below.
    virtualPump_ = dynamic_cast<framework::VirtualPump*>(&pump);
    cable_ = std::make_unique<VirtualNullModem>(pump, true);
    deviceEnd_ = cable_->TakeEnd(VirtualNullModem::Far);
    deviceEnd_->SetBaud(baud_);
    // A fresh device for every opening, as one switched on anew.
    if (virtualPump_) {
        device_ = std::make_unique<DeviceSimulator>(*deviceEnd_, scenario_);
        virtualPump_->AddPeer(*device_);
    } else {
        running_ = std::make_unique<DeviceSimulatorThread>(*deviceEnd_, scenario_);
    }
    return cable_->TakeEnd(VirtualNullModem::Near);
}

void SimulatedDevicePort::InnerClosed() {
    // Stops the simulator thread or detaches the peer; the objects themselves are released by the
    // next MakeInner.
    if (running_)
        running_->Stop();
    if (virtualPump_ && device_)
        virtualPump_->RemovePeer(*device_);
    virtualPump_ = nullptr;
    // The device and its record stay until the next opening.
}

void InstallSimulatedDevices() {
    SetSimulatedPortFactory([](std::string_view name) -> std::unique_ptr<SerialLibrary> {
        DeviceScenario scenario;
        // One name selects the Periblock family, the other keeps the default scenario, and any
        // other name yields nullptr.
        if (name == "periblock")
            scenario.Family = DeviceFamily::Periblock;
        else if (name != "vestrano")
            return nullptr;
        return std::make_unique<SimulatedDevicePort>(scenario);
    });
}

} // namespace devicelink
