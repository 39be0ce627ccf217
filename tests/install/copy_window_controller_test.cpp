/*
 * Tests the copy window's overall hint on a virtual pump, where time moves only when Wait advances
 * it, and tests the transfer-rate helpers behind the hint. The fixture sets a comma decimal
 * separator for each test and restores the point afterwards.
 */
#include "install/copy_window_controller.h"

#include "framework/vek_nuti.h"
#include "framework/virtual_pump.h"
#include "framework/win1252.h"
#include "install/transfer_rate.h"

#include <gtest/gtest.h>

using install::tCopyWindowController;

namespace {

class CopyWindowControllerTest : public testing::Test {
protected:
    CopyWindowControllerTest() { framework::SetDecimalSeparator(','); }
    ~CopyWindowControllerTest() override { framework::SetDecimalSeparator('.'); }

    void Wait(uint64_t ms) {
        // A condition that never holds makes the wait run to its deadline, ms later in virtual
        // time.
        pump.WaitUntil([] { return false; }, pump.NowMs() + ms, false);
    }
    std::string Hint(const tCopyWindowController& window) {
        return framework::Utf8(window.OverallHint());
    }

    framework::VirtualPump pump{50000};
    framework::ScopedPump installed{pump};
};

} // namespace

TEST_F(CopyWindowControllerTest, HintShowsRateAndTimeLeftAfterAFewSeconds) {
    tCopyWindowController window;
    window.SetTotal(100000, 0);
    window.StartAction("Senden...", 60000);
    window.Advance(10240, false);
    Wait(2999);
    // At 2999 ms the hint is still empty.
    EXPECT_EQ(Hint(window), "");
    window.AdvanceOverall(30000, false); // a skipped file: done, but not sent
    window.Advance(10240, false);
    Wait(1001);
    // 20480 bytes in 4 s: 5120 B/s; 100000 - 50480 bytes left: 9.7 s.
    EXPECT_EQ(Hint(window), "Übertragungsrate: 5,0 kB/s, Restzeit: 0:10");
    EXPECT_EQ(window.OverallDone, 50480);
}

TEST_F(CopyWindowControllerTest, HintWithoutTimeLeftWhileNothingIsSentOrNothingRemains) {
    tCopyWindowController window;
    window.SetTotal(1000, 0);
    Wait(5000);
    EXPECT_EQ(Hint(window), "Übertragungsrate: 0 B/s");
    window.Advance(1000, false);
    // 1000 bytes over the 5 s already waited gives 200 B/s. With nothing left, no time is shown.
    EXPECT_EQ(Hint(window), "Übertragungsrate: 200 B/s");
}

TEST(TransferRate, RatesWithTheDecimalSeparatorGiven) {
    EXPECT_EQ(install::FormatRate(1536, ','), "1,5 kB/s");
    EXPECT_EQ(install::FormatRate(10239.9, ','), "10,0 kB/s");
    EXPECT_EQ(install::FormatRate(1023.4), "1023 B/s");
    EXPECT_EQ(install::FormatRate(5.5 * 1024 * 1024), "5.5 MB/s");
    // SecondsLeft has no value when the rate or the remaining bytes are zero; 100 bytes at 40 B/s
    // gives 2.5 s.
    EXPECT_FALSE(install::SecondsLeft(100, 0).has_value());
    EXPECT_FALSE(install::SecondsLeft(0, 10).has_value());
    EXPECT_DOUBLE_EQ(*install::SecondsLeft(100, 40), 2.5);
    EXPECT_DOUBLE_EQ(install::BytesPerSecond(500, 0), 0.0);
    EXPECT_DOUBLE_EQ(install::BytesPerSecond(500, 250), 2000.0);
}
