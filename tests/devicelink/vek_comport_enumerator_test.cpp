/*
 * Tests tComPortEnumerator, its settings and table helpers, and the combo box functions on a fake
 * system. FakeList stands for the system's device list. FakeWatcher keeps the hot-plug callback so
 * a test can fire it. An opener callback records every probed path and opens only the paths in
 * openable. Update builds the list from the system list, from probing default targets, or both, as
 * the low byte of Methode selects. It then adds PortTable entries, drops the numbers excluded by
 * Ausnahmen and sorts by number. Further tests read settings from an ini file, check the default
 * number mapping, persist a tComPortStatus and check the order of log lines.
 */
#include "devicelink/port_table.h"
#include "devicelink/vek_comport_enumerator.h"
#include "devicelink/vek_comport_status.h"
#include "framework/dev_exception.h"
#include "framework/ini_file.h"
#include "framework/list_control.h"
#include "framework/module_registry.h"
#include "framework/vek_log.h"
#include "framework/virtual_pump.h"
#include "framework/win1252.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>

using namespace devicelink;

namespace {

struct FakeList : SerialPortList {
    // With available false the enumerator treats the list as unusable; ports set to nullopt makes
    // the list query fail.
    bool available = true;
    std::optional<std::vector<SystemSerialPort>> ports = std::vector<SystemSerialPort>{};
    bool Available() const override { return available; }
    std::optional<std::vector<SystemSerialPort>> List() override { return ports; }
};

struct FakeWatcher : PortWatcher {
    std::function<void()> changed;
    // Keeps the callback and reports a started watcher, so the enumerator counts as watching.
    bool Start(std::function<void()> c) override {
        changed = std::move(c);
        return true;
    }
};

// An enumerator on a fake system: a device list, openable paths, a watcher.
struct FakeSystem {
    tSerialPortSettings settings;
    PortTable table;
    // Point into the fakes that sources hands over; they stay valid as long as the enumerator
    // lives.
    FakeList* list = nullptr;
    FakeWatcher* watcher = nullptr;
    std::set<std::string> openable;
    std::vector<std::string> opened;
    std::unique_ptr<tComPortEnumerator> enumerator;

    // withList false leaves sources.List empty, so the enumerator has no system list at all.
    explicit FakeSystem(std::vector<SystemSerialPort> listed = {}, bool withList = true) {
        EnumeratorSources sources;
        sources.Settings = &settings;
        sources.Table = &table;
        if (withList) {
            auto l = std::make_unique<FakeList>();
            l->ports = std::move(listed);
            list = l.get();
            sources.List = std::move(l);
        }
        auto w = std::make_unique<FakeWatcher>();
        watcher = w.get();
        sources.Watcher = std::move(w);
        // Records every probe, failed ones included, and opens only the paths in openable.
        sources.Opener = [this](const std::string& path) {
            opened.push_back(path);
            return openable.contains(path);
        };
        enumerator = std::make_unique<tComPortEnumerator>(std::move(sources));
    }

    std::vector<std::pair<int, std::string>> Update() {
        enumerator->Update();
        return Listed();
    }
    // Reads back each entry's Number and Name in the enumerator's order.
    std::vector<std::pair<int, std::string>> Listed() const {
        std::vector<std::pair<int, std::string>> result;
        for (int i = 0; i < enumerator->Count(); ++i)
            result.emplace_back(enumerator->Items(i)->Number, enumerator->Items(i)->Name);
        return result;
    }
};

using Listing = std::vector<std::pair<int, std::string>>;

// By the default mapping, /dev/ttyUSB1 is 33+1=34 and /dev/ttyACM0 is 65.
const std::vector<SystemSerialPort> kTwoAdapters{
    {"/dev/ttyUSB1", "FT232R USB UART", 0x0403, 0x6001, "A1"},
    {"/dev/ttyACM0", "Arduino Uno", 0x2341, 0x0043, ""},
};

} // namespace

