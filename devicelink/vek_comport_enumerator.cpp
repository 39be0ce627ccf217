/*
 * Builds the list of the PC's serial ports from up to three sources: the system's port list, an
 * exclusive open of each number's device path, and the port table's own entries. Process-wide
 * settings, read once by a registered module, choose the method, the excluded numbers and whether
 * arrival events reach OnPortsChanged. Update clears Ports, fills it by the chosen method with its
 * fallbacks, adds the table entries and sorts by number; every add skips excluded and already
 * listed numbers, so each number appears at most once. The free functions at the end move the list
 * into and out of a list control whose item values are port numbers.
 */
#include "devicelink/vek_comport_enumerator.h"

#include "devicelink/message_text.h"

#include "devicelink/port_table.h"
#include "devicelink/vek_range.h"
#include "framework/dev_exception.h"
#include "framework/ini_file.h"
#include "framework/list_control.h"
#include "framework/module_registry.h"
#include "framework/vek_log.h"
#include "framework/vek_msg.h"
#include "framework/win1252.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace devicelink {
namespace {

constexpr char kSection[] = "Schnittstellen";

std::string ComName(int32_t number) {
    return "COM" + std::to_string(number);
}

[[noreturn]] void MissingEnumerator(const char* routine) {
    throw framework::EDevException(
        framework::Win1252("Ungültige Schnittstellenaufzählungsinstanz."), routine);
}

[[noreturn]] void MissingBox(const char* routine) {
    throw framework::EDevException(framework::Win1252("Ungültige Aufklapplisteninstanz."), routine);
}

} // namespace

tSerialPortSettings& SerialPortSettings() {
    // A function-local static, created on first use, so the settings module and every enumerator
    // built without its own settings share one object.
    static tSerialPortSettings settings;
    return settings;
}

void ReadSerialPortSettings(const framework::CustomIniFile& ini, tSerialPortSettings& settings,
                            PortTable& table) {
    // Each read passes the current value as its default, so a missing key keeps what the settings
    // already hold.
    settings.Ausnahmen = ini.ReadString(kSection, "Ausnahmen", settings.Ausnahmen);
    settings.Methode = static_cast<uint8_t>(ini.ReadInteger(kSection, "Methode", settings.Methode));
    settings.Ereignis = ini.ReadBool(kSection, "Ereignis", settings.Ereignis);
    table.ReadSettings(ini);
}

void RegisterSerialPortSettingsModule(framework::ModuleRegistry& registry,
                                      std::filesystem::path kelvorIni) {
    registry.Register(
        framework::ModuleSlot::SerialPortSettings,
        [kelvorIni = std::move(kelvorIni)] {
            framework::LogLine("\xB7 VEK_ComPortEnumerator (initialization) ...",
                               framework::LogBegin);
            // If opening or reading the file throws, the settings keep what they held, and the
            // closing log line is still written.
            try {
                framework::IniFile ini(kelvorIni);
                ReadSerialPortSettings(ini, SerialPortSettings(), PortTable::Global());
            } catch (const std::exception&) {
                // An unreadable switch file leaves the defaults.
            }
            framework::LogLine("\xB7 ... VEK_ComPortEnumerator (initialization)",
                               framework::LogEnd);
        },
        [] {
            framework::LogLine("\xB7 VEK_ComPortEnumerator (finalization) ...",
                               framework::LogBegin);
            framework::LogLine("\xB7 ... VEK_ComPortEnumerator (finalization)", framework::LogEnd);
        });
}

// Only the digits right after the first "COM" count: "USB Serial (COM12)" finds "COM" at 12, the
// digits "12" end at the ")" and give 12, while "COMx" gives none. More than nine digits are
// refused, which keeps the value within int32 range for stoi.
std::optional<int32_t> PortNumberOfFriendlyName(const std::string& name) {
    const size_t com = name.find("COM");
    if (com == std::string::npos)
        return std::nullopt;
    size_t end = com + 3;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])))
        ++end;
    const std::string digits = name.substr(com + 3, end - com - 3);
    if (digits.empty() || digits.size() > 9)
        return std::nullopt;
    return std::stoi(digits);
}

