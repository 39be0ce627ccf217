#pragma once

#include "devicelink/copy_progress.h"

#include <cstdint>
#include <string>

namespace install {

// The copy window's counting with what it shows beyond the counts: the rate
// of the data sent and the time left, once a few seconds have passed.
class tCopyWindowController : public devicelink::tCopyProgress {
public:
    // The transfer starts with the window.
    tCopyWindowController();

    bool Advance(int32_t bytes, bool pump) override;

    // The overall gauge's hint (Windows-1252): "Übertragungsrate: 11,2 kB/s,
    // Restzeit: 0:12" with the user's decimal separator; empty for the first
    // seconds, without the time left while nothing is sent or nothing remains.
    std::string OverallHint() const;

    static constexpr uint64_t kRateHintAfterMs = 3000;

    uint64_t StartMs = 0;
    int64_t BytesSent = 0; // data bytes that went out, skipped files not counted
};

} // namespace install