// With a usable list and the default method, names read "COMn: description", and no path is opened
// even though /dev/ttyS0 could be.
TEST(ComPortEnumerator, SystemListGivesFriendlyNamesWithTheNumberFirst) {
    FakeSystem system(kTwoAdapters);
    system.openable = {"/dev/ttyS0"};
    EXPECT_EQ(system.Update(),
              (Listing{{34, "COM34: FT232R USB UART"}, {65, "COM65: Arduino Uno"}}));
    EXPECT_TRUE(system.opened.empty()) << "a complete list needs no probe";
}

// Method 0 uses the list, 1 only probes, 2 only lists, and 7 behaves like 0. Without a list, 0
// falls back to probing and 2 gives nothing. Probing finds /dev/ttyS0 as COM1 and /dev/ttyUSB1 as
// COM34, with no description.
TEST(ComPortEnumerator, MethodsByTheLowByteOfMethode) {
    struct Case {
        int methode;
        bool listAvailable;
        Listing expected;
    };
    const Listing probed{{1, "COM1"}, {34, "COM34"}};
    const Listing listed{{34, "COM34: FT232R USB UART"}, {65, "COM65: Arduino Uno"}};
    for (const Case& c : {Case{0, true, listed}, Case{1, true, probed}, Case{2, true, listed},
                          Case{257, true, probed}, Case{0, false, probed}, Case{2, false, {}},
                          Case{7, true, listed}}) {
        FakeSystem system(kTwoAdapters);
        system.list->available = c.listAvailable;
        // The cast keeps only the low byte, so 257 arrives as 1.
        system.settings.Methode = static_cast<uint8_t>(c.methode);
        system.openable = {"/dev/ttyS0", "/dev/ttyUSB1"};
        EXPECT_EQ(system.Update(), c.expected) << c.methode << " " << c.listAvailable;
    }
}

// A list query that fails makes the default method probe instead, finding /dev/ttyUSB0 as COM33;
// method 2 never probes and stays empty.
TEST(ComPortEnumerator, FailedListFallsBackToTheProbe) {
    FakeSystem system;
    system.list->ports = std::nullopt;
    system.openable = {"/dev/ttyUSB0"};
    EXPECT_EQ(system.Update(), (Listing{{33, "COM33"}}));
    system.settings.Methode = 2;
    EXPECT_EQ(system.Update(), Listing{});
}

// /dev/rfcomm0 maps to no number, so probing runs besides the list and adds /dev/ttyS2 as COM3.
// COM33 keeps its listed description.
TEST(ComPortEnumerator, NameWithoutNumberProbesAsWellAndTheFirstSourceWins) {
    FakeSystem system({{"/dev/ttyUSB0", "CP2102 USB to UART", 0x10c4, 0xea60, ""},
                       {"/dev/rfcomm0", "Bluetooth serial", -1, -1, ""}});
    system.openable = {"/dev/ttyUSB0", "/dev/ttyS2"};
    EXPECT_EQ(system.Update(), (Listing{{3, "COM3"}, {33, "COM33: CP2102 USB to UART"}}));
    EXPECT_EQ(std::count(system.opened.begin(), system.opened.end(), "/dev/ttyUSB0"), 0)
        << "a listed port is not probed again";
}

// Ranges are separated by ';'. "(u)" or "(U)" after 1-20 excludes only the odd numbers, leaving 2,
// 4, 6 and 8, while the descending range 3-1 excludes nothing.
TEST(ComPortEnumerator, ExclusionsKeepPortsOut) {
    struct Case {
        const char* exceptions;
        std::vector<int> numbers;
    };
    for (const Case& c : {Case{"1-4;7", {5, 6, 8}}, Case{"1-20(u)", {2, 4, 6, 8}},
                          Case{"1-20(U)", {2, 4, 6, 8}}, Case{"3-1", {1, 2, 3, 4, 5, 6, 7, 8}}}) {
        FakeSystem system;
        system.settings.Methode = 1;
        system.settings.Ausnahmen = c.exceptions;
        for (int n = 1; n <= 8; ++n)
            system.openable.insert(PortTable::DefaultTarget(n));
        std::vector<int> numbers;
        for (auto& [number, name] : system.Update())
            numbers.push_back(number);
        EXPECT_EQ(numbers, c.numbers) << c.exceptions;
    }
}

