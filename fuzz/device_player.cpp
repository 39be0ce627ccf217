/*
 * Turns a device script into actions on the device's end of the line. Each step is scheduled after
 * a running total of program bytes, so triggers 3, 0 and 5 fire after 3, 3 and 8 bytes, with a
 * delay picked by the step's delay code.
 */
#include "fuzz/device_player.h"

namespace fuzzing {

using devicelink::VirtualNullModem;

DevicePlayer::DevicePlayer(ExchangeBench& bench, const DeviceScript& script)
    : bench_(bench), line_(bench.pump, *bench.deviceEnd) {
    bench_.deviceEnd->SetOpen(true);
    line_.MirrorRts = script.header.mirrorRts();
    size_t afterBytes = 0;
    for (const DeviceStep& step : script.steps) {
        afterBytes += static_cast<size_t>(step.trigger);
        Schedule(step, afterBytes);
    }
    // What is due at once is done before the program looks at the line.
    line_.Step(bench_.pump.NowMs());
}

void DevicePlayer::Schedule(const DeviceStep& step, size_t afterBytes) {
    // Only the low three bits of delayCode select the entry.
    const uint64_t delayMs = kDelaysMs[step.delayCode & 7];
    devicelink::NullModemEnd& device = *bench_.deviceEnd;
    VirtualNullModem& modem = bench_.modem;
    switch (step.kind) {
    case DeviceStep::Send8:
    case DeviceStep::Send16:
    case DeviceStep::Send8Too:
        line_.Answer(afterBytes, step.bytes, delayMs);
        return;
    case DeviceStep::Rts:
        line_.After(
            afterBytes, [&device, on = step.on] { device.SetRTS(on); }, delayMs);
        return;
    case DeviceStep::Dtr:
        line_.After(
            afterBytes, [&device, on = step.on] { device.SetDTR(on); }, delayMs);
        return;
    case DeviceStep::LineError:
        line_.After(
            afterBytes,
            [&modem, error = step.lineError()] {
                // The error is injected on the near end, the program's side of the line.
                modem.InjectLineError(VirtualNullModem::Near, error);
            },
            delayMs);
        return;
    case DeviceStep::Baud:
        line_.After(
            afterBytes, [&device, baud = step.baud()] { device.SetBaud(baud); }, delayMs);
        return;
    case DeviceStep::Unusable:
        line_.After(
            afterBytes, [&modem, on = step.on] { modem.SetUnusable(VirtualNullModem::Near, on); },
            delayMs);
        return;
    }
}

} // namespace fuzzing
