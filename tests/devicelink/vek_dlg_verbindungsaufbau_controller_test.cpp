/*
 * Drives TDlgVerbindungsaufbauController on a bench of fakes. BenchPorts connects a fresh
 * simulated device behind chosen COM numbers at each opening, FakeList and FakeWatcher stand for
 * the system's port list and hot-plug notices, FakeView records what the dialog draws, and a
 * VirtualPump moves time. Bench builds these in declaration order and hands the dialog the port,
 * the tComPortStatus and the view. FormShow fills the list and opens the chosen port. Raising the
 * device's DTR raises the port's DSR and starts probes on Timer1's 500 ms beat, and scripted
 * answers to the dialog's questions decide whether probing goes on. Tests check probe times,
 * texts, flags and what stays behind after the dialog is gone.
 */
#include "devicelink/vek_dlg_verbindungsaufbau_controller.h"

#include "devicelink/device_simulator.h"
#include "devicelink/forwarding_port.h"
#include "devicelink/port_table.h"
#include "devicelink/vek_comport_enumerator.h"
#include "devicelink/vek_comport_status.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/dev_exception.h"
#include "framework/list_control.h"
#include "framework/virtual_pump.h"
#include "framework/win1252.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/simulated_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

using namespace devicelink;
using framework::Win1252;
using What = testsupport::ShownDialog::What;

namespace {

// The status the dialog shows once DSR rises, and the one after it drops.
const char* const kConnecting = "Verbindung wird aufgebaut...";
const char* const kNoConnection = "Kein Anschluß";

// A device and the rate its line is set to.
struct BenchDevice {
    DeviceScenario scenario;
    int32_t baud = 57600;
};

// The bench's COM ports: a simulated device behind some numbers, a fresh one
// at every opening; the other numbers cannot be opened.
class BenchPorts : public ForwardingPort {
public:
    // Closes the inner port while line_ still exists, since InnerClosed disconnects it and members
    // are destroyed after this body.
    ~BenchPorts() override { CloseBeforeDestruction(); }

    std::map<int, BenchDevice> devices;
    NullModemEnd& DeviceEnd() { return line_.DeviceEnd(); }
    VirtualNullModem& Cable() { return line_.Cable(); }
    const DeviceRecord& Record() const { return line_.Record(); }

protected:
    // Runs at each opening. A number without a device throws with the path of the ttyS device one
    // lower; any other number connects a fresh simulated device at the device's rate.
    std::unique_ptr<SerialLibrary> MakeInner() override {
        const auto device = devices.find(ComNumber());
        if (device == devices.end())
            throw EAPDException("/dev/ttyS" + std::to_string(ComNumber() - 1) +
                                Win1252(": kein solches Gerät"));
        return line_.Connect(device->second.scenario, device->second.baud);
    }
    void InnerClosed() override { line_.Disconnect(); }

private:
    testsupport::SimulatedLine line_;
};

struct FakeList : SerialPortList {
    std::vector<SystemSerialPort> ports;
    bool Available() const override { return true; }
    std::optional<std::vector<SystemSerialPort>> List() override { return ports; }
    // Lists number n under /dev/ttyS(n-1), its default target, so it appears as COMn with one
    // shared description.
    void Add(int number) {
        SystemSerialPort port;
        port.Device = "/dev/ttyS" + std::to_string(number - 1);
        port.Description = "Kommunikationsanschluss";
        ports.push_back(port);
    }
};

struct FakeWatcher : PortWatcher {
    std::function<void()> changed;
    bool Start(std::function<void()> c) override {
        changed = std::move(c);
        return true;
    }
};

// Records what the dialog draws; a probe shows as GroupBox1 going off and on.
struct FakeView : tDlgVerbindungsaufbauView {
    framework::MemoryListControl list;
    std::string status;
    bool comboBox1Enabled = false;
    bool groupBox1Enabled = true;
    bool groupBox2Enabled = true;
    // The rate the form shows before the dialog checks a button.
    int32_t checkedBaud = 57600; // as the form is designed
    std::string edTime = "10";
    int closed = 0;

