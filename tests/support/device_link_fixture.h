#pragma once

#include "devicelink/connection_probe.h"
#include "devicelink/device_simulator.h"
#include "devicelink/vek_tavlix_comport.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/virtual_pump.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace testsupport {

// The blocks of the probe's identification: command 5000 and the device's answer.
constexpr int kProbeBlocks = 2;

// Announces an installation in the old protocol (command 5112, three short
// strings, the totals) and waits for the device's decision past its busy
// commands: 0 when it accepted, else the code of the failed block or the
// refusing command.
inline int AnnounceOldInstallation(devicelink::tTavlixComport& port, int32_t total, int16_t count) {
    const auto send = [&](std::vector<uint8_t> block) {
        return port.SendPacket(block.data(), static_cast<uint16_t>(block.size()));
    };
    int code = port.SendCommand(devicelink::kCmdInstallation);
    for (const char* text : {"\x0CTestsoftware", "\x04TEST",
                             "\x05"
                             "A.BIN"})
        if (code == 0)
            code = send(std::vector<uint8_t>(text, text + std::strlen(text)));
    const auto t = static_cast<uint32_t>(total);
    if (code == 0)
        code = send({static_cast<uint8_t>(t), static_cast<uint8_t>(t >> 8),
                     static_cast<uint8_t>(t >> 16), static_cast<uint8_t>(t >> 24),
                     static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)});
    for (uint16_t decision = 0; code == 0 && decision != devicelink::kCmdAccepted;) {
        uint8_t block[11] = {};
        uint16_t length = sizeof block;
        code = port.ReceivePacket(block, length);
        if (code == 0 && devicelink::IsCommand(block, length, decision) &&
            decision == devicelink::kCmdRefused)
            code = decision;
    }
    return code;
}

// The program's port and a simulated device on the two ends of a virtual
// null-modem, on virtual time. The device checks everything it receives
// against the protocol: a test that used it fails on any violation.
struct DeviceLink {
    explicit DeviceLink(devicelink::DeviceScenario scenario = {}, int32_t baud = 19200,
                        bool pacing = false)
        : modem(pump, pacing), deviceEnd(modem.TakeEnd(devicelink::VirtualNullModem::Far)),
          port(modem.TakeEnd(devicelink::VirtualNullModem::Near)) {
        deviceEnd->SetBaud(baud);
        port.SetBaud(baud);
        device = std::make_unique<devicelink::DeviceSimulator>(*deviceEnd, std::move(scenario));
        pump.AddPeer(*device);
        port.SetOpen(true);
    }
    ~DeviceLink() {
        ExpectNoViolations();
        pump.RemovePeer(*device);
    }

    // Puts another device on the line.
    void UseScenario(devicelink::DeviceScenario scenario) {
        ExpectNoViolations();
        pump.RemovePeer(*device);
        expectedViolations_.clear();
        device = std::make_unique<devicelink::DeviceSimulator>(*deviceEnd, std::move(scenario));
        pump.AddPeer(*device);
    }

    // Finds the device as the connection dialog does, with the old protocol:
    // RTS/CTS around every block. Returns 0 or the probe's failure code.
    int ConnectOld() { return Connect(false, devicelink::kFamilyOld | devicelink::kFamilyNew); }

    // The same with the new protocol: the line raised once, the handshake
    // offering the version (0x302 when only the new families are accepted),
    // from 0x302 on at 115200 baud.
    int ConnectNew(uint16_t version = 0x301) {
        return Connect(true, version >= 0x302 ? devicelink::kFamilyNew
                                              : devicelink::kFamilyOld | devicelink::kFamilyNew);
    }

    const devicelink::DeviceRecord& Record() const { return device->Record(); }

    // A test that sends something against the protocol on purpose names the
    // violation it expects; only the others fail the test.
    void ExpectViolation(std::string line) { expectedViolations_.push_back(std::move(line)); }
    std::vector<std::string> UnexpectedViolations() const {
        std::vector<std::string> unexpected;
        for (const std::string& line : device->Record().Violations)
            if (std::find(expectedViolations_.begin(), expectedViolations_.end(), line) ==
                expectedViolations_.end())
                unexpected.push_back(line);
        return unexpected;
    }
    // The blocks the device took from the first-th on.
    std::vector<devicelink::Bytes> BlocksFrom(size_t first) const {
        const auto& blocks = Record().Blocks;
        return {blocks.begin() + static_cast<ptrdiff_t>(std::min(first, blocks.size())),
                blocks.end()};
    }

    framework::VirtualPump pump{1000000};
    framework::ScopedPump installed{pump};
    devicelink::VirtualNullModem modem;
    std::unique_ptr<devicelink::NullModemEnd> deviceEnd;
    devicelink::tTavlixComport port;
    std::unique_ptr<devicelink::DeviceSimulator> device;

private:
    std::vector<std::string> expectedViolations_;

    // A failed probe asks whether to try again; that question fails the test.
    int Connect(bool newProtocol, uint32_t families) {
        ScriptedDialogs unanswered;
        devicelink::tConnectionProbe probe(port);
        probe.NewProtocol = newProtocol;
        probe.AcceptedFamilies = families;
        probe.Probe();
        if (probe.LinkEstablished)
            return 0;
        return probe.LastCode != 0 ? probe.LastCode : -1;
    }

    void ExpectNoViolations() const {
        std::string lines;
        for (const std::string& line : UnexpectedViolations())
            lines += "\n  " + line;
        EXPECT_TRUE(lines.empty()) << "the device saw protocol violations:" << lines;
    }
};

} // namespace testsupport
