/*
 * Exercises VirtualNullModem, which joins a Near and a Far NullModemEnd like a crossed serial
 * cable. Each end's DTR shows as the other's DSR and its RTS as the other's CTS. Queued bytes move
 * from one end's output buffer to the other's input buffer: with pacing, at ten bits per byte of
 * the sender's baud rate on the pump, and without pacing, during Queue itself. Modem hooks inject
 * line errors, filter or hold bytes and make an end unusable, and modem-status triggers report
 * line changes as posted pump events.
 */
#include "devicelink/virtual_null_modem.h"
#include "framework/realtime_pump.h"
#include "framework/virtual_pump.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace devicelink;
using framework::VirtualPump;

namespace {

struct Cable {
    explicit Cable(bool pacing = true, int32_t baud = 19200)
        : scope(pump), modem(pump, pacing), nearEnd(modem.TakeEnd(VirtualNullModem::Near)),
          farEnd(modem.TakeEnd(VirtualNullModem::Far)) {
        nearEnd->SetBaud(baud);
        farEnd->SetBaud(baud);
        nearEnd->SetOpen(true);
        farEnd->SetOpen(true);
    }
    // Reads InCount first and takes exactly that many, so it never asks for more than the input
    // buffer holds.
    std::vector<uint8_t> TakeAll(SerialLibrary& end) {
        std::vector<uint8_t> bytes(end.InCount());
        end.Take(bytes.data(), bytes.size());
        return bytes;
    }

    // Fields are initialised in declaration order: scope and modem are built from pump, and both
    // ends from modem, so this order must stay.
    VirtualPump pump;
    framework::ScopedPump scope;
    VirtualNullModem modem;
    std::unique_ptr<NullModemEnd> nearEnd;
    std::unique_ptr<NullModemEnd> farEnd;
};

std::vector<uint8_t> Counting(size_t n) {
    std::vector<uint8_t> bytes(n);
    // Counts 0, 1, 2 and so on, wrapping after 255.
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    return bytes;
}

} // namespace

TEST(VirtualNullModem, LinesAreCrossedAndReadLowWhileClosed) {
    Cable cable;
    cable.nearEnd->SetDTR(true);
    EXPECT_TRUE(cable.farEnd->DSR());
    EXPECT_FALSE(cable.farEnd->CTS());
    cable.nearEnd->SetRTS(true);
    EXPECT_TRUE(cable.farEnd->CTS());
    cable.farEnd->SetDTR(true);
    EXPECT_TRUE(cable.nearEnd->DSR());
    // Near's CTS follows far's RTS, which is still low.
    EXPECT_FALSE(cable.nearEnd->CTS());

    cable.nearEnd->SetOpen(false);
    EXPECT_FALSE(cable.farEnd->DSR());
    EXPECT_FALSE(cable.farEnd->CTS());
    // While closed, the near end reads DSR low although far's DTR is high, and its output buffer
    // reports all 4096 bytes free.
    EXPECT_FALSE(cable.nearEnd->DSR());
    EXPECT_EQ(cable.nearEnd->OutFree(), 4096u);
    // The lines written while closed come back with the port.
    cable.nearEnd->SetOpen(true);
    EXPECT_TRUE(cable.farEnd->DSR());
    EXPECT_TRUE(cable.farEnd->CTS());
}

TEST(VirtualNullModem, PacedBytesTakeTenBitsEachAtTheSendersRate) {
    struct Case {
        int32_t baud;
        size_t bytes;
        uint64_t lastArrivesMs;
    };
    // Each byte takes ten bit times, with arrival rounded up to whole milliseconds. 1920 bytes at
    // 19200 baud are 19200 bits, or 1000 ms. One byte takes 0.52 ms, so 1. 4096 bytes at 115200
    // take 355.6 ms, so 356. 576 bytes at 57600 take exactly 100 ms.
    for (auto c : {Case{19200, 1920, 1000}, Case{19200, 1, 1}, Case{115200, 4096, 356},
                   Case{57600, 576, 100}}) {
        Cable cable(true, c.baud);
        const auto bytes = Counting(c.bytes);
        cable.nearEnd->Queue(bytes.data(), bytes.size());
        // The bytes wait in the sender's output buffer until their time on the line has passed.
        EXPECT_EQ(cable.nearEnd->OutCount(), c.bytes);
        EXPECT_TRUE(cable.pump.WaitUntil([&] { return cable.farEnd->InCount() == c.bytes; }, 10'000,
                                         false));
        EXPECT_EQ(cable.pump.NowMs(), c.lastArrivesMs) << c.baud << " " << c.bytes;
        EXPECT_EQ(cable.nearEnd->OutCount(), 0u);
        EXPECT_EQ(cable.TakeAll(*cable.farEnd), bytes);
    }
}

