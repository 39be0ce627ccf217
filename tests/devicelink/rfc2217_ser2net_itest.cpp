/*
 * Checks Rfc2217Port against a ser2net process that serves a pseudo-terminal. FindSer2net locates
 * the program and FreeLoopbackPort picks a loopback port for its listener. The test writes a
 * configuration and opens the port with retries. It then sends bytes with IAC runs both ways and
 * changes the rate twice.
 */
#include "devicelink/rfc2217_port.h"
#include "framework/realtime_pump.h"
#include "tests/support/child_process.h"
#include "tests/support/pty_pair.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <poll.h>
#include <unistd.h>

using namespace devicelink;

namespace {

// Returns the first executable ser2net found in four usual directories, or an empty path. The test
// turns an empty path into a failure that names the install script.
std::filesystem::path FindSer2net() {
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin"}) {
        const std::filesystem::path path = std::filesystem::path(dir) / "ser2net";
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

// Binds port 0 to learn a free port, then releases it for ser2net to listen on.
uint16_t FreeLoopbackPort() {
    std::string error;
    const int fd = ListenTcp({"127.0.0.1", 0}, error);
    const uint16_t port = LocalPort(fd);
    close(fd);
    return port;
}

} // namespace

// ser2net serves a pseudo-terminal with RFC 2217; the terminal has no modem
// lines, so the test covers settings and data.
TEST(Ser2netInterop, BaudChangeAndDataWithIacBytesBothWays) {
    const auto ser2net = FindSer2net();
    ASSERT_FALSE(ser2net.empty()) << "ser2net is not installed: scripts/install-deps installs it";
    framework::RealTimePump pump;
    framework::ScopedPump scoped(pump);
    testsupport::PtyPair pty;
    testsupport::TempDir dir;
    const uint16_t tcpPort = FreeLoopbackPort();
    // ser2net accepts RFC 2217 telnet on the chosen loopback port and connects it to the pty
    // slave. The line starts at 9600 baud, no parity, 8 data bits and 1 stop bit.
    const auto config = dir.Write("ser2net.yaml", "connection: &con1\n"
                                                  "    accepter: telnet(rfc2217),tcp,127.0.0.1," +
                                                      std::to_string(tcpPort) +
                                                      "\n"
                                                      "    connector: serialdev," +
                                                      pty.SlavePath() + ",9600n81,local\n");
    testsupport::ChildProcess server(ser2net, {"-n", "-d", "-c", config.string()});

    Rfc2217Port port("rfc2217://127.0.0.1:" + std::to_string(tcpPort));
    // The rate is set while the port is closed, so 57600 has to be sent on opening. The pty shows
    // it after data has crossed.
    port.SetBaud(57600);
    // ser2net takes a moment to listen; a refused connection fails at once.
    for (int attempt = 0; attempt < 100 && !port.IsOpen(); ++attempt) {
        try {
            port.SetOpen(true);
        } catch (const EAPDException&) {
            poll(nullptr, 0, 20);
        }
    }
    ASSERT_TRUE(port.IsOpen());
    const auto waitFor = [&](const std::function<bool()>& condition) {
        return pump.WaitUntil(condition, pump.NowMs() + 3000, true);
    };

    std::vector<uint8_t> bytes{0xFF, 0x00, 0xFF, 0xFF, 0x0D, 0x0A, 0xFE, 0x7F};
    port.Queue(bytes.data(), bytes.size());
    EXPECT_EQ(pty.Read(bytes.size()), bytes);
    EXPECT_TRUE(waitFor([&] { return pty.Baud() == 57600; }));

    std::reverse(bytes.begin(), bytes.end());
    pty.Write(bytes);
    ASSERT_TRUE(waitFor([&] { return port.InCount() == bytes.size(); }));
    std::vector<uint8_t> got(bytes.size());
    port.Take(got.data(), got.size());
    EXPECT_EQ(got, bytes);

    port.SetBaud(115200);
    EXPECT_TRUE(waitFor([&] { return pty.Baud() == 115200; }));
    port.SetOpen(false);
    server.Kill(SIGTERM);
}
