/*
 * Runs the device link against a kelvor-devsim child process reached over RFC 2217 on loopback.
 * DevsimLink starts the program with a scenario, reads the URL it prints and maps COM201 to that
 * URL in the global port table. It then opens a tTavlixComport whose MappedPort resolves that
 * number. Finish closes the port and checks the report that devsim writes when it ends. The
 * program's own command line and device mode are tested without the link.
 */
#include "devicelink/connection_probe.h"
#include "devicelink/copy_progress.h"
#include "devicelink/mapped_port.h"
#include "devicelink/port_table.h"
#include "devicelink/vek_handshake.h"
#include "devicelink/vek_tavlix_comport.h"
#include "framework/realtime_pump.h"
#include "tests/support/child_process.h"
#include "tests/support/device_link_fixture.h"
#include "tests/support/pty_pair.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace devicelink;
using testsupport::ChildProcess;

namespace {

// This is the number the port table maps to the devsim URL; error messages name it as COM201
// followed by the URL in parentheses.
constexpr uint16_t kComNumber = 201;

// kelvor-devsim serving one device on loopback; the device link reaches it
// as COM201 through the port table, by the same code as a local port.
class DevsimLink : public ::testing::Test {
protected:
    void Start(std::vector<std::string> scenario) {
        // Port 0 lets the system choose the listening port, which devsim announces as its first
        // line of output. report.json and out lie in the test's temporary directory.
        scenario.insert(scenario.end(),
                        {"--listen", "127.0.0.1:0", "--report", (dir / "report.json").string(),
                         "--out", (dir / "out").string()});
        devsim =
            std::make_unique<ChildProcess>(testsupport::BuiltProgram("kelvor-devsim"), scenario);
        url = devsim->ReadLine();
        ASSERT_TRUE(url.starts_with("rfc2217://127.0.0.1:")) << url;
        PortTable::Global().SetEntry(kComNumber, url);
        port.SetComNumber(kComNumber);
        port.timeOut = 3;
        port.SetOpen(true);
        ASSERT_TRUE(WaitFor([&] { return port.Connected(); })) << "the device raises DTR";
    }

    // The port closes, the server sees the client go and writes its report;
    // the device saw nothing against the protocol.
    std::string Finish() {
        // The port is deactivated and closed first, so that devsim sees the client go, ends with
        // code 0 and has written the report read below.
        port.SetActive(false);
        port.SetOpen(false);
        EXPECT_EQ(devsim->Wait(), 0);
        const std::string report = testsupport::ReadFile(dir / "report.json");
        EXPECT_NE(report.find("\"violations\": []"), std::string::npos) << report;
        return report;
    }

    bool WaitFor(const std::function<bool()>& condition, uint64_t ms = 3000) {
        return pump.WaitUntil(condition, pump.NowMs() + ms, true);
    }

    std::string Identify() {
        EXPECT_EQ(port.SendCommand(kCmdIdentify), 0);
        uint8_t answer[256];
        uint16_t length = sizeof answer;
        EXPECT_EQ(port.ReceivePacket(answer, length), 0);
        // answer[0] is read as the length of the text after it, clamped to the bytes received.
        // With length 10 and answer[0] 20, the text is bytes 1 to 9. If nothing is received, the
        // result is an empty string.
        return length > 0 ? std::string(answer + 1, answer + std::min<int>(answer[0] + 1, length))
                          : std::string();
    }

    // Members are built in this order and destroyed in reverse. So the pump is registered before
    // the port exists, the port goes before devsim, and devsim goes before the temporary
    // directory.
    framework::RealTimePump pump;
    framework::ScopedPump scoped{pump};
    testsupport::TempDir dir;
    std::unique_ptr<ChildProcess> devsim;
    std::string url;
    tTavlixComport port{std::make_unique<MappedPort>()};
};

} // namespace

TEST_F(DevsimLink, NewerLineDisciplineWithHandshakeAndSwitchTo115200) {
    Start({"--family", "vestrano", "--version", "0x302", "--turnaround-ms", "50"});
    testsupport::ScriptedDialogs dialogs; // a failed probe's question fails the test
    tConnectionProbe probe(port);
    probe.AcceptedFamilies = kFamilyNew;
    port.SetBaud(57600);
    EXPECT_TRUE(probe.Probe());
    EXPECT_TRUE(probe.LinkEstablished);
    EXPECT_EQ(port.DeviceVersion, 0x302);
    // The probe starts at 57600, so 115200 can only come from the switch after the handshake.
    EXPECT_EQ(port.Baud(), 115200); // both ends switched after the handshake

    const std::string report = Finish();
    EXPECT_NE(report.find("\"handshake\": \"00010203fa0f"), std::string::npos) << report;
    EXPECT_NE(report.find("\"commands\": [5000]"), std::string::npos) << report;
}

