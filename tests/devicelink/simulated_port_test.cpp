/*
 * Checks the simulated devices that InstallSimulatedDevices makes reachable through port-table
 * entries starting with sim:. One test runs on virtual time; the other runs on real time with the
 * device on its own thread. Each opens a tTavlixComport on a MappedPort, waits for the device's
 * DTR and identifies the device. On virtual time it also inspects the record the device keeps.
 */
#include "devicelink/mapped_port.h"
#include "devicelink/port_table.h"
#include "devicelink/simulated_port.h"
#include "devicelink/vek_tavlix_comport.h"
#include "framework/realtime_pump.h"
#include "framework/virtual_pump.h"

#include <gtest/gtest.h>

using namespace devicelink;

namespace {
// The simulated device behind a mapped port, while it is open.
const DeviceRecord& RecordBehind(tTavlixComport& port) {
    // Both casts are reference casts, so a library that is not a MappedPort, or an inner port that
    // is not a SimulatedDevicePort, throws std::bad_cast.
    auto& mapped = dynamic_cast<MappedPort&>(port.Library());
    return *dynamic_cast<SimulatedDevicePort&>(*mapped.Inner()).Record();
}

std::string Identify(tTavlixComport& port) {
    EXPECT_EQ(port.SendCommand(kCmdIdentify), 0);
    uint8_t answer[64];
    uint16_t length = sizeof answer;
    EXPECT_EQ(port.ReceivePacket(answer, length), 0);
    // answer[0] gives the text length, clamped to the length - 1 bytes after it. With 12 bytes
    // received and answer[0] 30, 11 characters are taken.
    return length > 0 ? std::string(answer + 1, answer + 1 + std::min<int>(answer[0], length - 1))
                      : "";
}
} // namespace

// The demo's simulated devices behind COM numbers, on virtual time.
TEST(SimulatedDevices, AnswerBehindTheirComNumbers) {
    framework::VirtualPump pump(1000000);
    framework::ScopedPump scoped(pump);
    InstallSimulatedDevices();
    PortTable::Global().SetEntry(97, "sim:periblock");
    PortTable::Global().SetEntry(98, "sim:vestrano");

    tTavlixComport port(std::make_unique<MappedPort>());
    port.LineHandshake = true;
    port.SetComNumber(97);
    port.SetOpen(true);
    // Advancing virtual time lets the device raise DTR before Connected is checked.
    pump.Advance(100);
    EXPECT_TRUE(port.Connected()) << "the device raises DTR";
    port.SetActive(true);
    EXPECT_EQ(Identify(port), "Ich bin ein PERIBLOCK!");
    EXPECT_EQ(RecordBehind(port).Commands, std::vector<uint16_t>{kCmdIdentify});
    EXPECT_TRUE(RecordBehind(port).Violations.empty());

    port.SetComNumber(98); // closes COM97 and opens COM98
    port.SetActive(true);
    EXPECT_EQ(Identify(port), "Ich bin ein VESTRANO!");
    EXPECT_TRUE(RecordBehind(port).Violations.empty());
    port.SetOpen(false);

    // With the factory removed, a sim: entry can no longer be opened: SetOpen throws and the port
    // stays closed.
    SetSimulatedPortFactory(nullptr);
    port.SetComNumber(97);
    EXPECT_THROW(port.SetOpen(true), EAPDException);
    EXPECT_FALSE(port.Open());
}

// As in the demo: the device runs on a thread of its own against real time.
TEST(SimulatedDevices, AnswerOnRealTime) {
    framework::RealTimePump pump;
    framework::ScopedPump scoped(pump);
    InstallSimulatedDevices();
    PortTable::Global().SetEntry(98, "sim:vestrano");
    tTavlixComport port(std::make_unique<MappedPort>());
    port.LineHandshake = true;
    port.SetComNumber(98);
    port.SetOpen(true);
    EXPECT_TRUE(pump.WaitUntil([&] { return port.Connected(); }, pump.NowMs() + 3000, true));
    port.SetActive(true);
    EXPECT_EQ(Identify(port), "Ich bin ein VESTRANO!");
    port.SetOpen(false);
    SetSimulatedPortFactory(nullptr);
}
