/*
 * Tests the demo setup: kelvorinstall::DemoDevices puts simulated devices behind COM1 and COM2 and
 * lists them through its enumerator, and SampleFolders picks the sample folder. Identify opens a
 * mapped port at a given rate and sends the identification command. It returns the text of the
 * answer packet, or an empty string when nothing valid comes back.
 */
#include "demo.h"

#include "devicelink/mapped_port.h"
#include "devicelink/port_table.h"
#include "devicelink/vek_tavlix_comport.h"
#include "framework/virtual_pump.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The answer of the device to the identification command, at the rate given.
std::string Identify(int comNumber, int32_t baud) {
    // The port follows the open, activate, command, receive, deactivate and close sequence that
    // the devices are expected to answer.
    devicelink::tTavlixComport port(std::make_unique<devicelink::MappedPort>());
    port.SetComNumber(static_cast<uint16_t>(comNumber));
    port.SetBaud(baud);
    port.LineHandshake = true;
    port.SetOpen(true);
    port.SetActive(true);
    std::string answer;
    if (port.SendCommand(devicelink::kCmdIdentify) == 0) {
        uint8_t block[64];
        uint16_t length = sizeof block;
        // The first byte of the packet is a length. The copy takes that many bytes, but never more
        // than the packet holds after that byte.
        if (port.ReceivePacket(block, length) == 0 && length > 0)
            answer.assign(block + 1, block + 1 + std::min<int>(block[0], length - 1));
    }
    port.SetActive(false);
    port.SetOpen(false);
    return answer;
}

} // namespace

// Each simulated device answers only at its own rate, so COM2 at 19200 gives an empty answer. The
// global port table is cleared at the end so the mapped ports do not reach later tests.
TEST(Demo, SimulatedDevicesBehindCom1AndCom2AtTheirProtocolsRates) {
    framework::VirtualPump pump(1000000);
    framework::ScopedPump installed(pump);
    kelvorinstall::DemoDevices devices;
    EXPECT_EQ(Identify(1, 19200), "Ich bin ein PERIBLOCK!");
    EXPECT_EQ(Identify(2, 57600), "Ich bin ein VESTRANO!");
    EXPECT_EQ(Identify(2, 19200), "") << "a real device answers at its own rate only";

    const auto ports = kelvorinstall::DemoDevices::Enumerator();
    ports->Update();
    ASSERT_GE(ports->Count(), 2);
    EXPECT_EQ(ports->Items(0)->Name, "COM1: PERIBLOCK (simuliert)");
    EXPECT_EQ(ports->Items(1)->Name, "COM2: VESTRANO (simuliert)");
    devicelink::PortTable::Global().Clear();
}

// With no samples folder beside bin, the build-time KELVOR_SAMPLES_DIR is returned, normalized and
// with a trailing slash. Once build/samples/Gerätesoftware exists, that folder wins.
TEST(Demo, SampleFoldersBesideTheProgramsFolderElseWhereTheBuildMadeThem) {
    testsupport::TempDir build;
    fs::create_directories(build / "bin");
    EXPECT_EQ(kelvorinstall::SampleFolders(build / "bin"),
              fs::path(KELVOR_SAMPLES_DIR).lexically_normal().string() + "/");
    fs::create_directories(build / "samples" / "Gerätesoftware");
    EXPECT_EQ(kelvorinstall::SampleFolders(build / "bin"),
              (build / "samples" / "Gerätesoftware").string() + "/");
}
