/*
 * Extends the copy progress with a start time and a count of bytes sent, from which OverallHint
 * builds the rate and time-left text.
 */
#include "install/copy_window_controller.h"

#include "framework/message_pump.h"
#include "framework/vek_nuti.h"
#include "framework/win1252.h"
#include "install/transfer_rate.h"

namespace install {

tCopyWindowController::tCopyWindowController() : StartMs(framework::Pump().NowMs()) {}

bool tCopyWindowController::Advance(int32_t bytes, bool pump) {
    BytesSent += bytes;
    return tCopyProgress::Advance(bytes, pump);
}

std::string tCopyWindowController::OverallHint() const {
    const uint64_t elapsed = framework::Pump().NowMs() - StartMs;
    // No hint is given for the first 3000 ms, before a rate would mean much.
    if (elapsed < kRateHintAfterMs)
        return {};
    const double rate = BytesPerSecond(BytesSent, elapsed);
    std::string hint =
        framework::Win1252("Übertragungsrate: ") + FormatRate(rate, framework::DecimalSeparator());
    // The time left is added only when SecondsLeft gives a value for the remaining bytes at this
    // rate.
    if (const auto left = SecondsLeft(int64_t{OverallTotal} - OverallDone, rate))
        hint += ", Restzeit: " + FormatDuration(*left);
    return hint;
}

} // namespace install