TEST_F(DevsimLink, OlderLineDisciplineSendsAFileWithIacBytes) {
    Start({"--family", "periblock"});
    testsupport::ScriptedDialogs dialogs;
    tConnectionProbe probe(port);
    probe.NewProtocol = false;
    probe.AcceptedFamilies = kFamilyOld;
    EXPECT_TRUE(probe.Probe());
    EXPECT_TRUE(probe.LinkEstablished);

    // The content is 5000 bytes of 0xFF, with every third byte set to the low byte of its index.
    // Positions 0, 3 and 6 hold 0, 3 and 6, position 255 stays 0xFF and position 258 holds 2, so
    // nearly every byte needs Telnet escaping.
    std::string content(5000, '\xFF');
    for (size_t i = 0; i < content.size(); i += 3)
        content[i] = static_cast<char>(i);
    const auto file = dir.Write("DATEI.BIN", content);
    // The old-protocol installation must be announced successfully before the file is sent; the
    // ASSERT ends the test otherwise.
    ASSERT_EQ(testsupport::AnnounceOldInstallation(port, 5000, 1), 0);
    tCopyProgress copy;
    copy.Port = &port;
    copy.SetTotal(static_cast<int32_t>(content.size()), 0);
    port.BlockSize = 2048;
    EXPECT_EQ(port.SendFile(file, "DATEI.BIN", true, copy), 0) << port.LastError;
    EXPECT_EQ(port.SendCommand(kCmdInstallationComplete), 0);

    const std::string report = Finish();
    EXPECT_NE(report.find("\"name\": \"DATEI.BIN\", \"size\": 5000"), std::string::npos) << report;
    EXPECT_NE(report.find("\"commands\": [5000, 5112, 5110, 5114]"), std::string::npos) << report;
    // devsim stores what it received under out, and that must equal content byte for byte, so
    // every doubled IAC was undone.
    EXPECT_EQ(testsupport::ReadFile(dir / "out" / "DATEI.BIN"), content);
}

// The server goes while the line is down: the block waits one period for
// CTS, which reads low on a lost connection; the port then refuses to queue,
// naming the address.
TEST_F(DevsimLink, ServerVanishingEndsTheBlockWithinTheTimeOut) {
    Start({"--family", "periblock", "--turnaround-ms", "400"});
    port.LineHandshake = true;
    port.SetActive(true);
    port.timeOut = 1;
    // SIGKILL ends devsim without any orderly close of the connection.
    devsim->Kill(SIGKILL);
    devsim->Wait();
    const uint64_t start = pump.NowMs();
    EXPECT_EQ(port.SendCommand(kCmdIdentify), 1006);
    // 18 ticks of 55 ms give the 990 ms lower bound. The 1500 ms upper bound shows that the wait
    // ends after one period.
    EXPECT_GE(pump.NowMs() - start, 18u * 55); // one period of 18 ticks
    EXPECT_LT(pump.NowMs() - start, 1500u);
    EXPECT_FALSE(port.Connected());
    const uint8_t byte = 0;
    try {
        port.Library().Queue(&byte, 1);
        FAIL() << "queued on a lost connection";
    } catch (const EAPDException& e) {
        EXPECT_NE(e.Message.find("COM201 (" + url + ")"), std::string::npos) << e.Message;
    }
}

// Every invalid command line ends with exit code 2 and --help ends with 0. Rejected are listening
// on all addresses, an address without a port, an unknown family and no arguments at all.
// localhost is accepted and stops with 0 on SIGTERM.
TEST(DevsimProgram, ListensOnLoopbackOnlyUnlessAllowed) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    for (const Case& c : {Case{{"--listen", "0.0.0.0:0"}, 2}, Case{{"--listen", "127.0.0.1"}, 2},
                          Case{{"--family", "x", "--listen", "127.0.0.1:0"}, 2}, Case{{}, 2},
                          Case{{"--help"}, 0}}) {
        ChildProcess devsim(testsupport::BuiltProgram("kelvor-devsim"), c.args);
        EXPECT_EQ(devsim.Wait(), c.exitCode) << (c.args.empty() ? "" : c.args[0]);
    }
    ChildProcess local(testsupport::BuiltProgram("kelvor-devsim"), {"--listen", "localhost:0"});
    EXPECT_TRUE(local.ReadLine().starts_with("rfc2217://localhost:"));
    local.Kill(SIGTERM);
    EXPECT_EQ(local.Wait(), 0);
}

TEST(DevsimProgram, DrivesASerialDeviceUntilStopped) {
    testsupport::PtyPair pty;
    testsupport::TempDir dir;
    ChildProcess devsim(testsupport::BuiltProgram("kelvor-devsim"),
                        {"--device", pty.SlavePath(), "--report", (dir / "r.json").string()});
    // In device mode devsim prints the device path instead of a URL, and a run without traffic
    // reports no commands.
    EXPECT_EQ(devsim.ReadLine(), pty.SlavePath());
    devsim.Kill(SIGTERM);
    EXPECT_EQ(devsim.Wait(), 0);
    EXPECT_NE(testsupport::ReadFile(dir / "r.json").find("\"commands\": []"), std::string::npos);
}

// The installer proposes 19200 baud for the old protocol and 57600 for the
// new one; the device's line starts at the rate of its family.
TEST(DevsimProgram, LineRateFollowsTheFamilyUnlessGiven) {
    struct Case {
        std::vector<std::string> args;
        unsigned baud;
    };
    for (const Case& c :
         {Case{{"--family", "periblock"}, 19200}, Case{{"--family", "vestrano"}, 57600},
          Case{{}, 57600}, Case{{"--family", "vestrano", "--baud", "38400"}, 38400},
          Case{{"--baud", "115200", "--family", "periblock"}, 115200}}) {
        testsupport::PtyPair pty;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--device", pty.SlavePath()});
        ChildProcess devsim(testsupport::BuiltProgram("kelvor-devsim"), args);
        EXPECT_EQ(devsim.ReadLine(), pty.SlavePath());
        // The rate is read right after the first line, so devsim must set it before printing.
        // --baud wins over the family whichever comes first.
        EXPECT_EQ(pty.Baud(), c.baud) << (c.args.empty() ? "" : c.args.back());
        devsim.Kill(SIGTERM);
        EXPECT_EQ(devsim.Wait(), 0);
    }
}