    struct ProbeRun {
        uint64_t startMs = 0, endMs = 0;
        std::string statusAtStart;
        bool groupBox2EnabledDuring = false;
    };
    std::vector<ProbeRun> probes;
    int running = 0;
    std::function<void()> onProbeStart, onProbeEnd;

    framework::ListControl& ComboBox1() override { return list; }
    void ShowStatus(const std::string& text) override { status = text; }
    void SetComboBox1Enabled(bool enabled) override { comboBox1Enabled = enabled; }
    void SetGroupBox2Enabled(bool enabled) override { groupBox2Enabled = enabled; }
    void CheckBaudRadio(int32_t baud) override { checkedBaud = baud; }
    void SetEdTimeText(const std::string& text) override { edTime = text; }
    void Close() override { ++closed; }
    // Disabling GroupBox1 marks a probe's start and enabling it the end, each stamped with the
    // pump's time. Enabling outside a probe records nothing.
    void SetGroupBox1Enabled(bool enabled) override {
        groupBox1Enabled = enabled;
        const uint64_t now = framework::Pump().NowMs();
        if (!enabled) {
            // Ticks go on during a probe: one nested probe would start the next.
            if (running > 0)
                throw std::logic_error("a second probe started during a probe");
            probes.push_back({now, 0, status, groupBox2Enabled});
            ++running;
            // A copy: the handler may drop itself.
            if (const auto start = onProbeStart)
                start();
        } else if (running > 0) {
            --running;
            probes.back().endMs = now;
            if (const auto end = onProbeEnd)
                end();
        }
    }
};

// dsr false sets DsrOff, so the device starts with the port's DSR low.
BenchDevice Device(DeviceFamily family, bool dsr = true, int32_t baud = 57600) {
    BenchDevice device;
    device.scenario.Family = family;
    device.scenario.DsrOff = !dsr;
    device.baud = baud;
    return device;
}

// The dialog's world: the port with devices behind some numbers, the port
// list of a fake system, the window, scripted messages, virtual time.
struct Bench {
    // Each listed number goes into the fake system list. The status preselects COM3, and the port
    // starts at 57600.
    explicit Bench(std::initializer_list<int> listed = {1, 3, 5}) {
        EnumeratorSources sources;
        sources.Settings = &settings;
        sources.Table = &table;
        auto l = std::make_unique<FakeList>();
        for (int number : listed)
            l->Add(number);
        list = l.get();
        sources.List = std::move(l);
        auto w = std::make_unique<FakeWatcher>();
        watcher = w.get();
        sources.Watcher = std::move(w);
        status = std::make_unique<tComPortStatus>(
            std::make_unique<tComPortEnumerator>(std::move(sources)));
        status->PortNumber = 3;
        port.SetBaud(57600); // the new protocol's rate
    }

    void Open() {
        dialog = std::make_unique<TDlgVerbindungsaufbauController>(port, status.get(), view);
        dialog->FormShow();
    }
    // On the null modem the device's DTR is the port's DSR; ProcessMessages delivers the change to
    // the dialog.
    void SetDsr(bool high) {
        ports.DeviceEnd().SetDTR(high);
        pump.ProcessMessages();
    }
    // The technician picks the port from the list.
    void Choose(int number) {
        // Selects the entry whose value is number, then reports the change as the view would.
        for (int i = 0; i < view.list.Count(); ++i)
            if (view.list.Value(i) == number)
                view.list.Select(i);
        dialog->ComboBox1Change();
    }
    void PortArrives(int number) {
        list->Add(number);
        // Posting the callback makes it run from the pump, as a system notice would.
        pump.Post(watcher->changed);
        pump.ProcessMessages();
    }
    std::vector<std::string> Listed() const {
        std::vector<std::string> texts;
        for (int i = 0; i < view.list.Count(); ++i)
            texts.push_back(view.list.Text(i));
        return texts;
    }
    std::string Selected() const {
        return view.list.Selected() < 0 ? "" : view.list.Text(view.list.Selected());
    }
    std::vector<uint64_t> ProbeStarts() const {
        std::vector<uint64_t> starts;
        for (const auto& probe : view.probes)
            starts.push_back(probe.startMs);
        return starts;
    }