bool OpenProbe(const std::string& devicePath) {
    // O_NOCTTY keeps the device from becoming the controlling terminal, and O_NONBLOCK keeps the
    // open from waiting on the modem lines.
    const int fd = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Another program's lock means the port is in use, as an exclusive open would tell.
    const bool usable = isatty(fd) && flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Closing releases the lock again, so the probe leaves the port free.
    close(fd);
    return usable;
}

EnumeratorSources EnumeratorSources::System() {
    EnumeratorSources sources;
    sources.List = std::make_unique<LibSerialPortList>();
    sources.Opener = OpenProbe;
    sources.Watcher = CreateUdevPortWatcher();
    return sources;
}

tComPortEnumerator::tComPortEnumerator() : tComPortEnumerator(EnumeratorSources::System()) {}

tComPortEnumerator::tComPortEnumerator(EnumeratorSources sources)
    : settings_(sources.Settings ? sources.Settings : &SerialPortSettings()),
      list_(std::move(sources.List)), opener_(std::move(sources.Opener)),
      table_(sources.Table ? sources.Table : &PortTable::Global()),
      watcher_(std::move(sources.Watcher)), self_(std::make_shared<tComPortEnumerator*>(this)) {
    // The callback holds only a weak pointer to self_; self_ is destroyed before watcher_, so a
    // change posted after the enumerator is gone finds nothing and does nothing.
    if (watcher_) {
        std::weak_ptr<tComPortEnumerator*> self = self_;
        // False when udev or the pump cannot be set up; Watching reports it.
        watching_ = watcher_->Start([self] {
            if (auto alive = self.lock())
                (*alive)->PortsChanged();
        });
    }
}

tComPortEnumerator::~tComPortEnumerator() = default;

tPortInfo* tComPortEnumerator::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        return nullptr;
    return Ports[static_cast<size_t>(Index)].get();
}

int tComPortEnumerator::IndexOf(int32_t Number) const {
    for (int i = 0; i < Count(); ++i)
        if (Ports[static_cast<size_t>(i)]->Number == Number)
            return i;
    return -1;
}

void tComPortEnumerator::Add(int32_t number, std::string name) {
    Ports.push_back(std::make_unique<tPortInfo>(tPortInfo{number, std::move(name)}));
}

void tComPortEnumerator::Update() {
    framework::LogLine("\xB7 tComPortEnumerator.Update ...", framework::LogBegin);
    Ports.clear();
    tIntegerRange exclusions;
    exclusions.SetAsString(settings_->Ausnahmen);
    const uint8_t method = settings_->Methode;
    const bool listAvailable = list_ && list_->Available();
    // Methode 1 always probes; Methode 0 probes when the system list is unavailable. Methode 2
    // never probes, so with no list it shows only the table entries.
    if (method == 1 || (!listAvailable && method != 2)) {
        Probe(exclusions);
    } else {
        bool failed = false, incomplete = false;
        EnumerateDeviceInterfaces(exclusions, failed, incomplete);
        // With Methode 0, an incomplete system list keeps the ports it found and probing adds the
        // rest, since Probe skips numbers already listed.
        if ((failed || incomplete) && method != 2) {
            if (failed)
                Ports.clear();
            Probe(exclusions);
        }
    }
    AddTableEntries(exclusions);
    std::stable_sort(Ports.begin(), Ports.end(),
                     [](const auto& a, const auto& b) { return a->Number < b->Number; });
    // Reached only without a throw, so a malformed exclusion text leaves NeedsUpdate as it was.
    NeedsUpdate = false;
    framework::LogLine("\xB7 ... tComPortEnumerator.Update", framework::LogEnd);
}

