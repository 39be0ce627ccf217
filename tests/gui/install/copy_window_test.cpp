/*
 * Tests the copy window TDlgTavlixKopieren on its own, checking layout, Cancel handling, and
 * gauges driven by SetTotal, StartAction, Advance, AdvanceOverall and EndAction. It then tests the
 * window inside a real install::tInstallationRun. For that, TransferTest links a tTavlixComport
 * through a virtual null modem to a simulated PERIBLOCK at 19200 baud and writes an install folder
 * with INSTALL.MEN and one big file. The run creates the window through a factory that the test
 * wraps, so a callback can schedule checks on the pump's virtual clock while the transfer goes on.
 * After the run, the device's record shows what arrived.
 */
#include "devicelink/device_simulator.h"
#include "devicelink/vek_tavlix_comport.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/dialogs.h"
#include "framework/tvobject_codepage.h"
#include "gui/install/TDlgTavlixKopieren.h"
#include "gui/install/gauge.h"
#include "install/installation_run.h"
#include "tests/gui/support/window_test.h"
#include "tests/support/numbered_texts.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using gui::TDlgTavlixKopieren;
using testgui::CheckWindow;

namespace {

// Fills the file with a repeating byte sequence that depends on the seed, so the received data can
// be compared byte for byte.
std::string Pattern(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 13 + static_cast<size_t>(seed));
    return bytes;
}

// Pads the description to a 60-character column, then appends FIRMWARE, BIG.BIN and a CRLF line
// end.
std::string MenLine() {
    std::string line = "VESTRANO Firmware";
    line.resize(60, ' ');
    line += "FIRMWARE";
    return line + "BIG.BIN\r\n";
}

template <typename T> T& Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return *child;
}

class CopyWindowTest : public testgui::WindowTest {
protected:
    // Sets the string conversion to 0 before each test, so the texts below compare as written.
    CopyWindowTest() { framework::SetStringConversion(0); }

    gui::Gauge& Overall(QWidget& window) { return Child<gui::Gauge>(window, "balken1"); }
    gui::Gauge& File(QWidget& window) { return Child<gui::Gauge>(window, "balken2"); }
    QLabel& Label(QWidget& window, const char* name) { return Child<QLabel>(window, name); }
};

// A PERIBLOCK on the far end of a null-modem that paces the bytes at 19200
// baud on virtual time, and an install folder deep enough that its path
// needs shortening; the run opens the line as the connection dialog would.
class TransferTest : public CopyWindowTest {
protected:
    // The far end goes to the simulated device and the near end to the port, both at 19200 baud.
    // The device is added to the pump as a peer so that it answers while the run waits. The port
    // is opened here but made active only in Run's connect callback.
    TransferTest()
        : modem(pump, true), deviceEnd(modem.TakeEnd(devicelink::VirtualNullModem::Far)),
          port(modem.TakeEnd(devicelink::VirtualNullModem::Near)) {
        deviceEnd->SetBaud(19200);
        port.SetBaud(19200);
        devicelink::DeviceScenario scenario;
        scenario.Family = devicelink::DeviceFamily::Periblock;
        device = std::make_unique<devicelink::DeviceSimulator>(*deviceEnd, scenario);
        pump.AddPeer(*device);
        port.SetOpen(true);
        std::filesystem::create_directories(folder);
        WriteFile("INSTALL.MEN", MenLine());
        WriteFile("BIG.BIN", Pattern(kBigSize, 5));
    }
    // The device is removed from the pump before the members are destroyed, so the pump keeps no
    // reference to a freed peer.
    ~TransferTest() override { pump.RemovePeer(*device); }

    void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    // Runs the installation; act is called on the copy window right after
    // the run created and showed it.
    int32_t Run(const std::function<void(TDlgTavlixKopieren&)>& act) {
        // The wrapped factory calls act on each window it creates and then hands that window on to
        // the run.
        const auto create = gui::CopyWindowFactory(nullptr);
        install::tInstallationRun run(port, [&] {
            auto window = create();
            act(static_cast<TDlgTavlixKopieren&>(*window));
            return window;
        });
        install::InstallDescription description;
        // The connect callback sets the line handshake and activates the port, which the run
        // expects the connection dialog to do.
        EXPECT_TRUE(run.Run(folder, description, [&] {
            port.LineHandshake = true;
            port.SetActive(true);
        }));
        return run.LastResult;
    }

    static constexpr size_t kBigSize = 24 * 1024; // twelve blocks, about 13 s on the line

    testsupport::NumberedTexts texts;
    testsupport::ScriptedDialogs dialogs;
    testsupport::TempDir root;
    // The nested folder names make the source path too wide for its label, so the window has to
    // shorten it.
    std::filesystem::path folder =
        root.Path() / "Gerätesoftware" / "PERIBLOCK Messprogramm 2001 für alle Geräte";
    devicelink::VirtualNullModem modem;
    std::unique_ptr<devicelink::NullModemEnd> deviceEnd;
    devicelink::tTavlixComport port;
    std::unique_ptr<devicelink::DeviceSimulator> device;
};

} // namespace

