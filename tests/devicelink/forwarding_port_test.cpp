/*
 * Tests that a ForwardingPort passes settings, modem-status changes, data and closing through to
 * an inner port. The inner port here is the near end of a virtual null-modem cable. The test holds
 * the far end and advances a virtual pump so that queued bytes and line changes get delivered.
 * Each direction is checked by acting on one end and looking at the other.
 */
#include "devicelink/forwarding_port.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/virtual_pump.h"

#include <gtest/gtest.h>

using namespace devicelink;

namespace {
// Forwards to the near end of a cable whose far end the test holds.
struct CablePort : ForwardingPort {
    explicit CablePort(VirtualNullModem& cable) : cable(cable) {}
    // The cable hands each end out once, so the inner port returned here is the near end; the test
    // checks it is reachable through Inner() while the port is open and gone after closing.
    std::unique_ptr<SerialLibrary> MakeInner() override {
        return cable.TakeEnd(VirtualNullModem::Near);
    }
    VirtualNullModem& cable;
};
} // namespace

TEST(ForwardingPort, PassesSettingsDataAndLineChanges) {
    framework::VirtualPump pump;
    framework::ScopedPump scoped(pump);
    VirtualNullModem cable(pump, false);
    auto far = cable.TakeEnd(VirtualNullModem::Far);
    far->SetOpen(true);
    CablePort port(cable);
    // Baud and DTR are set before SetOpen; the checks below show they reached the inner port, and
    // across the cable the far end's DSR.
    port.SetBaud(57600);
    far->SetBaud(57600);
    port.SetDTR(true);
    port.SetOpen(true);
    EXPECT_TRUE(far->DSR());
    EXPECT_EQ(port.Inner()->Baud(), 57600);

    std::vector<uint16_t> fired;
    port.OnTriggerModemStatus = [&](uint16_t handle) { fired.push_back(handle); };
    const uint16_t dsr = port.AddModemStatusTrigger();
    const uint16_t cts = port.AddModemStatusTrigger();
    port.ArmTrigger(dsr, kDsrChanged, true);
    port.ArmTrigger(cts, kCtsChanged, true);
    far->SetDTR(true);
    pump.Advance(10);
    // Only the DSR trigger fires for the far end's DTR, since the cable crosses DTR to DSR; the
    // next step shows RTS reaching CTS the same way.
    EXPECT_EQ(fired, std::vector<uint16_t>{dsr});
    far->SetRTS(true);
    pump.Advance(10);
    EXPECT_EQ(fired, (std::vector<uint16_t>{dsr, cts}));
    EXPECT_TRUE(port.DSR() && port.CTS());

    const uint8_t bytes[3] = {1, 0xFF, 3};
    port.Queue(bytes, 3);
    pump.Advance(10);
    ASSERT_EQ(far->InCount(), 3u);
    far->Queue(bytes, 2);
    pump.Advance(10);
    EXPECT_EQ(port.InCount(), 2u);
    port.FlushIn();
    EXPECT_EQ(port.InCount(), 0u);
    port.SetOpen(false);
    EXPECT_EQ(port.Inner(), nullptr);
    EXPECT_FALSE(port.DSR());
}