void tComPortEnumerator::Probe(const tIntegerRange& exclusions) {
    framework::LogLine("(Methode: CreateFile)");
    for (int32_t n = 1; n <= PortTable::kMaxNumber; ++n) {
        if (exclusions.Contains(n) || IndexOf(n) >= 0)
            continue;
        const std::string path = table_->Target(n);
        // Only numbers whose table target is a device path are opened.
        if (!PortTable::IsDevicePath(path))
            continue; // nothing to open behind this number
        framework::LogLine("CreateFile(" + ShownName(path) + ")");
        if (opener_ && opener_(path))
            Add(n, ComName(n));
    }
}

void tComPortEnumerator::EnumerateDeviceInterfaces(const tIntegerRange& exclusions, bool& failed,
                                                   bool& incomplete) {
    framework::LogLine("(Methode: SetupDI-API)");
    std::optional<std::vector<SystemSerialPort>> found;
    if (list_ && list_->Available())
        found = list_->List();
    if (!found) {
        failed = true;
        return;
    }
    for (const SystemSerialPort& port : *found) {
        // The number comes first, so the number rule finds it whatever the description says.
        const auto mapped = table_->NumberOf(port.Device);
        const std::string description = ShownName(port.Description);
        // A device the table maps gets its number as a prefix: number 5 with description "USB
        // adapter" gives "COM5: USB adapter", which parses to 5. Otherwise the number must appear
        // in the description itself.
        const std::string name = mapped ? ComName(*mapped) + ": " + description : description;
        const auto number = PortNumberOfFriendlyName(name);
        if (!number) {
            incomplete = true;
            continue;
        }
        if (!exclusions.Contains(*number) && IndexOf(*number) < 0)
            Add(*number, name);
    }
}

// Ports given in the settings or at run time are listed even when no method finds them.
void tComPortEnumerator::AddTableEntries(const tIntegerRange& exclusions) {
    for (int32_t n : table_->EntryNumbers())
        if (!exclusions.Contains(n) && IndexOf(n) < 0)
            Add(n, ComName(n) + ": " + ShownName(table_->Target(n)));
}

void tComPortEnumerator::PortsChanged() {
    // Set whatever Ereignis says, so a later dialog still sees the list as stale.
    NeedsUpdate = true;
    if (settings_->Ereignis && OnPortsChanged)
        OnPortsChanged(this);
}

void UpdateComPorts(tComPortEnumerator* Enumerator) {
    if (!Enumerator)
        MissingEnumerator("UpdateComPorts");
    framework::ShowInfoWindow("Schnittstellenliste wird aktualisiert ...");
    try {
        // The info window is closed on both paths and the exception passed on.
        Enumerator->Update();
    } catch (...) {
        framework::CloseInfoWindow();
        throw;
    }
    framework::CloseInfoWindow();
}

void FillCBoxComPort(framework::ListControl* Box, tComPortEnumerator* Enumerator) {
    if (!Box)
        MissingBox("FillCBoxComPort");
    if (!Enumerator)
        MissingEnumerator("FillCBoxComPort");
    for (int i = 0; i < Enumerator->Count(); ++i)
        Box->Add(Enumerator->Items(i)->Name, Enumerator->Items(i)->Number);
}

int32_t GetCBoxComPort(framework::ListControl* Box) {
    if (!Box)
        MissingBox("GetCBoxComPort");
    const int selected = Box->Selected();
    // No selection gives 0, which the dialog takes as no port.
    if (selected < 0 || selected >= Box->Count())
        return 0;
    return Box->Value(selected);
}

void SetCBoxComPort(framework::ListControl* Box, int32_t Number) {
    if (!Box)
        MissingBox("SetCBoxComPort");
    for (int i = 0; i < Box->Count(); ++i)
        if (Box->Value(i) == Number) {
            Box->Select(i);
            return;
        }
    // A number not in the list selects the first entry, or none in an empty box.
    Box->Select(Box->Count() > 0 ? 0 : -1);
}

} // namespace devicelink
