#pragma once

#include "devicelink/port_watcher.h"
#include "devicelink/vek_setupdi.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace framework {
class CustomIniFile;
class ListControl;
class ModuleRegistry;
} // namespace framework

namespace devicelink {

class PortTable;
class tIntegerRange;

// The "Schnittstellen" settings of KELVOR.ini, read once at start.
struct tSerialPortSettings {
    std::string Ausnahmen; // port numbers never listed, in the range syntax
    uint8_t Methode = 0;   // 0 automatic, 1 probing only, 2 the system's list only
    bool Ereignis = true;  // fire OnPortsChanged on port arrival and removal
};

// The program's settings (process-wide).
tSerialPortSettings& SerialPortSettings();
// Reads the settings and the COM<n>= entries of the port table; a missing
// or unreadable file leaves the defaults.
void ReadSerialPortSettings(const framework::CustomIniFile& ini, tSerialPortSettings& settings,
                            PortTable& table);
// The serial-port settings module: reads the KELVOR.ini in effect once at start.
void RegisterSerialPortSettingsModule(framework::ModuleRegistry& registry,
                                      std::filesystem::path kelvorIni);

struct tPortInfo {
    int32_t Number;
    std::string Name;
};

// The number after the first upper-case "COM" of a friendly name.
std::optional<int32_t> PortNumberOfFriendlyName(const std::string& name);

// Opens a device path for reading and writing, exclusively; true when that worked.
using PortOpener = std::function<bool(const std::string& devicePath)>;
bool OpenProbe(const std::string& devicePath);

// Where the enumerator looks; the default is this system's.
struct EnumeratorSources {
    const tSerialPortSettings* Settings = nullptr; // the program's when none
    std::unique_ptr<SerialPortList> List;          // none: the list is not available
    PortOpener Opener;
    PortTable* Table = nullptr;           // the program's when none
    std::unique_ptr<PortWatcher> Watcher; // none: arrivals are not watched
    static EnumeratorSources System();
};

// The list of the PC's serial ports.
class tComPortEnumerator {
public:
    tComPortEnumerator();
    explicit tComPortEnumerator(EnumeratorSources sources);
    ~tComPortEnumerator();
    tComPortEnumerator(const tComPortEnumerator&) = delete;
    tComPortEnumerator& operator=(const tComPortEnumerator&) = delete;

    // Rebuilds the list; a malformed "Ausnahmen" text raises and leaves it empty.
    void Update();
    int Count() const { return static_cast<int>(Ports.size()); }
    // The entry at index, or none outside the list.
    tPortInfo* Items(int Index) const;
    int IndexOf(int32_t Number) const;
    std::string Exceptions() const { return settings_->Ausnahmen; }
    // Port arrival and removal are watched (then the list can refresh itself).
    bool Watching() const { return watching_; }

    // A port arrived or went: what the watcher reports.
    void PortsChanged();

    bool NeedsUpdate = true;
    std::vector<std::unique_ptr<tPortInfo>> Ports;
    std::function<void(tComPortEnumerator* sender)> OnPortsChanged;

private:
    void Add(int32_t number, std::string name);
    void Probe(const tIntegerRange& exclusions);
    void EnumerateDeviceInterfaces(const tIntegerRange& exclusions, bool& failed, bool& incomplete);
    void AddTableEntries(const tIntegerRange& exclusions);

    const tSerialPortSettings* settings_;
    std::unique_ptr<SerialPortList> list_;
    PortOpener opener_;
    PortTable* table_;
    std::unique_ptr<PortWatcher> watcher_;
    bool watching_ = false;
    std::shared_ptr<tComPortEnumerator*> self_; // posted events find a gone enumerator
};

// The routines of the connection dialog's port list.
void UpdateComPorts(tComPortEnumerator* Enumerator);
void FillCBoxComPort(framework::ListControl* Box, tComPortEnumerator* Enumerator);
int32_t GetCBoxComPort(framework::ListControl* Box);
void SetCBoxComPort(framework::ListControl* Box, int32_t Number);

} // namespace devicelink