    testsupport::ScriptedDialogs dialogs;
    framework::VirtualPump pump{1000000};
    framework::ScopedPump installed{pump};
    tSerialPortSettings settings;
    PortTable table;
    FakeList* list = nullptr;
    FakeWatcher* watcher = nullptr;
    std::unique_ptr<tComPortStatus> status;
    // ports is bound before ownedPorts moves into port, so it keeps referring to the BenchPorts
    // that port now owns.
    std::unique_ptr<BenchPorts> ownedPorts = std::make_unique<BenchPorts>();
    BenchPorts& ports = *ownedPorts;
    tTavlixComport port{std::move(ownedPorts)};
    FakeView view;
    // Declared last so it is destroyed first, before the view, port and status it refers to.
    std::unique_ptr<TDlgVerbindungsaufbauController> dialog;
};

} // namespace

TEST(ConnectionDialog, DsrRisingStartsProbingAndTheDeviceIsIdentified) {
    struct Case {
        DeviceFamily family;
        bool newProtocol;
        uint32_t families;
        int32_t baud;
        const char* status;
    };
    // A device that only one family setting accepts gets that family's text; one accepted by both
    // gets the generic text.
    for (const Case& c :
         {Case{DeviceFamily::Periblock, false, kFamilyOld, 19200,
               "Verbindung mit PERIBLOCK\r(Geräteversion bis 2002) !"},
          Case{DeviceFamily::Vestrano, true, kFamilyNew, 57600,
               "Verbindung mit\rPERIBLOCK (Geräteversion ab 2002), bzw.\rVESTRANO !"},
          Case{DeviceFamily::Periblock, true, kFamilyOld | kFamilyNew, 57600,
               "Verbindung aufgebaut!"},
          Case{DeviceFamily::Vestrano, false, kFamilyOld | kFamilyNew, 19200,
               "Verbindung aufgebaut!"}}) {
        SCOPED_TRACE(c.status);
        Bench b;
        // DSR starts low, and the line runs at the case's rate.
        b.ports.devices[3] = Device(c.family, false, c.baud);
        b.Open();
        b.dialog->SelectBaud(c.baud);
        b.dialog->NewProtocol = c.newProtocol;
        b.dialog->AcceptedFamilies = c.families;
        EXPECT_EQ(b.port.ComNumber(), 3);
        EXPECT_TRUE(b.port.Open());
        EXPECT_EQ(b.view.status, "");
        EXPECT_FALSE(b.dialog->Timer1.Running());
        // With DSR low there is no text, no timer and, for three seconds, no probe.
        b.pump.Advance(3000);
        EXPECT_TRUE(b.view.probes.empty()) << "no probe while DSR is low";

        const uint64_t rise = b.pump.NowMs();
        b.SetDsr(true);
        EXPECT_EQ(b.view.status, kConnecting);
        EXPECT_TRUE(b.dialog->Timer1.Running());
        b.pump.Advance(10000);

        // One probe, 500 ms after the rise, sends a single identify command. The dialog then
        // closes with the link up at the chosen rate and asks nothing.
        EXPECT_EQ(b.ProbeStarts(), std::vector<uint64_t>{rise + 500});
        EXPECT_EQ(b.view.status, Win1252(c.status));
        EXPECT_TRUE(b.dialog->LinkEstablished);
        EXPECT_FALSE(b.dialog->Abandoned);
        EXPECT_EQ(b.view.closed, 1);
        EXPECT_FALSE(b.dialog->Timer1.Running());
        EXPECT_TRUE(b.view.groupBox1Enabled);
        EXPECT_TRUE(b.port.Active());
        EXPECT_EQ(b.port.Baud(), c.baud);
        EXPECT_EQ(b.ports.Record().Commands, std::vector<uint16_t>{kCmdIdentify});
        EXPECT_TRUE(b.dialogs.Messages().empty());
    }
}

