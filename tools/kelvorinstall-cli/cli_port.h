#pragma once

#include "devicelink/device_simulator.h"
#include "devicelink/serial_library.h"
#include "devicelink/virtual_null_modem.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The port as given on the command line: a COM number, or a target (device
// path, rfc2217://host:port, sim:periblock, sim:vestrano) that gets a COM
// number of its own for the run.
struct PortName {
    int comNumber = 0; // 1..255 when given as a number
    std::string target;
};

std::optional<PortName> ParsePortName(const std::string& text, std::string& error);

// COM1, or the first port of the system's list when COM1 is not in it.
int DefaultPortNumber();

// The behaviour of a built-in simulated device: the family from the port
// name, knobs from a comma-separated list (KELVOR_SIM_SCENARIO), e.g.
// "refuse", "busy=25", "skip-file=1", "bad-checksum-at=3", "no-confirmation=0",
// "silent-after=4", "dsr-off", "version=0x302", "ident=256", "success-word=1",
// "turnaround-ms=5".
std::optional<devicelink::DeviceScenario> ParseScenario(std::string_view family,
                                                        std::string_view knobs, std::string& error);

// The built-in simulated devices behind sim: ports: each connection gets a
// fresh device at the far end of a virtual null-modem, paced at the baud rate
// unless pacing is off (KELVOR_SIM_PACING=0). On real time the device runs on
// a thread of its own, on virtual time as a peer of the pump.
class SimulatedDevices {
public:
    SimulatedDevices(int32_t baud, bool pacing, std::string knobs);
    ~SimulatedDevices();
    SimulatedDevices(const SimulatedDevices&) = delete;
    SimulatedDevices& operator=(const SimulatedDevices&) = delete;

    // The program's end of the line to the device "periblock" or "vestrano";
    // raises devicelink::EAPDException for another name or bad knobs.
    std::unique_ptr<devicelink::SerialLibrary> Connect(std::string_view name);

private:
    void Disconnect();

    int32_t baud_;
    bool pacing_;
    std::string knobs_;
    std::unique_ptr<devicelink::VirtualNullModem> modem_;
    std::unique_ptr<devicelink::NullModemEnd> deviceEnd_;
    std::unique_ptr<devicelink::DeviceSimulatorThread> device_;
    std::unique_ptr<devicelink::DeviceSimulator> peer_;
    framework::VirtualPump* virtualPump_ = nullptr;
};

} // namespace cli
