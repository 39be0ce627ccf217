/*
 * Backs the two device port table entries with simulated devices: the factory answers the names
 * "periblock" and "vestrano" with a RecordingPort over a SimulatedDevicePort built from the
 * Periblock or Vestrano scenario member. Each port adds its device's record to Records when it
 * closes, and Violations gathers the violations of all records. BreakAfterBytes applies only to
 * the next port opened, which throws once that many bytes have been queued.
 */
#include "tests/install/support/simulated_devices.h"

#include "devicelink/forwarding_port.h"
#include "devicelink/port_table.h"
#include "devicelink/simulated_port.h"

namespace installtest {
namespace {

// A simulated device's port that hands over the device's record when it
// closes, and that can break down like an unplugged adapter.
class RecordingPort : public devicelink::ForwardingPort {
public:
    RecordingPort(devicelink::DeviceScenario scenario, size_t breakAfterBytes,
                  std::vector<devicelink::DeviceRecord>& records)
        : scenario_(std::move(scenario)), breakAfter_(breakAfterBytes), records_(records) {}
    // Closing here, while the RecordingPort is still whole, lets the overridden ClosePort run and
    // save the record; a call from the base-class destructor would not reach the override.
    ~RecordingPort() override { CloseBeforeDestruction(); }

protected:
    std::unique_ptr<devicelink::SerialLibrary> MakeInner() override {
        // Resetting with each new inner port makes the break count start over whenever the port is
        // opened.
        sent_ = 0;
        // The rates the window proposes for each family's protocol.
        const int32_t baud =
            scenario_.Family == devicelink::DeviceFamily::Periblock ? 19200 : 57600;
        return std::make_unique<devicelink::SimulatedDevicePort>(scenario_, baud);
    }
    void ClosePort() override {
        // The cast holds because MakeInner only makes a SimulatedDevicePort.
        const auto* device = static_cast<devicelink::SimulatedDevicePort*>(Inner());
        if (device->Record())
            records_.push_back(*device->Record());
        ForwardingPort::ClosePort();
    }
    void QueueBytes(const uint8_t* data, size_t n) override {
        sent_ += n;
        // 0 disables the break. The count includes the current chunk: with 100 allowed and 90
        // sent, a 20-byte chunk throws and is not forwarded.
        if (breakAfter_ != 0 && sent_ >= breakAfter_)
            throw devicelink::EAPDException("Die Verbindung zum Adapter ist abgerissen.");
        ForwardingPort::QueueBytes(data, n);
    }

private:
    devicelink::DeviceScenario scenario_;
    size_t breakAfter_;
    size_t sent_ = 0;
    std::vector<devicelink::DeviceRecord>& records_;
};

} // namespace

SimulatedDevices::SimulatedDevices() {
    Periblock.Family = devicelink::DeviceFamily::Periblock;
    Vestrano.Family = devicelink::DeviceFamily::Vestrano;
    auto& table = devicelink::PortTable::Global();
    table.SetEntry(kPeriblockPort, "sim:periblock");
    table.SetEntry(kVestranoPort, "sim:vestrano");
    devicelink::SetSimulatedPortFactory(
        [this](std::string_view name) -> std::unique_ptr<devicelink::SerialLibrary> {
            // Read and reset, so only the next port opened breaks.
            const size_t breakAfter = BreakAfterBytes;
            BreakAfterBytes = 0;
            if (name == "periblock")
                return std::make_unique<RecordingPort>(Periblock, breakAfter, Records);
            if (name == "vestrano")
                return std::make_unique<RecordingPort>(Vestrano, breakAfter, Records);
            return nullptr;
        });
}

SimulatedDevices::~SimulatedDevices() {
    devicelink::SetSimulatedPortFactory(nullptr);
    // Clear empties the whole global table, not just the two entries set in the constructor.
    devicelink::PortTable::Global().Clear();
}

std::vector<std::string> SimulatedDevices::Violations() const {
    std::vector<std::string> all;
    for (const devicelink::DeviceRecord& record : Records)
        all.insert(all.end(), record.Violations.begin(), record.Violations.end());
    return all;
}

} // namespace installtest
