/*
 * Tests the connection dialog against simulated devices. The global port table maps COM numbers to
 * sim: names, and MakeSimulatedDevice turns each name into a SimulatedDevice that opens a new
 * simulated line each time it is opened. The fixture builds the dialog over the port and over a
 * port status whose enumerator reads the settings. The first test probes each device kind: it
 * checks the controls while the modal probe runs, then the identified family text, rate and
 * version. The second test drives the controls by keyboard and mouse and checks that each change
 * reaches the port.
 */
#include "devicelink/device_simulator.h"
#include "devicelink/forwarding_port.h"
#include "devicelink/mapped_port.h"
#include "devicelink/port_table.h"
#include "devicelink/vek_comport_enumerator.h"
#include "devicelink/vek_comport_status.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/dialogs.h"
#include "gui/devicelink/vek_dlg_verbindungsaufbau.h"
#include "gui/framework/modal.h"
#include "tests/gui/support/window_test.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/simulated_line.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <map>

using namespace devicelink;
using testgui::CheckWindow;

namespace {

// A device behind sim:<name>, its line at a rate of its own, on the test's
// virtual time; a fresh one at every opening.
class SimulatedDevice : public ForwardingPort {
public:
    // Keeps the scenario and rate so that every opening connects a new line with the same values.
    SimulatedDevice(DeviceScenario scenario, int32_t baud) : scenario_(scenario), baud_(baud) {}
    // Closing here, in the derived destructor, keeps line_ alive and the overrides MakeInner and
    // InnerClosed dispatching; from the base destructor neither would hold.
    ~SimulatedDevice() override { CloseBeforeDestruction(); }

protected:
    // Each opening of the forwarding port gets a new inner library from line_, connected to the
    // scenario at baud_.
    std::unique_ptr<SerialLibrary> MakeInner() override { return line_.Connect(scenario_, baud_); }
    // Disconnects the line when the inner port closes, so the next opening starts on a fresh
    // connection.
    void InnerClosed() override { line_.Disconnect(); }

private:
    DeviceScenario scenario_;
    int32_t baud_;
    testsupport::SimulatedLine line_;
};

// "periblock" gives the Periblock family at 19200 baud, "vestrano-0x302" the default family at
// 57600 answering version 0x302, and "vestrano" the defaults at 57600.
std::unique_ptr<SerialLibrary> MakeSimulatedDevice(std::string_view name) {
    DeviceScenario scenario;
    int32_t baud = 57600;
    if (name == "periblock") {
        scenario.Family = DeviceFamily::Periblock;
        baud = 19200;
    } else if (name == "vestrano-0x302") {
        scenario.AnswerVersion = 0x302;
    } else if (name != "vestrano") {
        // Any other name, such as the "none" of a sim:none entry, yields no device.
        return nullptr;
    }
    return std::make_unique<SimulatedDevice>(scenario, baud);
}

// The dialog on the program's port: COM numbers from the port table, whose
// sim: entries are simulated devices.
class ConnectionDialogWindowTest : public testgui::WindowTest {
protected:
    // Installs the factory so that sim: entries in the port table resolve through
    // MakeSimulatedDevice.
    ConnectionDialogWindowTest() { SetSimulatedPortFactory(MakeSimulatedDevice); }
    ~ConnectionDialogWindowTest() override {
        // The dialog goes first because it was built over port and status. The port is then
        // closed, since the first test shows the dialog leaving it open. Clearing the table and
        // the factory leaves nothing for the next test.
        dialog.reset();
        port.SetOpen(false);
        PortTable::Global().Clear();
        SetSimulatedPortFactory(nullptr);
    }

    // The list shows the port table's entries.
    void Create() {
        // Only the settings are given as a source. The list is then filled from the port table's
        // entries.
        EnumeratorSources sources;
        sources.Settings = &settings;
        status = std::make_unique<tComPortStatus>(
            std::make_unique<tComPortEnumerator>(std::move(sources)));
        // COM3 is the starting port, and both tests put an entry there, so the combo opens on
        // COM3.
        status->PortNumber = 3;
        dialog = std::make_unique<gui::TDlgVerbindungsaufbau>(port, status.get());
    }

    // Finds a child by object name. A missing one is reported with its name as a failed
    // expectation.
    template <typename T> T& Child(const char* name) {
        T* child = dialog->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return *child;
    }

    testsupport::ScriptedDialogs dialogs;
    tSerialPortSettings settings;
    // The program's port runs over a MappedPort.
    tTavlixComport port{std::make_unique<MappedPort>()};
    std::unique_ptr<tComPortStatus> status;
    std::unique_ptr<gui::TDlgVerbindungsaufbau> dialog;
};

} // namespace