TEST(VirtualNullModem, WithoutPacingBytesCrossAtOnce) {
    Cable cable(false);
    const auto bytes = Counting(4096);
    cable.farEnd->Queue(bytes.data(), bytes.size());
    EXPECT_EQ(cable.farEnd->OutCount(), 0u);
    EXPECT_EQ(cable.TakeAll(*cable.nearEnd), bytes);
    EXPECT_EQ(cable.pump.NowMs(), 0u);
}

TEST(VirtualNullModem, BuffersHold4096Bytes) {
    Cable cable(false);
    const auto bytes = Counting(4096);
    cable.nearEnd->Queue(bytes.data(), bytes.size());
    cable.nearEnd->Queue(bytes.data(), bytes.size());
    // Without pacing, the first 4096 bytes fill the far input buffer and the second 4096 are still
    // held, so no error is raised yet.
    EXPECT_EQ(cable.farEnd->InCount(), 4096u);
    EXPECT_EQ(cable.farEnd->TakeLineError(), LineError::None);
    // With the driver's queue full too, further bytes are lost and the overflow reported once.
    const uint8_t lost = 0xAA;
    cable.nearEnd->Queue(&lost, 1);
    EXPECT_EQ(cable.farEnd->TakeLineError(), LineError::Overflow);
    EXPECT_EQ(cable.farEnd->TakeLineError(), LineError::None);
    // Taking makes room for what the driver holds.
    std::vector<uint8_t> taken(4096);
    // The first take returns the first batch, which lets the held second batch move in for
    // TakeAll.
    cable.farEnd->Take(taken.data(), 4096);
    EXPECT_EQ(taken, bytes);
    EXPECT_EQ(cable.TakeAll(*cable.farEnd), bytes);

    Cable paced;
    paced.nearEnd->Queue(bytes.data(), bytes.size());
    // With pacing nothing has left at tick 0, so the output buffer is full and a further byte
    // throws instead of being lost. A Take on the far end, which has received nothing yet, throws
    // as well.
    EXPECT_EQ(paced.nearEnd->OutFree(), 0u);
    EXPECT_THROW(paced.nearEnd->Queue(bytes.data(), 1), EAPDException);
    EXPECT_THROW(paced.farEnd->Take(nullptr, 1), EAPDException);
}

TEST(VirtualNullModem, ClosedPortCannotBeUsed) {
    Cable cable(false);
    uint8_t byte = 0;
    cable.nearEnd->SetOpen(false);
    EXPECT_THROW(cable.nearEnd->Queue(&byte, 1), EAPDException);
    EXPECT_THROW(cable.nearEnd->Take(&byte, 1), EAPDException);
    // A closed port still answers InCount and TakeLineError without throwing.
    EXPECT_EQ(cable.nearEnd->InCount(), 0u);
    EXPECT_EQ(cable.nearEnd->TakeLineError(), LineError::None);
}

TEST(VirtualNullModem, FaultHooks) {
    Cable cable(false);
    cable.modem.InjectLineError(VirtualNullModem::Near, LineError::Parity);
    EXPECT_EQ(cable.nearEnd->TakeLineError(), LineError::Parity);
    EXPECT_EQ(cable.nearEnd->TakeLineError(), LineError::None);

    cable.modem.SetLineFilter(VirtualNullModem::Far,
                              [](uint64_t index, uint8_t byte) -> std::optional<uint8_t> {
                                  if (index == 1)
                                      return std::nullopt;
                                  return index == 2 ? uint8_t{0xEE} : byte;
                              });
    const std::vector<uint8_t> sent{1, 2, 3, 4};
    cable.farEnd->Queue(sent.data(), sent.size());
    EXPECT_EQ(cable.TakeAll(*cable.nearEnd), (std::vector<uint8_t>{1, 0xEE, 4}));

    cable.modem.HoldOutput(VirtualNullModem::Near, true);
    cable.nearEnd->Queue(sent.data(), 3);
    cable.pump.Advance(1000);
    // Held bytes stay in the near output buffer through a second of pump time, then cross as soon
    // as the hold is released, with no pump step.
    EXPECT_EQ(cable.nearEnd->OutCount(), 3u);
    EXPECT_EQ(cable.farEnd->InCount(), 0u);
    cable.modem.HoldOutput(VirtualNullModem::Near, false);
    EXPECT_EQ(cable.TakeAll(*cable.farEnd), (std::vector<uint8_t>{1, 2, 3}));

    cable.farEnd->SetDTR(true);
    // An unusable end throws on Queue and even on a Take of zero bytes. It reads DSR low although
    // far's DTR is high, and once closed it cannot be reopened.
    cable.modem.SetUnusable(VirtualNullModem::Near, true);
    uint8_t byte = 0;
    EXPECT_THROW(cable.nearEnd->Queue(&byte, 1), EAPDException);
    EXPECT_THROW(cable.nearEnd->Take(&byte, 0), EAPDException);
    EXPECT_FALSE(cable.nearEnd->DSR());
    cable.nearEnd->SetOpen(false);
    EXPECT_THROW(cable.nearEnd->SetOpen(true), EAPDException);
    EXPECT_FALSE(cable.nearEnd->IsOpen());
}