TEST(ComPortEnumerator, MalformedExceptionsFailEveryUpdate) {
    FakeSystem system(kTwoAdapters);
    system.Update();
    // The hot-plug callback sets NeedsUpdate again after the good update.
    system.watcher->changed();
    system.settings.Ausnahmen = "5; ;7-";
    try {
        // One bad section fails the whole Update, and the message names that section. Afterwards
        // the list is empty, NeedsUpdate stays set and Exceptions() returns the text as given.
        system.enumerator->Update();
        FAIL();
    } catch (const framework::Exception& e) {
        EXPECT_EQ(framework::Utf8(e.Message), "Der Abschnitt \"7-\" ist kein gültiger Bereich.");
    }
    EXPECT_EQ(system.enumerator->Count(), 0);
    EXPECT_TRUE(system.enumerator->NeedsUpdate);
    EXPECT_EQ(system.enumerator->Exceptions(), "5; ;7-");
}

TEST(ComPortEnumerator, TableEntriesAreListedSortedUnlessExcluded) {
    FakeSystem system(kTwoAdapters);
    // Table entries join the listed ports unless excluded. 90 is excluded, and 34 points at the
    // listed /dev/ttyUSB1, so it appears once with the list's description. Other targets show as
    // "COMn: target".
    system.table.SetEntry(200, "rfc2217://127.0.0.1:4000");
    // The expected name holds the control byte spelled out as text, not the raw byte.
    system.table.SetEntry(201, "/dev/Ger\xC3\xA4t\x1B[2J");
    system.table.SetEntry(90, "sim:vestrano");
    system.table.SetEntry(34, "/dev/ttyUSB1"); // the same device under its own number
    system.settings.Ausnahmen = "90";
    EXPECT_EQ(system.Update(), (Listing{{34, "COM34: FT232R USB UART"},
                                        {65, "COM65: Arduino Uno"},
                                        {200, "COM200: rfc2217://127.0.0.1:4000"},
                                        {201, "COM201: /dev/Ger\xE4t\\x1b[2J"}}));
    // IndexOf gives the position or -1, and Items gives nullptr for an index outside 0..Count()-1.
    EXPECT_EQ(system.enumerator->IndexOf(65), 1);
    EXPECT_EQ(system.enumerator->IndexOf(1), -1);
    EXPECT_EQ(system.enumerator->Items(4), nullptr);
    EXPECT_EQ(system.enumerator->Items(-1), nullptr);
}

// The watcher starts when the enumerator is built, and NeedsUpdate starts true. A hot-plug
// callback sets the flag again and calls OnPortsChanged with the enumerator. With Ereignis false
// the flag is still set, but no event fires.
TEST(ComPortEnumerator, NeedsUpdateCycleAndHotPlugEvent) {
    FakeSystem system;
    int fired = 0;
    system.enumerator->OnPortsChanged = [&](tComPortEnumerator* sender) {
        EXPECT_EQ(sender, system.enumerator.get());
        ++fired;
    };
    EXPECT_TRUE(system.enumerator->Watching());
    EXPECT_TRUE(system.enumerator->NeedsUpdate);
    system.Update();
    EXPECT_FALSE(system.enumerator->NeedsUpdate);
    system.watcher->changed();
    EXPECT_TRUE(system.enumerator->NeedsUpdate);
    EXPECT_EQ(fired, 1);

    system.settings.Ereignis = false;
    system.Update();
    system.watcher->changed();
    EXPECT_TRUE(system.enumerator->NeedsUpdate);
    EXPECT_EQ(fired, 1);
}

