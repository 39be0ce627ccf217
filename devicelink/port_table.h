#pragma once

#include "devicelink/serial_library.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework {
class CustomIniFile;
}

namespace devicelink {

// COM numbers 1..255 and what each stands for on this system: a device
// path, rfc2217://host:port, or sim:periblock / sim:vestrano.
class PortTable {
public:
    static constexpr int kMaxNumber = 255;

    // The one table of the program.
    static PortTable& Global();

    // COM1-32 /dev/ttyS0-31, COM33-64 /dev/ttyUSB0-31, COM65-96 /dev/ttyACM0-31.
    static std::string DefaultTarget(int number);
    static bool ValidTarget(std::string_view target);
    static bool IsDevicePath(std::string_view target) { return target.starts_with('/'); }

    // The entry for the number, else its default; empty when there is none.
    std::string Target(int number) const;
    // Adds or replaces an entry (a program may add one at run time).
    void SetEntry(int number, std::string target);
    void Clear();
    // The numbers with an entry of their own, ascending: they are always listed.
    std::vector<int> EntryNumbers() const;
    // The number a device path belongs to (entries before defaults), if any.
    std::optional<int> NumberOf(std::string_view target) const;
    // A free number for a target given by the user (its own if it has one).
    int NumberFor(const std::string& target);

    // Takes the COM<n>=... entries of section "Schnittstellen"; a malformed
    // entry is skipped with a log line.
    void ReadSettings(const framework::CustomIniFile& ini);

private:
    mutable std::mutex mutex_;
    std::map<int, std::string> entries_;
};

// Makes the library port for a target: termios for a device path, the RFC
// 2217 client for an address, the registered factory for sim:... targets.
// Raises EAPDException for a target nothing can serve.
std::unique_ptr<SerialLibrary> CreateSerialPort(const std::string& target);

// The demo installs the simulated devices behind sim:<name>.
using SimulatedPortFactory = std::function<std::unique_ptr<SerialLibrary>(std::string_view name)>;
void SetSimulatedPortFactory(SimulatedPortFactory factory);

} // namespace devicelink
