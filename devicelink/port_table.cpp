/*
 * Keeps the program-wide mapping from COM numbers to targets, fills it from the settings file and
 * builds the library port for a target. A number's own entry lies in a map guarded by a mutex.
 * Numbers 1..96 without an entry fall back to a fixed device-path scheme, and higher numbers fall
 * back to nothing. CreateSerialPort picks the kind of port from the form of the target, and sim:
 * targets go through a factory that a program can install.
 */
#include "devicelink/port_table.h"

#include "devicelink/message_text.h"
#include "devicelink/rfc2217_port.h"
#include "devicelink/termios_port.h"
#include "framework/control_chars.h"
#include "framework/ini_file.h"
#include "framework/vek_log.h"
#include "framework/win1252.h"

#include <cctype>
#include <charconv>

namespace devicelink {
namespace {

constexpr char kSection[] = "Schnittstellen";

// The factory is a function-local static, so it exists before first use; while it is empty,
// CreateSerialPort refuses every sim: target.
SimulatedPortFactory& SimulatedFactory() {
    static SimulatedPortFactory factory;
    return factory;
}

// "COM12" -> 12; anything else -> nothing.
bool IsComKey(std::string_view key) {
    return key.size() > 3 && std::toupper(static_cast<unsigned char>(key[0])) == 'C' &&
           std::toupper(static_cast<unsigned char>(key[1])) == 'O' &&
           std::toupper(static_cast<unsigned char>(key[2])) == 'M';
}

// "COM12" and "com12" give 12; "COM0", "COM256", "COM12x" and "COM" give nothing, the last because
// of IsComKey's length check.
std::optional<int> NumberOfKey(std::string_view key) {
    if (!IsComKey(key))
        return std::nullopt;
    key.remove_prefix(3);
    int number = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), number);
    if (ec != std::errc() || end != key.data() + key.size() || number < 1 ||
        number > PortTable::kMaxNumber)
        return std::nullopt;
    return number;
}

} // namespace

PortTable& PortTable::Global() {
    static PortTable table;
    return table;
}

std::string PortTable::DefaultTarget(int number) {
    static const char* const families[] = {"/dev/ttyS", "/dev/ttyUSB", "/dev/ttyACM"};
    if (number < 1 || number > 96)
        return {};
    // For COM33, (33-1)/32 = 1 and (33-1)%32 = 0, giving /dev/ttyUSB0; COM96 gives /dev/ttyACM31.
    return families[(number - 1) / 32] + std::to_string((number - 1) % 32);
}

bool PortTable::ValidTarget(std::string_view target) {
    if (IsDevicePath(target))
        return target.size() > 1;
    if (target.starts_with("sim:"))
        return target == "sim:periblock" || target == "sim:vestrano";
    return Rfc2217Port::AddressOf(target).has_value();
}

std::string PortTable::Target(int number) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(number);
    return it != entries_.end() ? it->second : DefaultTarget(number);
}

void PortTable::SetEntry(int number, std::string target) {
    std::lock_guard lock(mutex_);
    entries_[number] = std::move(target);
}

void PortTable::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::vector<int> PortTable::EntryNumbers() const {
    std::lock_guard lock(mutex_);
    std::vector<int> numbers;
    for (const auto& [number, target] : entries_)
        numbers.push_back(number);
    return numbers;
}

std::optional<int> PortTable::NumberOf(std::string_view target) const {
    std::lock_guard lock(mutex_);
    for (const auto& [number, entry] : entries_)
        if (entry == target)
            return number;
    // Only defaults not replaced by an entry count, so a device path whose number was given to
    // another target is not found under it.
    for (int number = 1; number <= 96; ++number)
        if (!entries_.contains(number) && DefaultTarget(number) == target)
            return number;
    return std::nullopt;
}

int PortTable::NumberFor(const std::string& target) {
    // NumberOf takes the mutex itself, so it must run before this method locks; one thread cannot
    // lock a std::mutex twice.
    if (auto number = NumberOf(target))
        return *number;
    std::lock_guard lock(mutex_);
    // Above the defaults first, so that no device of the system is hidden.
    for (int number = kMaxNumber; number >= 1; --number)
        if (!entries_.contains(number) && (number > 96 || DefaultTarget(number).empty())) {
            // Numbers 1..96 always have a default, so only 97..255 can be taken here, the highest
            // free one first; the new entry stays in the table.
            entries_[number] = target;
            return number;
        }
    // Every number from 97 to 255 already has an entry.
    return 0;
}

void PortTable::ReadSettings(const framework::CustomIniFile& ini) {
    for (const std::string& line : ini.ReadSectionValues(kSection)) {
        // A line without '=' is all key and gets an empty value, which ValidTarget refuses.
        const size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        if (!IsComKey(key))
            continue; // the enumeration's own keys
        const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
        const auto number = NumberOfKey(key);
        // Keys that start with COM but carry a bad number, such as COM0 or COM300, are logged
        // here, unlike other keys.
        if (!number || !ValidTarget(value)) {
            framework::LogLine(framework::Win1252("Ungültiger Schnittstelleneintrag \"") +
                               framework::EscapeControls(line) +
                               framework::Win1252("\" übergangen."));
            continue;
        }
        // The file is Windows-1252; device paths are this system's names.
        SetEntry(*number, framework::Utf8(value));
    }
}

std::unique_ptr<SerialLibrary> CreateSerialPort(const std::string& target) {
    if (PortTable::IsDevicePath(target))
        return std::make_unique<TermiosPort>(target);
    if (Rfc2217Port::AddressOf(target))
        return std::make_unique<Rfc2217Port>(target);
    if (target.starts_with("sim:") && SimulatedFactory())
        if (auto port = SimulatedFactory()(std::string_view(target).substr(4)))
            return port;
    throw EAPDException("Die Schnittstelle \"" + ShownName(target) + "\" ist nicht verwendbar.");
}

void SetSimulatedPortFactory(SimulatedPortFactory factory) {
    SimulatedFactory() = std::move(factory);
}

} // namespace devicelink