TEST(ComPortEnumerator, NumberOfAFriendlyName) {
    struct Case {
        const char* name;
        std::optional<int32_t> number;
    };
    // Only upper-case COM directly followed by digits counts, and the first one wins: "COM12:
    // adapter COM5" gives 12. Lower case, a bare COM, a letter between COM and the digits, and the
    // long digit string all give no number.
    for (const Case& c :
         {Case{"USB Serial Port (COM3)", 3}, Case{"COM12: adapter COM5", 12}, Case{"com3", {}},
          Case{"COM", {}}, Case{"xCOMx5", {}}, Case{"Bluetooth", {}}, Case{"COM1234567890", {}}}) {
        EXPECT_EQ(PortNumberOfFriendlyName(c.name), c.number) << c.name;
    }
}

TEST(ComPortBox, FillGetAndSetTheSelection) {
    FakeSystem system(kTwoAdapters);
    system.Update();
    framework::MemoryListControl box;
    box.Add("alt", 99);
    // Appends after the existing "alt" entry and keeps each port number as the item's value.
    FillCBoxComPort(&box, system.enumerator.get());
    ASSERT_EQ(box.Count(), 3); // not cleared first
    EXPECT_EQ(box.Text(2), "COM65: Arduino Uno");
    // Before SetCBoxComPort has chosen an entry, GetCBoxComPort gives 0. Setting 65 selects its
    // entry; setting 5, which is not listed, selects index 0.
    EXPECT_EQ(GetCBoxComPort(&box), 0);
    SetCBoxComPort(&box, 65);
    EXPECT_EQ(box.Selected(), 2);
    EXPECT_EQ(GetCBoxComPort(&box), 65);
    SetCBoxComPort(&box, 5);
    EXPECT_EQ(box.Selected(), 0);

    struct Case {
        std::function<void()> call;
        std::string message;
    };
    tComPortEnumerator* none = nullptr;
    for (const Case& c :
         {Case{[&] { FillCBoxComPort(nullptr, system.enumerator.get()); },
               "Ungültige Aufklapplisteninstanz."},
          Case{[&] { FillCBoxComPort(&box, none); }, "Ungültige Schnittstellenaufzählungsinstanz."},
          Case{[&] { GetCBoxComPort(nullptr); }, "Ungültige Aufklapplisteninstanz."},
          Case{[&] { SetCBoxComPort(nullptr, 1); }, "Ungültige Aufklapplisteninstanz."},
          Case{[&] { UpdateComPorts(none); }, "Ungültige Schnittstellenaufzählungsinstanz."}}) {
        try {
            c.call();
            ADD_FAILURE() << c.message;
        } catch (const framework::EDevException& e) {
            // rfind(message, 0) == 0 checks that the message starts with the expected text.
            EXPECT_EQ(framework::Utf8(e.Message).rfind(c.message, 0), 0u) << e.Message;
        }
    }
}

// Each UpdateComPorts call opens an information window and closes it again. The failing call does
// so too, before its exception leaves.
TEST(ComPortBox, UpdateComPortsShowsTheInformationWindowAlsoWhenUpdateFails) {
    framework::VirtualPump pump;
    framework::ScopedPump scoped(pump);
    testsupport::ScriptedDialogs dialogs;
    FakeSystem system(kTwoAdapters);
    UpdateComPorts(system.enumerator.get());
    EXPECT_EQ(system.enumerator->Count(), 2);
    system.settings.Ausnahmen = "x";
    EXPECT_THROW(UpdateComPorts(system.enumerator.get()), framework::Exception);
    using What = testsupport::ShownDialog::What;
    std::vector<What> shown;
    for (const auto& d : dialogs.Shown())
        shown.push_back(d.Shown);
    EXPECT_EQ(shown, (std::vector<What>{What::InfoWindow, What::InfoWindowClosed, What::InfoWindow,
                                        What::InfoWindowClosed}));
    EXPECT_EQ(dialogs.Shown()[0].Text, "Schnittstellenliste wird aktualisiert ...");
}