// Each case gives the sim target at COM3, the protocol flag, the rate to select, the accepted
// families, the expected label text, and the rate and device version the port must end with. The
// 0x302 device ends at 115200 although 57600 was selected.
TEST_F(ConnectionDialogWindowTest, FindsAndIdentifiesTheSimulatedDevices) {
    struct Case {
        const char* name;
        const char* target;
        bool newProtocol;
        int32_t baud;
        uint32_t families;
        const char* status;
        int32_t baudAfter;
        uint16_t version;
    };
    const std::vector<Case> cases = {
        {"Periblock", "sim:periblock", false, 19200, kFamilyOld,
         "Verbindung mit PERIBLOCK\n(Geräteversion bis 2002) !", 19200, 0},
        {"Vestrano", "sim:vestrano", true, 57600, kFamilyNew,
         "Verbindung mit\nPERIBLOCK (Geräteversion ab 2002), bzw.\nVESTRANO !", 57600, 0x301},
        {"Vestrano302", "sim:vestrano-0x302", true, 57600, kFamilyNew,
         "Verbindung mit\nPERIBLOCK (Geräteversion ab 2002), bzw.\nVESTRANO !", 115200, 0x302},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The COM1 entry, with no device behind it, makes the list hold two entries.
        PortTable::Global().SetEntry(1, "sim:none");
        PortTable::Global().SetEntry(3, c.target);
        Create();
        auto& controller = dialog->Controller();
        controller.SelectBaud(c.baud);
        controller.NewProtocol = c.newProtocol;
        controller.AcceptedFamilies = c.families;
        EXPECT_EQ(Child<QComboBox>("ComboBox1").currentText(), QString("COM3: ") + c.target);
        EXPECT_EQ(Child<QComboBox>("ComboBox1").count(), 2);

        // Inside the first probe, 500 ms after the port opened.
        pump.OnModal(
            [&](QWidget& shown) {
                // During the probe Busy is set and GroupBox1 is disabled, while GroupBox2 and the
                // time field stay enabled.
                EXPECT_TRUE(controller.Busy);
                EXPECT_FALSE(Child<QGroupBox>("GroupBox1").isEnabled());
                EXPECT_TRUE(Child<QGroupBox>("GroupBox2").isEnabled());
                EXPECT_TRUE(Child<QLineEdit>("EdTime").isEnabled());
                CheckWindow(shown, std::string(c.name) + "-Probing");
            },
            700);
        // The modal run ends with mrCancel, and the checks that follow read what the probe left
        // behind.
        EXPECT_EQ(gui::ExecModal(*dialog), framework::mrCancel);

        EXPECT_TRUE(controller.LinkEstablished);
        EXPECT_EQ(Child<QLabel>("lbConnected").text(), QString::fromUtf8(c.status));
        EXPECT_TRUE(Child<QGroupBox>("GroupBox1").isEnabled());
        CheckWindow(*dialog, c.name);
        EXPECT_EQ(port.Baud(), c.baudAfter);
        EXPECT_EQ(port.DeviceVersion, c.version);
        dialog.reset();
        // Destroying the dialog after a successful link leaves the port open and active.
        EXPECT_TRUE(port.Open()) << "the link stays for the installation";
        EXPECT_TRUE(port.Active());
        // The fixture's teardown runs once per test, not per case, so each case resets the port
        // and the table itself.
        port.SetActive(false);
        port.SetOpen(false);
        PortTable::Global().Clear();
    }
}

TEST_F(ConnectionDialogWindowTest, TheControlsReachTheController) {
    PortTable::Global().SetEntry(3, "sim:vestrano");
    PortTable::Global().SetEntry(4, "sim:periblock");
    Create();
    // Shows the dialog and processes pending events so that its geometry and initial state are
    // settled.
    dialog->show();
    pump.ProcessMessages();
    EXPECT_EQ(dialog->windowTitle(), "Verbindungsaufbau");
    EXPECT_EQ(dialog->size(), QSize(531, 191));
    EXPECT_EQ(Child<QLabel>("lbConnected").text(), "");
    // No rate was chosen, so the radio button checked is the one for the port's current rate.
    EXPECT_TRUE(Child<QRadioButton>("rbBaud19200").isChecked()) << "the port's rate";

    auto& edTime = Child<QLineEdit>("EdTime");
    edTime.setFocus();
    // With the cursor after "10", the x is rejected and the 5 is appended, giving 105, which goes
    // straight to port.timeOut.
    edTime.end(false);
    QTest::keyClicks(&edTime, "x5");
    EXPECT_EQ(edTime.text(), "105");
    EXPECT_EQ(port.timeOut, 105);
    edTime.selectAll();
    // An emptied field reads 10 again and sets timeOut to 10. Typing a lone 0 over the selection
    // also leaves 10.
    QTest::keyClick(&edTime, Qt::Key_Backspace);
    EXPECT_EQ(edTime.text(), "10");
    EXPECT_EQ(port.timeOut, 10);
    edTime.selectAll();
    QTest::keyClicks(&edTime, "0");
    EXPECT_EQ(edTime.text(), "10");

    // A click on a rate sets the port's baud at once, and the radio buttons exclude each other.
    QTest::mouseClick(&Child<QRadioButton>("rbBaud38400"), Qt::LeftButton);
    EXPECT_EQ(port.Baud(), 38400);
    EXPECT_FALSE(Child<QRadioButton>("rbBaud19200").isChecked());

    auto& comboBox = Child<QComboBox>("ComboBox1");
    comboBox.setFocus();
    // Moving down the list switches the port to COM4 and keeps it open.
    QTest::keyClick(&comboBox, Qt::Key_Down);
    EXPECT_EQ(comboBox.currentText(), "COM4: sim:periblock");
    EXPECT_EQ(port.ComNumber(), 4);
    EXPECT_TRUE(port.Open());

    // After the list is rebuilt, the selection and the port are back on COM3, and the port is
    // still open.
    testgui::ClickButton(*dialog, "BtnUpdateComPorts");
    EXPECT_EQ(comboBox.currentText(), "COM3: sim:vestrano") << "the port chosen last";
    EXPECT_EQ(port.ComNumber(), 3);
    EXPECT_TRUE(port.Open());
    CheckWindow(*dialog, "Controls");

    // Escape hides the dialog with mrCancel. With no link made, destroying the dialog closes the
    // port, and the status still holds COM3.
    testgui::PressKey(*dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), framework::mrCancel);
    dialog.reset();
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(status->PortNumber, 3);
}