TEST(ConnectionDialog, AWrongDeviceIsProbedEvery500msUntilTheTechnicianGivesUp) {
    Bench b;
    b.ports.devices[3] = Device(DeviceFamily::Periblock, false);
    b.Open();
    b.dialog->AcceptedFamilies = kFamilyNew;
    // Two Yes answers and a final No: three probes, then the dialog gives up.
    b.dialogs.Answer(framework::mrYes).Answer(framework::mrYes).Answer(framework::mrNo);
    const uint64_t rise = b.pump.NowMs();
    b.SetDsr(true);
    b.pump.Advance(20000);

    const auto& probes = b.view.probes;
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes[0].startMs, rise + 500);
    for (size_t k = 1; k < probes.size(); ++k) {
        // Later probes start on multiples of 500 ms after the rise and no more than 500 ms after
        // the previous probe ended.
        EXPECT_EQ((probes[k].startMs - rise) % 500, 0u) << "on the timer's beat";
        EXPECT_LE(probes[k].startMs - probes[k - 1].endMs, 500u) << "the next tick after";
    }
    const auto messages = b.dialogs.Messages();
    ASSERT_EQ(messages.size(), 3u);
    for (const auto& message : messages) {
        EXPECT_EQ(message.Text, Win1252("Angeschlossenes Gerät ist kein\r\r - PERIBLOCK "
                                        "(Geräteversion ab 2002)\r - VESTRANO\r\rNochmal "
                                        "probieren?"));
        EXPECT_EQ(message.Buttons, (std::vector<std::string>{"Ja", "Nein"}));
    }
    // Giving up closes the dialog once and leaves the port inactive, while the status still shows
    // kConnecting.
    EXPECT_TRUE(b.dialog->Abandoned);
    EXPECT_FALSE(b.dialog->LinkEstablished);
    EXPECT_EQ(b.view.closed, 1);
    EXPECT_FALSE(b.port.Active());
    EXPECT_EQ(b.view.status, kConnecting);
    EXPECT_EQ(b.ports.Record().Commands, std::vector<uint16_t>(3, kCmdIdentify));
}

TEST(ConnectionDialog, DsrHighAtOpeningProbesWithoutTextAndDsrLowStopsTheProbes) {
    Bench b;
    b.ports.devices[3] = Device(DeviceFamily::Vestrano, true, 19200);
    b.Open();
    const uint64_t opened = b.pump.NowMs();
    b.dialog->SelectBaud(19200);
    b.dialog->NewProtocol = false;
    b.dialog->AcceptedFamilies = kFamilyOld;
    EXPECT_EQ(b.view.status, "") << "no text until DSR first changes";
    // DSR is already high at opening, so Timer1 runs at once, and the first probe starts 500 ms
    // later with the status still empty.
    EXPECT_TRUE(b.dialog->Timer1.Running());

    // The first probe finds the wrong device; the technician tries again
    // and meanwhile the cable is pulled.
    b.dialogs.Answer(framework::mrYes);
    // Drops DSR right after the first probe, while the Yes answer asks for a retry.
    b.view.onProbeEnd = [&] {
        b.view.onProbeEnd = nullptr;
        b.ports.DeviceEnd().SetDTR(false);
    };
    b.pump.Advance(5000);
    ASSERT_EQ(b.view.probes.size(), 1u);
    EXPECT_EQ(b.view.probes[0].startMs, opened + 500);
    EXPECT_EQ(b.view.probes[0].statusAtStart, "");
    // The drop shows kNoConnection and stops the probes.
    EXPECT_EQ(b.view.status, Win1252(kNoConnection));
    b.pump.Advance(5000);
    EXPECT_EQ(b.view.probes.size(), 1u) << "no probes while DSR is low";

    const uint64_t rise = b.pump.NowMs();
    b.SetDsr(true);
    EXPECT_EQ(b.view.status, kConnecting);
    b.dialogs.Answer(framework::mrNo);
    b.pump.Advance(5000);
    ASSERT_EQ(b.view.probes.size(), 2u);
    // After the new rise the next probe starts within 500 ms and still on the beat counted from
    // opening, so the timer kept its rhythm.
    EXPECT_LE(b.view.probes[1].startMs - rise, 500u);
    EXPECT_EQ((b.view.probes[1].startMs - opened) % 500, 0u);
    EXPECT_TRUE(b.dialog->Abandoned);
}