TEST(SerialPortSettings, ReadFromKelvorIniWithThePortTable) {
    testsupport::TempDir dir;
    // Methode=257 is stored as its low byte, 1, and Ereignis=0 turns events off. Of the COM keys,
    // 40, the lower-case com41 and 43 enter the table. COM300 and the ftp target of COM42 do not,
    // so 42 keeps its default /dev/ttyUSB9 (33+9).
    dir.Write("KELVOR.ini", "[Schnittstellen]\r\nAusnahmen=1-4;7\r\nMethode=257\r\nEreignis=0\r\n"
                            "COM40=rfc2217://192.168.1.9:2217\r\nCOM300=/dev/ttyS1\r\n"
                            "com41=sim:vestrano\r\nCOM42=ftp://x\r\nCOM43=/dev/ttyAMA0\r\n");
    framework::IniFile ini(dir / "KELVOR.ini");
    tSerialPortSettings settings;
    PortTable table;
    ReadSerialPortSettings(ini, settings, table);
    EXPECT_EQ(settings.Ausnahmen, "1-4;7");
    EXPECT_EQ(settings.Methode, 1);
    EXPECT_FALSE(settings.Ereignis);
    EXPECT_EQ(table.EntryNumbers(), (std::vector<int>{40, 41, 43}));
    EXPECT_EQ(table.Target(40), "rfc2217://192.168.1.9:2217");
    EXPECT_EQ(table.Target(43), "/dev/ttyAMA0");
    EXPECT_EQ(table.Target(42), "/dev/ttyUSB9");
    EXPECT_EQ(table.NumberOf("/dev/ttyAMA0"), 43);

    tSerialPortSettings defaults;
    framework::IniFile missing(dir / "NONE.ini");
    // A missing file gives Methode 0 and Ereignis true.
    ReadSerialPortSettings(missing, defaults, table);
    EXPECT_EQ(defaults.Methode, 0);
    EXPECT_TRUE(defaults.Ereignis);
}

TEST(SerialPortSettings, ModuleReadsTheFileBesideTheProgramOnce) {
    testsupport::TempDir dir;
    dir.Write("KELVOR.ini", "[Schnittstellen]\r\nAusnahmen=9\r\n");
    const tSerialPortSettings before = SerialPortSettings();
    {
        framework::ModuleRegistry registry;
        // The module reads the file when StartAll runs and stores it in the shared
        // SerialPortSettings(). The test restores the earlier values so the tests that follow are
        // not affected.
        RegisterSerialPortSettingsModule(registry, dir / "KELVOR.ini");
        registry.StartAll();
        EXPECT_EQ(SerialPortSettings().Ausnahmen, "9");
    }
    SerialPortSettings() = before;
}

TEST(PortTable, DefaultMapping) {
    struct Case {
        int number;
        const char* target;
    };
    // Each block of 32 numbers maps to one device name: 1..32 to ttyS0..31, 33..64 to ttyUSB0..31,
    // 65..96 to ttyACM0..31. 0 and 97 get no target.
    for (const Case& c : {Case{1, "/dev/ttyS0"}, Case{32, "/dev/ttyS31"}, Case{33, "/dev/ttyUSB0"},
                          Case{64, "/dev/ttyUSB31"}, Case{65, "/dev/ttyACM0"},
                          Case{96, "/dev/ttyACM31"}, Case{97, ""}, Case{0, ""}})
        EXPECT_EQ(PortTable::DefaultTarget(c.number), c.target) << c.number;
    PortTable table;
    // NumberOf reverses the mapping: ttyACM2 is 65+2=67.
    EXPECT_EQ(table.NumberOf("/dev/ttyACM2"), 67);
    // A target outside the mapping gets 255 from NumberFor, also on the second call. A mapped
    // target gets its own number: ttyUSB3 is 33+3=36.
    EXPECT_EQ(table.NumberFor("rfc2217://h:1"), 255);
    EXPECT_EQ(table.NumberFor("rfc2217://h:1"), 255);
    EXPECT_EQ(table.NumberFor("/dev/ttyUSB3"), 36);
}

