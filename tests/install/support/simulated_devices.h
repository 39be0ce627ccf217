#pragma once

#include "devicelink/device_simulator.h"

#include <string>
#include <vector>

namespace installtest {

// The demo's simulated devices behind COM1 (sim:periblock) and COM2
// (sim:vestrano) of the port table, for a test on virtual time. Every opening
// of a port meets a fresh device with the scenario of its family; what each
// device received is kept when its port closes.
class SimulatedDevices {
public:
    SimulatedDevices();
    ~SimulatedDevices();
    SimulatedDevices(const SimulatedDevices&) = delete;
    SimulatedDevices& operator=(const SimulatedDevices&) = delete;

    static constexpr int kPeriblockPort = 1;
    static constexpr int kVestranoPort = 2;

    devicelink::DeviceScenario Periblock;
    devicelink::DeviceScenario Vestrano;
    // The next port opened breaks down (raises) when the PC sends this many
    // bytes in total; 0: never.
    size_t BreakAfterBytes = 0;

    // What the devices received, one record per closed port, in order.
    std::vector<devicelink::DeviceRecord> Records;
    // What the PC sent against the protocol, over all records.
    std::vector<std::string> Violations() const;
};

} // namespace installtest
