/*
 * Sets up the demo's two simulated devices for as long as a DemoDevices object lives. The
 * constructor points port table entries 1 and 2 at "sim:periblock" and "sim:vestrano" and installs
 * a factory that builds a SimulatedDevicePort for the names "periblock" and "vestrano"; the
 * destructor removes the factory. Enumerator lists the ports through DemoPortList, which appends
 * both simulated entries to whatever the system lists. SampleFolders finds the generated sample
 * tree.
 */
#include "demo.h"

#include "devicelink/port_table.h"
#include "devicelink/simulated_port.h"

namespace kelvorinstall {
namespace fs = std::filesystem;
namespace {

constexpr int kPeriblockPort = 1;
constexpr int kVestranoPort = 2;

// The system's list of serial devices and the simulated ones.
class DemoPortList : public devicelink::SerialPortList {
public:
    explicit DemoPortList(std::unique_ptr<devicelink::SerialPortList> system)
        : system_(std::move(system)) {}

    // True whatever the system list says, since the two simulated entries can always be listed.
    bool Available() const override { return true; }
    std::optional<std::vector<devicelink::SystemSerialPort>> List() override {
        std::vector<devicelink::SystemSerialPort> ports;
        if (system_ && system_->Available()) {
            auto listed = system_->List();
            // A failed system listing fails the whole list rather than showing only the simulated
            // devices; an absent or unavailable system list yields just the two.
            if (!listed)
                return std::nullopt;
            ports = std::move(*listed);
        }
        for (const auto& [device, description] :
             {std::pair{"sim:periblock", "PERIBLOCK (simuliert)"},
              std::pair{"sim:vestrano", "VESTRANO (simuliert)"}}) {
            devicelink::SystemSerialPort simulated;
            simulated.Device = device;
            simulated.Description = description;
            ports.push_back(simulated);
        }
        return ports;
    }

private:
    std::unique_ptr<devicelink::SerialPortList> system_;
};

} // namespace

DemoDevices::DemoDevices() {
    auto& table = devicelink::PortTable::Global();
    table.SetEntry(kPeriblockPort, "sim:periblock");
    table.SetEntry(kVestranoPort, "sim:vestrano");
    devicelink::SetSimulatedPortFactory(
        [](std::string_view name) -> std::unique_ptr<devicelink::SerialLibrary> {
            devicelink::DeviceScenario scenario;
            if (name == "periblock") {
                scenario.Family = devicelink::DeviceFamily::Periblock;
                return std::make_unique<devicelink::SimulatedDevicePort>(scenario, 19200);
            }
            if (name == "vestrano") {
                scenario.Family = devicelink::DeviceFamily::Vestrano;
                return std::make_unique<devicelink::SimulatedDevicePort>(scenario, 57600);
            }
            // Any other name gets no device.
            return nullptr;
        });
}

DemoDevices::~DemoDevices() {
    devicelink::SetSimulatedPortFactory(nullptr);
}

std::unique_ptr<devicelink::tComPortEnumerator> DemoDevices::Enumerator() {
    devicelink::EnumeratorSources sources = devicelink::EnumeratorSources::System();
    // Only the list source is wrapped; the other system sources stay as they are.
    sources.List = std::make_unique<DemoPortList>(std::move(sources.List));
    return std::make_unique<devicelink::tComPortEnumerator>(std::move(sources));
}

std::string SampleFolders(const fs::path& programFolder) {
    for (const fs::path& folder : {programFolder.parent_path() / "samples" / "Gerätesoftware",
                                   fs::path(KELVOR_SAMPLES_DIR)}) {
        std::error_code error;
        // The error_code overload makes a missing or unreadable folder count as absent instead of
        // throwing; for a program in build/bin the first try is build/samples/Gerätesoftware.
        if (fs::is_directory(folder, error))
            return folder.lexically_normal().string() + "/";
    }
    return {};
}

} // namespace kelvorinstall