// The window neither resizes nor offers a system menu or close button. Its centring assumes a
// frame 6 pixels wider and 28 higher than the client, 418 by 193.
TEST_F(CopyWindowTest, LayoutAsDesigned) {
    TDlgTavlixKopieren window(nullptr);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Kopieren");
    EXPECT_EQ(window.size(), QSize(412, 165));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()); // a single border: no resizing
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(window.pos(), QPoint((screen.width() - 418) / 2, (screen.height() - 193) / 2));
    EXPECT_EQ(Overall(window).size(), QSize(375, 25));
    EXPECT_EQ(File(window).size(), QSize(300, 25));
    EXPECT_EQ(Overall(window).ForeColor(), QColor(0, 0, 255));
    EXPECT_EQ(File(window).ForeColor(), QColor(0, 0, 128));
    for (gui::Gauge* gauge : {&Overall(window), &File(window)}) {
        EXPECT_TRUE(gauge->font().bold());
        EXPECT_EQ(gauge->font().pointSize(), 10);
    }
    EXPECT_EQ(Label(window, "Label1").text(), "Kopieren von:");
    EXPECT_EQ(Label(window, "Label2").text(), "Nach:");
    EXPECT_EQ(Label(window, "Label6").text(), "(lokal)");
    EXPECT_EQ(Label(window, "Label5").text(), "(Periblock)");
    EXPECT_EQ(Label(window, "Label3").width(), 250);
    EXPECT_EQ(Label(window, "Label4").width(), 250);
    // Before the first file: the layout's action and the file gauge at 0 %.
    EXPECT_EQ(Label(window, "lbAktion").text(), "Empfangen...");
    EXPECT_TRUE(File(window).isVisible());
    EXPECT_EQ(File(window).PercentDone(), 0);
    EXPECT_EQ(Child<QPushButton>(window, "cancelBtn").text(), "Abbrechen");
    CheckWindow(window, "Start");
}

// Clicking Cancel sets the port's CancelRequest and the mrCancel result, but the window stays up,
// and close() does not hide it either.
TEST_F(CopyWindowTest, CancelSetsTheCancelRequestAndTheModalResultButLeavesItOpen) {
    devicelink::VirtualNullModem modem(pump, false);
    devicelink::tTavlixComport port(modem.TakeEnd(devicelink::VirtualNullModem::Near));
    TDlgTavlixKopieren window(nullptr);
    window.Port = &port;
    window.show();
    CheckWindow(window, "Cancel");
    EXPECT_TRUE(window.NotCancelled());
    testgui::ClickButton(window, "cancelBtn");
    EXPECT_TRUE(port.CancelRequest);
    EXPECT_FALSE(window.NotCancelled());
    EXPECT_EQ(window.result(), framework::mrCancel);
    window.close(); // neither closing
    EXPECT_TRUE(window.isVisible());

    // Without a port only the modal result changes; Escape is the Cancel button.
    TDlgTavlixKopieren second(nullptr);
    second.show();
    CheckWindow(second, "CancelWithoutPort");
    testgui::PressKey(second, Qt::Key_Escape);
    EXPECT_FALSE(second.NotCancelled());
    EXPECT_EQ(second.result(), framework::mrCancel);
    EXPECT_TRUE(second.isVisible());
}

// Percentages are truncated. 500 of 4000 is 12 %. After another 100, the file is at 600 of 1000.
// AdvanceOverall adds the remaining 1000 of the skipped file, so the overall total is 1600 of
// 4000, or 40 %. Advance pumps only when asked and the file's percentage has changed.
TEST_F(CopyWindowTest, GaugesFollowTheCountsWithoutPumpingUnasked) {
    TDlgTavlixKopieren window(nullptr);
    window.show();
    window.SetTotal(4000, 0);
    window.StartAction("Senden...", 1000);
    EXPECT_EQ(Label(window, "lbAktion").text(), "Senden...");
    const int rounds = pump.Rounds();
    window.Advance(500, false);
    EXPECT_EQ(pump.Rounds(), rounds); // no messages processed
    EXPECT_EQ(File(window).PercentDone(), 50);
    EXPECT_EQ(Overall(window).PercentDone(), 12); // 500 of 4000, cut
    CheckWindow(window, "Half");
    window.Advance(100, true); // the percentage changed: messages are processed
    EXPECT_EQ(pump.Rounds(), rounds + 1);
    window.AdvanceOverall(1000, false); // a skipped file shows the file gauge full
    EXPECT_EQ(File(window).PercentDone(), 100);
    EXPECT_EQ(Overall(window).PercentDone(), 40);
    CheckWindow(window, "Progress");
    window.EndAction();
    EXPECT_FALSE(File(window).isVisible());
    EXPECT_FALSE(Label(window, "lbAktion").isVisible());
    CheckWindow(window, "BetweenFiles");
}