TEST(ConnectionDialog, TicksDuringAProbeStartNoSecondOneAndOnlyThePortChoiceIsLocked) {
    Bench b;
    b.ports.devices[3] = Device(DeviceFamily::Periblock, true, 19200);
    b.Open();
    b.dialog->SelectBaud(19200);
    b.dialog->NewProtocol = false;
    b.dialog->AcceptedFamilies = kFamilyOld;
    // Inside the probe, a direct tick must not start a second probe (FakeView would throw), and a
    // new time-out must act at once.
    b.view.onProbeStart = [&] {
        b.view.onProbeStart = nullptr;
        EXPECT_TRUE(b.dialog->Busy);
        b.dialog->Timer1Timer();
        b.dialog->EdTimeChange("3");
        EXPECT_EQ(b.port.timeOut, 3) << "the time-out acts during the probe";
    };
    b.pump.Advance(10000);

    ASSERT_EQ(b.view.probes.size(), 1u);
    // A probe longer than a second shows the timer kept running meanwhile; GroupBox2, the rate
    // choice, stays enabled.
    EXPECT_GT(b.view.probes[0].endMs - b.view.probes[0].startMs, 1000u)
        << "the timer ticked during the probe";
    EXPECT_TRUE(b.view.probes[0].groupBox2EnabledDuring);
    EXPECT_TRUE(b.view.groupBox1Enabled);
    EXPECT_FALSE(b.dialog->Busy);
    EXPECT_TRUE(b.dialog->LinkEstablished);
    EXPECT_EQ(b.ports.Record().Commands, std::vector<uint16_t>{kCmdIdentify});
}

TEST(ConnectionDialog, APortThatBreaksDownDuringAProbeLeavesThePortChoiceUsable) {
    Bench b;
    BenchDevice device = Device(DeviceFamily::Vestrano);
    device.scenario.TurnaroundMs = 300;
    b.ports.devices[3] = device;
    b.Open();
    // Pulled while the PC waits for the checksum of its handshake record:
    // the line rose after 300 ms, the record went out a second later.
    b.view.onProbeStart = [&] {
        b.pump.PostAt(b.pump.NowMs() + 1600,
                      [&] { b.ports.Cable().SetUnusable(VirtualNullModem::Near, true); });
    };
    // The EAPDException leaves the pump, yet Busy is cleared and GroupBox1 is enabled again.
    EXPECT_THROW(b.pump.Advance(5000), EAPDException);
    EXPECT_FALSE(b.dialog->Busy);
    EXPECT_TRUE(b.view.groupBox1Enabled);
    // Stops further ticks on the broken line.
    b.dialog->Timer1.Stop();
}

// With no accepted family, the first probe ends the dialog as abandoned without a question.
TEST(ConnectionDialog, NoAcceptedFamilyEndsWithoutAQuestion) {
    Bench b;
    b.ports.devices[3] = Device(DeviceFamily::Vestrano);
    b.Open();
    b.dialog->AcceptedFamilies = 0;
    b.pump.Advance(5000);
    EXPECT_EQ(b.view.probes.size(), 1u);
    EXPECT_TRUE(b.dialog->Abandoned);
    EXPECT_FALSE(b.dialog->LinkEstablished);
    EXPECT_EQ(b.view.closed, 1);
    EXPECT_TRUE(b.dialogs.Messages().empty());
}

