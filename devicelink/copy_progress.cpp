/*
 * Counts the progress of an installation's copy window without any window system. Advance adds to
 * both the overall and the file counts and recomputes the rounded file percentage; AdvanceOverall
 * adds only to the overall count. Both repaint through Pump() at most about once per second and
 * then report whether Cancel was pressed. A change of the file percentage zeroes LastRepaint, so
 * the next check processes messages. The Cancel button flags the port, when there is one, as well
 * as the window.
 */
#include "devicelink/copy_progress.h"

#include "devicelink/vek_tavlix_comport.h"
#include "framework/message_pump.h"

#include <algorithm>
#include <limits>

namespace devicelink {
namespace {

constexpr uint64_t kRepaintIntervalMs = 1000;

// Sums in 64 bits and clamps, so counters stick at the int32 limits instead of wrapping: INT32_MAX
// + 1 stays INT32_MAX.
int32_t SaturatedAdd(int32_t a, int32_t b) {
    const int64_t sum = int64_t{a} + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

// Rounds half to even with an exact remainder test. For part 1 of 8: 12 remainder 4, twice 8
// equals whole, 12 is even, giving 12. For part 3 of 8: 37, twice the remainder equals whole, 37
// is odd, giving 38. For -1 of 3: -33 remainder -1 becomes -34 with twice the remainder 4; 4 > 3
// gives -33. A whole of zero or less gives 0.
int32_t RoundedPercent(int64_t part, int64_t whole) {
    if (whole <= 0)
        return 0;
    const int64_t scaled = part * 100; // |part| < 2^32, no overflow
    int64_t quotient = scaled / whole;
    int64_t twiceRemainder = 2 * (scaled % whole);
    if (twiceRemainder < 0) {
        --quotient;
        twiceRemainder += 2 * whole;
    }
    if (twiceRemainder > whole || (twiceRemainder == whole && quotient % 2 != 0))
        ++quotient;
    return static_cast<int32_t>(quotient);
}

void tCopyProgress::SetTotal(int32_t totalBytes, int32_t bytesDone) {
    // The total is never below what is done: SetTotal(100, 150) leaves the total at 150.
    OverallTotal = std::max(totalBytes, bytesDone);
    OverallDone = bytesDone;
}

void tCopyProgress::StartAction(const std::string& text, int32_t fileSize) {
    ActionText = text;
    FileDone = 0;
    FileSize = fileSize;
    FilePercent = 0;
    ActionVisible = true;
}

bool tCopyProgress::Advance(int32_t bytes, bool pump) {
    OverallDone = SaturatedAdd(OverallDone, bytes);
    FileDone = SaturatedAdd(FileDone, bytes);
    if (FileSize > 0) {
        // Clamped because FileDone may pass FileSize or go negative; a file size of 0 leaves the
        // gauge untouched.
        const int32_t percent = std::clamp(RoundedPercent(FileDone, FileSize), 0, 100);
        if (percent != FilePercent) {
            FilePercent = percent;
            LastRepaint = 0;
        }
    }
    return RepaintAndReport(pump);
}

bool tCopyProgress::AdvanceOverall(int32_t bytes, bool pump) {
    OverallDone = SaturatedAdd(OverallDone, bytes);
    // The gauge runs 0..100; a visible gauge shows the file as full.
    FilePercent = std::clamp(FileSize, 0, 100);
    return RepaintAndReport(pump);
}

bool tCopyProgress::RepaintAndReport(bool pump) {
    if (pump) {
        const uint64_t now = framework::Pump().NowMs();
        // The gap is taken either way round, so a clock reading earlier than LastRepaint also
        // counts as a gap.
        const uint64_t since = now > LastRepaint ? now - LastRepaint : LastRepaint - now;
        if (since > kRepaintIntervalMs)
            Pump();
    }
    return NotCancelled();
}

void tCopyProgress::Pump() {
    framework::Pump().ProcessMessages();
    // The time is taken after processing, so the one-second interval runs from the end of the last
    // repaint.
    LastRepaint = framework::Pump().NowMs();
}

void tCopyProgress::cancelBtnClick() {
    // With no port, only the window's own flag is set.
    if (Port)
        Port->CancelRequest = true;
    Cancelled = true;
}

} // namespace devicelink