// 52,428,800 bytes in steps of 4000 take 13,108 calls, the last one 800 bytes. Each step adds less
// than one hundredth of a percent, so every percentage from 0 to 100 comes up, and each is drawn
// just once.
TEST_F(CopyWindowTest, AFileOf50MegabytesRunsFrom0To100) {
    // The window pumps at every change of the file's percentage: each one is
    // drawn once, in order.
    struct RecordingWindow : TDlgTavlixKopieren {
        using TDlgTavlixKopieren::TDlgTavlixKopieren;
        std::vector<int> drawn;
        // Records the file gauge's value at each pump that Advance triggers, after the base class
        // has drawn it.
        void Pump() override {
            TDlgTavlixKopieren::Pump();
            drawn.push_back(findChild<gui::Gauge*>("balken2")->PercentDone());
        }
    };
    constexpr int32_t kSize = 50 * 1024 * 1024;
    RecordingWindow window(nullptr);
    window.show();
    window.SetTotal(kSize, 0);
    window.StartAction("Senden...", kSize);
    for (int32_t done = 0; done < kSize; done += 4000)
        ASSERT_TRUE(window.Advance(std::min(4000, kSize - done), true));
    std::vector<int> expected; // 0: the first report always pumps
    for (int percent = 0; percent <= 100; ++percent)
        expected.push_back(percent);
    EXPECT_EQ(window.drawn, expected);
    EXPECT_EQ(Overall(window).PercentDone(), 100);
    CheckWindow(window, "Full");
}

TEST_F(TransferTest, ShowsTheTransferToTheDevice) {
    QPointer<TDlgTavlixKopieren> shown;
    std::string early;
    const int32_t result = Run([&](TDlgTavlixKopieren& window) {
        shown = &window;
        EXPECT_TRUE(window.isVisible()); // shown modeless
        EXPECT_FALSE(window.isModal());
        const uint64_t start = pump.NowMs();
        // One virtual second in, the overall gauge's tool tip is captured. It should still be
        // empty, since no rate is shown yet.
        pump.PostAt(start + 1000, [&] { early = Overall(*shown).toolTip().toStdString(); });
        // Six seconds into a transfer of about 13 s, both gauges must be between 10 and 90 %. The
        // source label shows a path shortened with "..." to fit 250 pixels, and its tool tip holds
        // the full path.
        pump.PostAt(start + 6000, [&] {
            ASSERT_TRUE(shown);
            TDlgTavlixKopieren& w = *shown;
            EXPECT_EQ(Label(w, "lbAktion").text(), "Senden...");
            EXPECT_TRUE(File(w).isVisible());
            const QString path = QString::fromStdString((folder / "BIG.BIN").string());
            QLabel& source = Label(w, "Label3");
            EXPECT_EQ(source.toolTip(), path);
            EXPECT_NE(source.text(), path);
            EXPECT_TRUE(source.text().endsWith("/BIG.BIN")) << source.text().toStdString();
            EXPECT_TRUE(source.text().contains("...")) << source.text().toStdString();
            EXPECT_LE(source.fontMetrics().horizontalAdvance(source.text()), 250);
            EXPECT_EQ(Label(w, "Label4").text(), "BIG.BIN");
            EXPECT_EQ(Label(w, "Label4").toolTip(), "BIG.BIN");
            EXPECT_GT(File(w).PercentDone(), 10);
            EXPECT_LT(File(w).PercentDone(), 90);
            EXPECT_GT(Overall(w).PercentDone(), 10);
            EXPECT_LT(Overall(w).PercentDone(), 90);
            const std::string hint = Overall(w).toolTip().toStdString();
            EXPECT_NE(hint.find("Übertragungsrate: "), std::string::npos) << hint;
            EXPECT_NE(hint.find(" kB/s, Restzeit: 0:"), std::string::npos) << hint;
            CheckWindow(w, "MidTransfer");
        });
    });
    EXPECT_EQ(result, install::kRunMarked);
    EXPECT_EQ(dialogs.LastMessage().Text, "T710");
    EXPECT_TRUE(early.empty()) << early; // no rate in the first seconds
    // The QPointer clears when the run deletes the window, so false here means it was freed.
    EXPECT_FALSE(shown);                 // freed by the run
    const auto& files = device->Record().Files;
    // Both files of the folder reached the device, and the second one, BIG.BIN, is intact.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].Name, "BIG.BIN");
    EXPECT_EQ(std::string(files[1].Data.begin(), files[1].Data.end()), Pattern(kBigSize, 5));
}

TEST_F(TransferTest, CancelEndsTheTransfer) {
    const int32_t result = Run([&](TDlgTavlixKopieren& window) {
        // Cancel is clicked four seconds in, well before the transfer ends. The last file arrives
        // unconfirmed and short of its full size.
        pump.PostAt(pump.NowMs() + 4000, [&] {
            CheckWindow(window, "Cancelling");
            testgui::ClickButton(window, "cancelBtn");
            EXPECT_TRUE(port.CancelRequest);
        });
    });
    EXPECT_TRUE(result & install::kRunMarked);
    EXPECT_EQ(dialogs.LastMessage().Text, "T707");
    const auto& files = device->Record().Files;
    ASSERT_FALSE(files.empty());
    EXPECT_FALSE(files.back().Confirmed);
    EXPECT_LT(files.back().Data.size(), kBigSize);
}