TEST(ConnectionDialog, RefusedConfirmationAt115200RestoresTheRateAndAsksWithCode20) {
    Bench b;
    BenchDevice device = Device(DeviceFamily::Vestrano);
    // The device reports this version, which ends up in DeviceVersion, and withholds its first
    // confirmation.
    device.scenario.AnswerVersion = 0x302;
    device.scenario.NoConfirmations = {0};
    b.ports.devices[3] = device;
    b.Open();
    b.dialog->SelectBaud(57600);
    b.dialog->AcceptedFamilies = kFamilyNew;
    b.dialogs.Answer(framework::mrNo);
    b.pump.Advance(10000);
    EXPECT_EQ(b.port.DeviceVersion, 0x302);
    // After the refusal the rate is back at 57600, and the question carries error code 20. No
    // abandons and leaves the port inactive.
    EXPECT_EQ(b.port.Baud(), 57600);
    EXPECT_EQ(b.dialogs.LastMessage().Text,
              "Fehler (  20) beim Verbindungsaufbau!\rNochmal probieren?");
    EXPECT_TRUE(b.dialog->Abandoned);
    EXPECT_FALSE(b.port.Active());
    EXPECT_EQ(b.view.closed, 1);
}

TEST(ConnectionDialog, TheTimeOutEditTakesDigitsAndAtLeastOneSecond) {
    struct Case {
        const char* typed;
        const char* shown;
        int32_t timeOut;
    };
    Bench b;
    b.ports.devices[3] = Device(DeviceFamily::Vestrano);
    b.Open();
    // Opening sets the time-out to 10.
    EXPECT_EQ(b.port.timeOut, 10);
    for (const Case& c :
         {Case{"", "10", 10}, Case{"0", "10", 10}, Case{"25", "25", 25}, Case{"1", "1", 1},
          Case{"-3", "10", 10}, Case{"99999999999", "99999999999", 10}}) {
        b.view.edTime = c.typed;
        // Set to 77 before each case, so a result of 10 shows a reset. Empty, zero and negative
        // text is replaced by "10". "99999999999" stays in the field, but the time-out becomes 10.
        b.port.timeOut = 77;
        b.dialog->EdTimeChange(c.typed);
        EXPECT_EQ(b.view.edTime, c.shown) << c.typed;
        EXPECT_EQ(b.port.timeOut, c.timeOut) << c.typed;
    }
    for (const auto& [typed, kept] : std::vector<std::pair<char32_t, bool>>{{U'7', true},
                                                                            {U'0', true},
                                                                            {U'a', false},
                                                                            {U' ', false},
                                                                            {U'-', false},
                                                                            {U'ä', false},
                                                                            {U'\b', true},
                                                                            {U'\x16', true}}) {
        char32_t key = typed;
        // Digits, backspace and the 0x16 control key pass; any other key is cleared to zero.
        b.dialog->EdTimeKeyPress(key);
        EXPECT_EQ(key, kept ? typed : U'\0') << static_cast<uint32_t>(typed);
    }
}

TEST(ConnectionDialog, BaudRateOfThePortChecksItsButton) {
    struct Case {
        int32_t before;
        int32_t after;
    };
    // Opening checks the button of the port's rate and sets the port to it. The four offered rates
    // stay, 38450 becomes 38400, and 9600 and 115300 fall back to 19200.
    for (const Case& c :
         {Case{19200, 19200}, Case{38400, 38400}, Case{57600, 57600}, Case{115200, 115200},
          Case{38450, 38400}, Case{9600, 19200}, Case{115300, 19200}}) {
        Bench b;
        b.ports.devices[3] = Device(DeviceFamily::Vestrano);
        b.port.SetBaud(c.before);
        b.Open();
        EXPECT_EQ(b.view.checkedBaud, c.after) << c.before;
        EXPECT_EQ(b.port.Baud(), c.after) << c.before;
    }
    Bench b;
    b.ports.devices[3] = Device(DeviceFamily::Vestrano);
    b.Open();
    b.dialog->SelectBaud(115200);
    EXPECT_EQ(b.view.checkedBaud, 115200);
    // A rate without a button changes neither the button nor the port.
    b.dialog->SelectBaud(12345);
    EXPECT_EQ(b.view.checkedBaud, 115200);
    EXPECT_EQ(b.port.Baud(), 115200);
    b.dialog->rbBaud38400Click();
    EXPECT_EQ(b.port.Baud(), 38400);
    EXPECT_TRUE(b.view.groupBox2Enabled);
    b.dialog->SetBaudEnabled(false);
    EXPECT_FALSE(b.view.groupBox2Enabled);
}

