/*
 * Checks how RoundedPercent rounds, how tCopyProgress counts a file's bytes and the overall bytes,
 * when it repaints by processing window messages, and what cancelling does. Tests on timing
 * install a VirtualPump started at 100000 ms. The clock and the message queue then move only when
 * the test or the progress object moves them.
 */
#include "devicelink/copy_progress.h"
#include "devicelink/vek_tavlix_comport.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/virtual_pump.h"

#include <gtest/gtest.h>

using namespace devicelink;

// Exact halves go to the even neighbour: 1/200 is 0.5 → 0, 3/200 is 1.5 → 2, 5/200 is 2.5 → 2;
// other fractions round normally, 2/3 → 67, and a whole of 0 gives 0.
TEST(RoundedPercent, HalvesGoToTheEvenNeighbour) {
    struct Case {
        int64_t part, whole;
        int32_t percent;
    };
    for (auto c :
         {Case{0, 200, 0}, Case{1, 200, 0}, Case{3, 200, 2}, Case{5, 200, 2}, Case{7, 200, 4},
          Case{199, 200, 100}, Case{200, 200, 100}, Case{2, 3, 67}, Case{1, 3, 33}, Case{5, 0, 0}})
        EXPECT_EQ(RoundedPercent(c.part, c.whole), c.percent) << c.part << "/" << c.whole;
}

// 50 MiB minus one byte is 99.999…%, so it already shows 100.
TEST(RoundedPercent, LargeFilesRunFromZeroToHundred) {
    const int64_t size = 50 * 1024 * 1024;
    EXPECT_EQ(RoundedPercent(0, size), 0);
    EXPECT_EQ(RoundedPercent(size / 2, size), 50);
    EXPECT_EQ(RoundedPercent(size - 1, size), 100);
    EXPECT_EQ(RoundedPercent(size, size), 100);
    // 2147483647 * 100 does not fit in 32 bits, so this case needs the 64-bit arithmetic.
    EXPECT_EQ(RoundedPercent(2147483647, 2147483647), 100);
}

TEST(CopyProgress, SetTotalKeepsTheLargerAsTotal) {
    tCopyProgress progress;
    progress.SetTotal(100, 30);
    EXPECT_EQ(progress.OverallTotal, 100);
    EXPECT_EQ(progress.OverallDone, 30);
    // 10 is below the 30 already done, so the total is raised to 30.
    progress.SetTotal(10, 30);
    EXPECT_EQ(progress.OverallTotal, 30);
    EXPECT_EQ(progress.OverallDone, 30);
}

TEST(CopyProgress, AdvanceCountsAndTracksTheFilePercentage) {
    framework::VirtualPump pump(100000);
    framework::ScopedPump installed(pump);
    tCopyProgress progress;
    progress.SetTotal(1000, 0);
    progress.StartAction("Senden...", 50 * 1024 * 1024);
    EXPECT_EQ(progress.ActionText, "Senden...");
    EXPECT_TRUE(progress.ActionVisible);
    // Half of 50 MiB gives 50 %, counted both for the file and overall.
    EXPECT_TRUE(progress.Advance(25 * 1024 * 1024, false));
    EXPECT_EQ(progress.FilePercent, 50);
    EXPECT_EQ(progress.FileDone, 25 * 1024 * 1024);
    EXPECT_EQ(progress.OverallDone, 25 * 1024 * 1024);
    progress.Advance(25 * 1024 * 1024, false);
    EXPECT_EQ(progress.FilePercent, 100);
    progress.EndAction();
    EXPECT_FALSE(progress.ActionVisible);
}

TEST(CopyProgress, SkippedFileCountsOverallAndFillsTheGauge) {
    tCopyProgress progress;
    progress.StartAction("Senden...", 4000);
    // Skipping counts only overall bytes, yet the file gauge is shown full.
    progress.AdvanceOverall(700, false);
    EXPECT_EQ(progress.OverallDone, 700);
    EXPECT_EQ(progress.FileDone, 0);
    EXPECT_EQ(progress.FilePercent, 100);
}

namespace {
// Counts how often the window's messages were processed.
struct Fixture {
    // Starting the clock at 100000 ms lets a LastRepaint of 0 mean never repainted.
    framework::VirtualPump pump{100000};
    framework::ScopedPump installed{pump};
    tCopyProgress progress;
    int dispatched = 0;

    void PostMessage() {
        // The posted message runs only when the progress object processes messages, so dispatched
        // counts those chances.
        pump.Post([this] { ++dispatched; });
    }
};
} // namespace

TEST(CopyProgress, PumpFalseNeverProcessesMessages) {
    Fixture f;
    f.progress.StartAction("Senden...", 100);
    f.PostMessage();
    // With pump false, a hundred calls never touch the queue.
    for (int i = 0; i < 100; ++i)
        f.progress.Advance(1, false);
    EXPECT_EQ(f.dispatched, 0);
    EXPECT_EQ(f.progress.LastRepaint, 0u);
}

TEST(CopyProgress, RepaintsOnAChangedPercentageAndOtherwiseOncePerSecond) {
    Fixture f;
    f.progress.StartAction("Senden...", 1000);
    f.progress.Pump();
    EXPECT_EQ(f.progress.LastRepaint, 100000u);

    // Same percentage (0) and under a second: no repaint.
    f.PostMessage();
    // 4 of 1000 bytes is 0.4 %, still 0.
    f.progress.Advance(4, true);
    EXPECT_EQ(f.dispatched, 0);

    // 4 + 2 bytes of 1000 round to 1 %: a changed percentage repaints at once.
    f.progress.Advance(2, true);
    EXPECT_EQ(f.dispatched, 1);
    EXPECT_EQ(f.progress.LastRepaint, 100000u);

    // Unchanged percentage: exactly 1000 ms later is not enough, 1001 ms is.
    f.pump.AdvanceTo(101000);
    f.dispatched = 0;
    f.PostMessage();
    f.progress.Advance(1, true);
    EXPECT_EQ(f.dispatched, 0);
    // AdvanceTo runs the posted message itself, hence dispatched is reset before posting another.
    f.pump.AdvanceTo(101001); // runs the waiting message itself
    f.dispatched = 0;
    f.PostMessage();
    // Even zero bytes trigger the time check.
    f.progress.AdvanceOverall(0, true);
    EXPECT_EQ(f.dispatched, 1);
    EXPECT_EQ(f.progress.LastRepaint, 101001u);
}

TEST(CopyProgress, CancelWithoutPortOnlyChangesTheCancelState) {
    tCopyProgress progress;
    EXPECT_TRUE(progress.NotCancelled());
    progress.cancelBtnClick();
    EXPECT_FALSE(progress.NotCancelled());
    EXPECT_FALSE(progress.Advance(10, false));
    EXPECT_FALSE(progress.AdvanceOverall(10, false));
}

TEST(CopyProgress, CancelSetsThePortsCancelRequest) {
    framework::VirtualPump pump;
    framework::ScopedPump installed(pump);
    VirtualNullModem modem(pump, false);
    // The port sits on the near end of an unpaced null-modem; cancelling reaches it through Port.
    tTavlixComport port(modem.TakeEnd(VirtualNullModem::Near));
    tCopyProgress progress;
    progress.Port = &port;
    progress.cancelBtnClick();
    EXPECT_TRUE(port.CancelRequest);
    EXPECT_FALSE(progress.NotCancelled());
}