TEST(VirtualNullModem, DifferentBaudRatesGarbleTheBytes) {
    Cable cable(false);
    cable.farEnd->SetBaud(115200);
    const uint8_t byte = 0x41;
    cable.nearEnd->Queue(&byte, 1);
    // With the far end at 115200 and the near end at 19200, 0x41 arrives as 0xBE, every bit
    // flipped, together with a framing error.
    EXPECT_EQ(cable.TakeAll(*cable.farEnd), (std::vector<uint8_t>{0xBE}));
    EXPECT_EQ(cable.farEnd->TakeLineError(), LineError::Framing);
}

TEST(VirtualNullModem, ModemStatusTriggerFiresOnceThroughThePump) {
    Cable cable;
    std::vector<uint16_t> fired;
    cable.nearEnd->OnTriggerModemStatus = [&](uint16_t handle) { fired.push_back(handle); };
    const uint16_t handle = cable.nearEnd->AddModemStatusTrigger();
    cable.nearEnd->ArmTrigger(handle, kDsrChanged, true);

    // RTS raises near's CTS, which the kDsrChanged mask ignores; DTR raises near's DSR, which it
    // watches.
    cable.farEnd->SetRTS(true); // CTS is not in the mask
    cable.farEnd->SetDTR(true);
    EXPECT_TRUE(fired.empty()); // delivered as a posted event, not at once
    cable.pump.ProcessMessages();
    EXPECT_EQ(fired, std::vector<uint16_t>{handle});

    cable.farEnd->SetDTR(false);
    cable.pump.ProcessMessages();
    EXPECT_EQ(fired.size(), 1u); // not re-armed

    // Re-arming lets the next change post an event, but removing the trigger before
    // ProcessMessages drops that event.
    cable.nearEnd->ArmTrigger(handle, kDsrChanged, true);
    cable.farEnd->SetDTR(true);
    cable.nearEnd->RemoveTrigger(handle);
    cable.pump.ProcessMessages();
    EXPECT_EQ(fired.size(), 1u); // removed before its event ran
}

TEST(VirtualNullModem, RealTimeDeliveryWakesTheWaitingPump) {
    framework::RealTimePump pump;
    framework::ScopedPump scope(pump);
    VirtualNullModem modem(pump, true);
    auto nearEnd = modem.TakeEnd(VirtualNullModem::Near);
    auto farEnd = modem.TakeEnd(VirtualNullModem::Far);
    for (auto* end : {nearEnd.get(), farEnd.get()}) {
        end->SetBaud(115200);
        end->SetOpen(true);
    }
    const auto bytes = Counting(115); // 10 ms on the line
    const uint64_t start = pump.NowMs();
    nearEnd->Queue(bytes.data(), bytes.size());
    EXPECT_TRUE(
        pump.WaitUntil([&] { return farEnd->InCount() == bytes.size(); }, start + 2000, false));
    // The lower bound shows the bytes waited for their line time. The upper bound shows the
    // waiting pump was woken by the delivery rather than sleeping to its two-second deadline.
    EXPECT_GE(pump.NowMs() - start, 9u);
    EXPECT_LT(pump.NowMs() - start, 1000u);
}

TEST(VirtualNullModem, AnotherComNumberReopensAnOpenPortWithItsLines) {
    Cable cable;
    cable.nearEnd->SetDTR(true);
    int changes = 0;
    cable.farEnd->OnTriggerModemStatus = [&](uint16_t) { ++changes; };
    cable.farEnd->ArmTrigger(cable.farEnd->AddModemStatusTrigger(), kDsrChanged, true);
    // Changing the COM number of an open port closes and reopens it: far's DSR drops and returns,
    // the one-shot trigger fires once, and the DTR set earlier still holds afterwards.
    cable.nearEnd->SetComNumber(3);
    cable.pump.ProcessMessages();
    EXPECT_EQ(changes, 1); // DSR dropped while the port was closed
    EXPECT_EQ(cable.nearEnd->ComNumber(), 3);
    EXPECT_TRUE(cable.nearEnd->IsOpen());
    EXPECT_TRUE(cable.farEnd->DSR());
}