TEST(ConnectionDialog, ARefreshSelectsThePortChosenLastWhenItIsStillThere) {
    for (bool stillThere : {true, false}) {
        SCOPED_TRACE(stillThere);
        Bench b;
        b.ports.devices[3] = Device(DeviceFamily::Vestrano);
        b.ports.devices[5] = Device(DeviceFamily::Vestrano);
        b.Open();
        EXPECT_EQ(b.Selected(), "COM3: Kommunikationsanschluss");
        b.Choose(5);
        EXPECT_EQ(b.port.ComNumber(), 5);
        if (!stillThere)
            b.list->ports.erase(b.list->ports.begin() + 1);
        // A refresh selects COM3, the port selected at opening, while it is listed; with COM3 gone
        // it stays on COM5. Either way the port is open and Timer1 runs.
        b.dialog->BtnUpdateComPortsClick();
        const int expected = stillThere ? 3 : 5;
        EXPECT_EQ(b.Selected(), "COM" + std::to_string(expected) + ": Kommunikationsanschluss");
        EXPECT_EQ(b.port.ComNumber(), expected);
        EXPECT_TRUE(b.port.Open());
        EXPECT_TRUE(b.dialog->Timer1.Running());
    }
}

TEST(ConnectionDialog, APortThatCannotBeOpenedIsReportedAndNotProbed) {
    Bench b;
    b.ports.devices[3] = Device(DeviceFamily::Vestrano);
    // COM1 has no device behind it. The dialog shows info windows for the list update and the
    // opening, then an error carrying the device's own message.
    b.status->PortNumber = 1;
    b.Open();
    const auto& shown = b.dialogs.Shown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].Shown, What::InfoWindow);
    EXPECT_EQ(shown[0].Text, "Schnittstellenliste wird aktualisiert ...");
    EXPECT_EQ(shown[1].Shown, What::InfoWindowClosed);
    EXPECT_EQ(shown[2].Shown, What::InfoWindow);
    EXPECT_EQ(shown[2].Text, Win1252("Schnittstelle wird geöffnet ..."));
    EXPECT_EQ(shown[3].Shown, What::InfoWindowClosed);
    EXPECT_EQ(shown[4].Kind, framework::MessageKind::Error);
    EXPECT_EQ(shown[4].Text, Win1252("Angewählte Schnittstelle konnte nicht geöffnet werden.\r"
                                     "/dev/ttyS0: kein solches Gerät"));
    // The port stays closed, the timer off and no probe runs, until choosing COM3 opens the port
    // and starts the timer.
    EXPECT_FALSE(b.port.Open());
    EXPECT_FALSE(b.dialog->Timer1.Running());
    b.pump.Advance(5000);
    EXPECT_TRUE(b.view.probes.empty());

    b.Choose(3);
    EXPECT_TRUE(b.port.Open());
    EXPECT_TRUE(b.dialog->Timer1.Running());
}

TEST(ConnectionDialog, APortPluggedInWhileTheDialogIsOpenIsListed) {
    for (bool autoUpdate : {true, false}) {
        SCOPED_TRACE(autoUpdate);
        Bench b({1, 3});
        b.status->AutoUpdate = autoUpdate;
        b.ports.devices[3] = Device(DeviceFamily::Vestrano, false);
        b.Open();
        // With AutoUpdate the arrival is listed at once and NeedsUpdate cleared. Without it the
        // list stays as it was and NeedsUpdate remains set. Selection and open port are kept
        // either way.
        b.PortArrives(7);
        if (autoUpdate)
            EXPECT_EQ(b.Listed(), (std::vector<std::string>{"COM1: Kommunikationsanschluss",
                                                            "COM3: Kommunikationsanschluss",
                                                            "COM7: Kommunikationsanschluss"}));
        else
            EXPECT_EQ(b.Listed().size(), 2u);
        EXPECT_EQ(b.status->Enumerator->NeedsUpdate, !autoUpdate);
        EXPECT_EQ(b.Selected(), "COM3: Kommunikationsanschluss");
        EXPECT_TRUE(b.port.Open());
    }
}