// A new status starts at port 1, with AutoUpdate on because the enumerator's watcher started.
// Reading an ini without the keys keeps 1. A second status reads back the keys that WriteIni
// stored. Its enumerator has no sources, so nothing watches and AutoUpdate starts off. A null
// IniFile throws EDevException.
TEST(ComPortStatus, ReadsAndWritesItsKeys) {
    testsupport::TempDir dir;
    FakeSystem system;
    tComPortStatus status(std::move(system.enumerator));
    EXPECT_EQ(status.PortNumber, 1);
    EXPECT_TRUE(status.AutoUpdate); // the fake watcher runs
    framework::IniFile ini(dir / "x.ini");
    status.ReadIni(&ini, "Port");
    EXPECT_EQ(status.PortNumber, 1);
    status.PortNumber = 34;
    status.AutoUpdate = false;
    status.WriteIni(&ini, "Port");
    EXPECT_EQ(ini.ReadString("Port", "Schnittstellennummer", ""), "34");
    EXPECT_EQ(ini.ReadString("Port", "Aktualisierung", ""), "0");
    tComPortStatus other(std::make_unique<tComPortEnumerator>(EnumeratorSources{}));
    EXPECT_FALSE(other.AutoUpdate); // nothing watches
    other.ReadIni(&ini, "Port");
    EXPECT_EQ(other.PortNumber, 34);
    for (auto call : {std::function<void()>([&] { status.ReadIni(nullptr, "Port"); }),
                      std::function<void()>([&] { status.WriteIni(nullptr, "Port"); })}) {
        try {
            call();
            ADD_FAILURE();
        } catch (const framework::EDevException& e) {
            EXPECT_EQ(framework::Utf8(e.Message).rfind("Ungültige Einstellungsdateiinstanz.", 0),
                      0u);
        }
    }
}

TEST(ComPortEnumerator, LogLinesOfBothMethods) {
    testsupport::TempDir dir;
    dir.Write("KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
    framework::StartLog(dir / "prog");
    {
        FakeSystem system({{"/dev/rfcomm0", "Bluetooth serial", -1, -1, ""}});
        // Only COM1 stays, so the probe opens /dev/ttyS0 and never ttyS1. The unnumbered rfcomm0
        // makes both methods run and log. The bad "-" then throws.
        system.settings.Ausnahmen = "2-255";
        system.Update();
        system.settings.Ausnahmen = "-";
        EXPECT_THROW(system.Update(), framework::Exception);
    }
    testsupport::TempDir quiet;
    framework::StartLog(quiet / "prog");
    const std::string log = testsupport::ReadFile(dir / "prog.log");
    size_t at = 0;
    for (const char* line :
         {"\xB7 tComPortEnumerator.Update ...", "(Methode: SetupDI-API)", "(Methode: CreateFile)",
          "CreateFile(/dev/ttyS0)", "\xB7 ... tComPortEnumerator.Update",
          "\xB7 tComPortEnumerator.Update ..."}) {
        // Each line is searched from where the previous one was found, so the lines must appear in
        // this order.
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
    EXPECT_EQ(log.find("CreateFile(/dev/ttyS1)"), std::string::npos) << "excluded: not probed";
    // No exit line follows the second entry line.
    EXPECT_EQ(log.find("\xB7 ... tComPortEnumerator.Update", at), std::string::npos)
        << "a failed update writes no exit line";
}
