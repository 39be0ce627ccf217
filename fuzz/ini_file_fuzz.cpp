// Settings files (KELVOR.ini, KelvorInstall.INI) as they come from disk.
#include "devicelink/port_table.h"
#include "devicelink/vek_comport_enumerator.h"
#include "devicelink/vek_range.h"
#include "framework/exception.h"
#include "framework/ini_file.h"
#include "framework/win1252.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "fuzz/silent_dialogs.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using fuzzing::Require;

using Entry = std::tuple<std::string, std::string, std::string>; // section, key, value

// What the program takes from KELVOR.ini: the log switch and the port settings.
void ReadProgramSettings(const framework::IniFile& ini) {
    ini.ReadBool("Einstellungen", "Protokoll", false);
    devicelink::tSerialPortSettings settings;
    devicelink::PortTable table;
    devicelink::ReadSerialPortSettings(ini, settings, table);
    devicelink::tIntegerRange exclusions;
    try {
        exclusions.SetAsString(settings.Ausnahmen);
    } catch (const framework::Exception&) {
        // The port list says so.
    }
    for (int n = 1; n <= devicelink::PortTable::kMaxNumber; ++n)
        table.Target(n);
}

// Every key of every section, through every typed reader; a listed key
// reads as its listed value.
std::vector<Entry> ReadEverything(const framework::IniFile& ini) {
    std::vector<Entry> entries;
    for (const std::string& section : ini.ReadSections()) {
        ini.ReadSection(section);
        for (const std::string& line : ini.ReadSectionValues(section)) {
            const size_t equals = line.find('=');
            Require(equals != std::string::npos, "a section value is key=value");
            const std::string key = line.substr(0, equals);
            const std::string value = line.substr(equals + 1);
            Require(ini.ReadString(section, key, "") == value, "a listed key reads its value");
            ini.ReadInteger(section, key, 0);
            ini.ReadFloat(section, key, 0);
            ini.ReadDate(section, key, {});
            ini.ReadDateTime(section, key, {});
            ini.ReadTime(section, key, {});
            entries.emplace_back(section, key, value);
        }
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InstallSilentDialogs();
    static const auto file = fuzzing::ScratchFolder() / "KELVOR.ini";
    fuzzing::WriteScratchFile(file, {reinterpret_cast<const char*>(data), size});
    std::vector<Entry> entries;
    {
        framework::IniFile ini(file);
        ReadProgramSettings(ini);
        entries = ReadEverything(ini);
        // One change makes the whole file go back to disk.
        ini.WriteString("Fuzz", "Zeile", "1");
        try {
            ini.UpdateFile();
        } catch (const framework::Exception&) {
            return 0; // a file the reader refused is never overwritten
        }
    }
    // Written back and read again, the file says what it said before.
    framework::IniFile again(file);
    for (const auto& [section, key, value] : entries)
        if (!framework::SameTextIgnoringCase(section, "Fuzz") ||
            !framework::SameTextIgnoringCase(key, "Zeile"))
            Require(again.ReadString(section, key, "\x01") == value,
                    "a key reads the same after a write");
    Require(again.ReadString("Fuzz", "Zeile", "") == "1", "the written key reads back");
    return 0;
}
