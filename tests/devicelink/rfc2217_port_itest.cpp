/*
 * Exercises Rfc2217Port against Rfc2217Server over loopback TCP, with a virtual null-modem cable
 * whose far end plays the device. The server serves the near end on its own thread while the test
 * drives the client and the far end directly. Open failures are checked against FakeServer, a raw
 * socket that sends a fixed reply.
 */
#include "devicelink/rfc2217_port.h"
#include "devicelink/rfc2217_server.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/realtime_pump.h"
#include "framework/win1252.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace devicelink;

namespace {

// Returns 259 bytes: every value from 0 to 255 once, then three more 0xFF. Together with 255 the
// tail forms a run of four IAC bytes.
std::vector<uint8_t> AllByteValues() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<uint8_t>(i));
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF}); // a run of IAC bytes
    return bytes;
}

// The null-modem's far end plays the device; its near end is served over
// RFC 2217 on a thread of its own.
class Rfc2217Loopback : public ::testing::Test {
protected:
    Rfc2217Loopback() {
        // The server runs on its own thread while the test drives the client. The destructor
        // closes the client, stops the server and joins, because destroying a joinable std::thread
        // terminates the program.
        serving = std::thread([this] { server.ServeOne(); });
        client.SetComNumber(5);
    }
    ~Rfc2217Loopback() override {
        client.SetOpen(false);
        server.Stop();
        serving.join();
    }

    bool WaitFor(const std::function<bool()>& condition, uint64_t ms = 3000) {
        return pump.WaitUntil(condition, pump.NowMs() + ms, true);
    }

    std::vector<uint8_t> DeviceReads(size_t n) {
        std::vector<uint8_t> got(n);
        // On timeout this returns an empty vector, so the comparison fails instead of taking bytes
        // that are not there. Otherwise exactly n bytes are taken.
        if (!WaitFor([&] { return device->InCount() >= n; }))
            return {};
        device->Take(got.data(), n);
        return got;
    }

    // Members are initialised in declaration order: the cable before its ends, the far end opened
    // as the device, and the server on the near end. Listen on port 0 runs before the client is
    // built from server.Url(), so the URL carries the port actually bound.
    framework::RealTimePump pump;
    framework::ScopedPump scoped{pump};
    VirtualNullModem cable{pump, false};
    std::unique_ptr<NullModemEnd> served = cable.TakeEnd(VirtualNullModem::Near);
    std::unique_ptr<NullModemEnd> device = [this] {
        auto end = cable.TakeEnd(VirtualNullModem::Far);
        end->SetOpen(true);
        return end;
    }();
    Rfc2217Server server{*served};
    // This member exists only to call Listen at this point in member initialisation.
    bool listening = [this] {
        server.Listen({"127.0.0.1", 0});
        return true;
    }();
    std::thread serving;
    Rfc2217Port client{server.Url()};
};

} // namespace

TEST_F(Rfc2217Loopback, SettingsAndDataWithIacBytesCrossBothWays) {
    device->SetBaud(57600); // the cable garbles bytes between ends of different speeds
    client.SetBaud(57600);
    client.SetOpen(true);
    EXPECT_TRUE(WaitFor([&] { return served->Baud() == 57600; }));

    const std::vector<uint8_t> bytes = AllByteValues();
    client.Queue(bytes.data(), bytes.size());
    EXPECT_EQ(DeviceReads(bytes.size()), bytes);
    EXPECT_TRUE(WaitFor([&] { return client.OutCount() == 0; }));

    device->Queue(bytes.data(), bytes.size());
    ASSERT_TRUE(WaitFor([&] { return client.InCount() == bytes.size(); }));
    std::vector<uint8_t> got(bytes.size());
    client.Take(got.data(), got.size());
    EXPECT_EQ(got, bytes);

    client.SetBaud(115200);
    client.SetParity(pEven);
    EXPECT_TRUE(WaitFor([&] { return served->Baud() == 115200 && served->Parity() == pEven; }));
}

TEST_F(Rfc2217Loopback, OutputLinesReachTheDeviceAndDsrFiresTheTrigger) {
    client.SetDTR(true); // remembered while closed, applied on opening
    client.SetOpen(true);
    // The cable crosses the lines: the client's DTR shows as the device's DSR and its RTS as the
    // device's CTS, so CTS stays low until SetRTS.
    EXPECT_TRUE(WaitFor([&] { return device->DSR() && !device->CTS(); }));
    client.SetRTS(true);
    EXPECT_TRUE(WaitFor([&] { return device->CTS(); }));

    int fired = 0;
    client.OnTriggerModemStatus = [&](uint16_t) { ++fired; };
    const uint16_t trigger = client.AddModemStatusTrigger();
    // The trigger is armed for DSR changes only. The device's DTR reaches the client as DSR and
    // fires it once.
    client.ArmTrigger(trigger, kDsrChanged, true);
    EXPECT_FALSE(client.DSR());
    device->SetDTR(true);
    EXPECT_TRUE(WaitFor([&] { return fired == 1; }));
    EXPECT_TRUE(client.DSR());
    device->SetRTS(true);
    EXPECT_TRUE(WaitFor([&] { return client.CTS(); }));
    EXPECT_EQ(fired, 1); // CTS is not in the mask, and the trigger fires once
}