TEST(ConnectionDialog, APortPluggedInDuringAProbeIsListedWhenTheProbeIsOver) {
    Bench b({1, 3});
    b.ports.devices[3] = Device(DeviceFamily::Periblock);
    b.Open();
    b.dialog->AcceptedFamilies = kFamilyNew;
    b.dialogs.Answer(framework::mrYes);
    // The hot-plug notice comes during the probe, but the list only changes once the probe is
    // over; at its end the list still has two entries and the port is open.
    b.view.onProbeStart = [&] {
        b.view.onProbeStart = nullptr;
        b.list->Add(7);
        b.pump.Post(b.watcher->changed);
    };
    bool openThroughout = true;
    b.view.onProbeEnd = [&] {
        b.view.onProbeEnd = nullptr;
        openThroughout = b.port.Open();
        EXPECT_EQ(b.Listed().size(), 2u) << "not yet";
    };
    // 600 ms passes the first probe's start at 500 ms, and AdvanceTo then runs it to its end.
    b.pump.Advance(600);
    b.pump.AdvanceTo(b.view.probes.at(0).endMs);
    EXPECT_TRUE(openThroughout);
    EXPECT_EQ(b.dialogs.Messages().size(), 1u) << "the probe ran to its question";
    EXPECT_EQ(b.Listed().size(), 3u);
    EXPECT_TRUE(b.port.Open());
    EXPECT_EQ(b.port.ComNumber(), 3);
    b.dialog->Timer1.Stop();
}

TEST(ConnectionDialog, DestroyClosesThePortUnlessTheDeviceWasFoundAndKeepsTheChoice) {
    for (bool found : {true, false}) {
        SCOPED_TRACE(found);
        Bench b;
        b.ports.devices[3] = Device(DeviceFamily::Vestrano);
        b.ports.devices[5] = Device(found ? DeviceFamily::Vestrano : DeviceFamily::Periblock);
        b.Open();
        b.dialog->AcceptedFamilies = kFamilyNew;
        b.Choose(5);
        if (!found)
            b.dialogs.Answer(framework::mrNo);
        b.pump.Advance(10000);
        EXPECT_EQ(b.dialog->LinkEstablished, found);
        EXPECT_EQ(b.dialog->Abandoned, !found);
        // With the device found, destroying the dialog leaves the port open and active; otherwise
        // it closes the port. Either way the status keeps COM5, and both handlers are cleared.
        b.dialog.reset();
        EXPECT_EQ(b.port.Open(), found);
        EXPECT_EQ(b.port.Active(), found);
        EXPECT_EQ(b.status->PortNumber, 5);
        EXPECT_FALSE(b.port.Library().OnTriggerModemStatus);
        EXPECT_FALSE(b.status->Enumerator->OnPortsChanged);
    }
}

TEST(ConnectionDialog, CreateWithoutPortStatusRaises) {
    Bench b;
    try {
        // A null status throws EDevException and leaves no modem-status handler on the port.
        TDlgVerbindungsaufbauController dialog(b.port, nullptr, b.view);
        FAIL() << "no exception";
    } catch (const framework::EDevException& e) {
        EXPECT_EQ(e.Message, Win1252("Ungültige Schnittstellenstatusinstanz."));
    }
    EXPECT_FALSE(b.port.Library().OnTriggerModemStatus);
}

TEST(ConnectionDialog, AFailedListUpdateLeavesNoHooksBehind) {
    Bench b;
    b.settings.Ausnahmen = "7-";
    // The bad range makes the list update in FormShow throw. No handler stays behind, and the port
    // is not opened.
    EXPECT_THROW(b.Open(), framework::Exception);
    EXPECT_FALSE(b.status->Enumerator->OnPortsChanged);
    EXPECT_FALSE(b.port.Library().OnTriggerModemStatus);
    EXPECT_FALSE(b.port.Open());
}