TEST_F(Rfc2217Loopback, FlushesDiscardOnBothSides) {
    client.SetOpen(true);
    const std::vector<uint8_t> bytes(100, 0x33);
    device->Queue(bytes.data(), bytes.size());
    ASSERT_TRUE(WaitFor([&] { return client.InCount() == bytes.size(); }));
    client.FlushIn();
    EXPECT_EQ(client.InCount(), 0u);
    client.FlushOut();
    EXPECT_EQ(client.OutCount(), 0u);
    const uint8_t marker = 0xAB;
    client.Queue(&marker, 1);
    // A byte queued after both flushes still reaches the device, so flushing leaves the link
    // usable.
    EXPECT_EQ(DeviceReads(1), std::vector<uint8_t>{marker});
}

TEST_F(Rfc2217Loopback, ServerVanishingMakesThePortUnusable) {
    client.SetOpen(true);
    const uint8_t block[3] = {1, 2, 0xFF};
    client.Queue(block, 3);
    ASSERT_EQ(DeviceReads(3).size(), 3u);
    server.Stop();
    serving.join();
    // A fresh empty thread replaces the joined one so that the fixture's destructor can join
    // again. Joining a thread that is not joinable throws.
    serving = std::thread([] {});
    std::string message;
    EXPECT_TRUE(WaitFor([&] {
        try {
            client.Queue(block, 1);
            return false;
        } catch (const EAPDException& e) {
            message = e.Message;
            return true;
        }
    }));
    EXPECT_NE(message.find("COM5 (" + server.Url() + ")"), std::string::npos) << message;
    EXPECT_FALSE(client.DSR());
}

namespace {
// A TCP listener on loopback that answers the first bytes with a fixed reply.
struct FakeServer {
    int listenFd = -1;
    uint16_t port = 0;
    std::thread thread;

    // Binds loopback port 0 and reads the port it was given. The thread accepts one connection and
    // answers the client's first bytes with reply. It then blocks in recv until the client closes.
    explicit FakeServer(std::vector<uint8_t> reply) {
        std::string error;
        listenFd = ListenTcp({"127.0.0.1", 0}, error);
        port = LocalPort(listenFd);
        thread = std::thread([this, reply] {
            const int c = accept(listenFd, nullptr, nullptr);
            uint8_t buffer[64];
            if (recv(c, buffer, sizeof buffer, 0) > 0)
                (void)!send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            recv(c, buffer, sizeof buffer, 0); // until the client gives up
            close(c);
        });
    }
    ~FakeServer() {
        thread.join();
        close(listenFd);
    }
    std::string Url() const { return "rfc2217://127.0.0.1:" + std::to_string(port); }
};
} // namespace

TEST(Rfc2217Open, FailuresNameTheAddressAndTheReason) {
    framework::RealTimePump pump;
    framework::ScopedPump scoped(pump);
    struct Case {
        std::vector<uint8_t> reply;
        std::string expected;
    };
    using telnet::IAC;
    // A stray IAC command and a refusal of the COM-PORT option must each fail the open, with the
    // expected text and the URL in the message. The text is searched after framework::Utf8, while
    // the URL is searched in the raw message.
    for (const Case& c : {Case{{IAC, 7}, "ungültige Telnet-Steuerdaten"},
                          Case{{IAC, telnet::DONT, telnet::OptComPort}, "RFC 2217) nicht"}}) {
        FakeServer fake(c.reply);
        Rfc2217Port port(fake.Url());
        try {
            port.SetOpen(true);
            ADD_FAILURE() << c.expected;
        } catch (const EAPDException& e) {
            EXPECT_NE(framework::Utf8(e.Message).find(c.expected), std::string::npos) << e.Message;
            EXPECT_NE(e.Message.find(fake.Url()), std::string::npos) << e.Message;
        }
        EXPECT_FALSE(port.IsOpen());
    }

    std::string error;
    const int unused = ListenTcp({"127.0.0.1", 0}, error);
    const std::string url = "rfc2217://127.0.0.1:" + std::to_string(LocalPort(unused));
    close(unused); // nobody listens there now
    Rfc2217Port refused(url);
    EXPECT_THROW(refused.SetOpen(true), EAPDException);

    // A missing port, a missing host, another scheme and a port above 65535 are each rejected,
    // with the URL quoted in the message.
    for (const char* bad :
         {"rfc2217://nohost", "rfc2217://:80", "tcp://a:1", "rfc2217://a:99999"}) {
        Rfc2217Port port(bad);
        try {
            port.SetOpen(true);
            ADD_FAILURE() << bad;
        } catch (const EAPDException& e) {
            EXPECT_NE(e.Message.find(std::string("\"") + bad + "\""), std::string::npos);
        }
    }
}
