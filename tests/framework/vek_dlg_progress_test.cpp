/*
 * Tests the progress dialog tDlgProgress against a virtual clock the test moves by hand and a
 * headless 801 by 601 screen installed by the fixture. The layout test checks how hiding the text
 * or the cancel button moves the bar, shrinks the form and keeps it centred. Other tests count
 * message rounds to see how often SetText, StepIt and Refresh let messages through, including
 * across a wrap of the tick count, and check clamping and restarting of the position. A recording
 * subclass logs the Do hooks and On callbacks to fix their order, and shows that a start message
 * posted by FormShow is dropped once the dialog is gone.
 */
#include "framework/platform_application.h"
#include "framework/vek_dlg_progress.h"
#include "framework/virtual_pump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace framework;

namespace {

// Virtual time that the test moves by hand, counting each round of messages.
class SteppedPump : public VirtualPump {
public:
    // NowMs returns only what the test wrote into clock, so every throttling decision depends on
    // the test's own steps.
    uint64_t NowMs() override { return clock; }
    void ProcessMessages() override {
        // Counted before delegating, so rounds also counts calls that find no message queued.
        ++rounds;
        VirtualPump::ProcessMessages();
    }
    uint64_t clock = 100000;
    int rounds = 0;
};

class Screen : public HeadlessApplication {
public:
    int ScreenWidth() override { return 801; }
    int ScreenHeight() override { return 601; }
};

// Records the hooks in the order they run; the record outlives the window.
class RecordingProgress : public tDlgProgress {
public:
    using tDlgProgress::tDlgProgress;
    // Held by shared_ptr so a test can keep the log after the dialog is destroyed, as
    // StartMessageAfterDestructionIsIgnored does.
    std::shared_ptr<std::vector<std::string>> record = std::make_shared<std::vector<std::string>>();
    // Binds to *record during construction, which works only because record is declared, and so
    // initialised, first.
    std::vector<std::string>& calls = *record;

protected:
    void DoShow() override { calls.push_back("DoShow"); }
    void DoProgress() override { calls.push_back("DoProgress"); }
    void DoCancel() override { calls.push_back("DoCancel"); }
    void DoStarted() override { calls.push_back("DoStarted"); }
};

class ProgressTest : public ::testing::Test {
protected:
    SteppedPump pump;
    // Declared after pump, so it is constructed after it and destroyed before it.
    ScopedPump scoped{pump};
    Screen screen;
    // Installs the 801 by 601 screen the dialogs centre on; TearDown removes it again so no other
    // test sees it.
    void SetUp() override { InstallApplication(&screen); }
    void TearDown() override { InstallApplication(nullptr); }
};

} // namespace

TEST_F(ProgressTest, LayoutFollowsTextAndCancelVisibility) {
    struct Case {
        std::string text;
        bool cancel;
        int barTop, buttonTop, height;
    };
    // Each row gives text, cancel visibility, expected bar top, button top (-1 where the button is
    // hidden and not checked) and form height; dropping the text raises the bar from 45 to 5.
    for (const Case& c : {Case{"Sprachdatei erstellen ...", true, 45, 76, 134},
                          Case{"Sprachdatei erstellen ...", false, 45, -1, 95},
                          Case{"", true, 5, 36, 91}, Case{"", false, 5, -1, 56}}) {
        tDlgProgress dlg(0, 100, "Fortschritt", c.text, 1, c.cancel);
        EXPECT_EQ(dlg.IsTextVisible(), !c.text.empty());
        EXPECT_EQ(dlg.IsCancelVisible(), c.cancel);
        EXPECT_EQ(dlg.BarTop(), c.barTop) << c.text << c.cancel;
        if (c.cancel) {
            EXPECT_EQ(dlg.ButtonTop(), c.buttonTop);
        }
        EXPECT_EQ(dlg.FormHeight(), c.height);
        // Centred, rounded toward zero.
        EXPECT_EQ(dlg.Left(), (801 - dlg.FormWidth()) / 2);
        // For the first row, (601 - 134) / 2 = 233.
        EXPECT_EQ(dlg.Top(), (601 - c.height) / 2);
    }
}

TEST_F(ProgressTest, EmptyTextMovesTheBarUpAndProcessesMessages) {
    tDlgProgress dlg(0, 10, "Fortschritt", "Lesen", 1, false);
    const int before = pump.rounds;
    // SetText lays the form out again and is expected to process messages exactly once.
    dlg.SetText("");
    EXPECT_FALSE(dlg.IsTextVisible());
    EXPECT_EQ(dlg.BarTop(), 5);
    EXPECT_EQ(dlg.FormHeight(), 56);
    EXPECT_EQ(pump.rounds, before + 1);
    dlg.SetCancelVisible(true);
    // Showing the cancel button afterwards grows the textless form by 35, to the same 91 as a
    // dialog built that way.
    EXPECT_EQ(dlg.FormHeight(), 91);
}

TEST_F(ProgressTest, ThousandStepsWithinASecondProcessMessagesAboutTwice) {
    tDlgProgress dlg(0, 1000, "Fortschritt", "", 1, true);
    int reported = 0;
    dlg.OnProgress = [&](tDlgProgress&, int position) { reported = position; };
    const int before = pump.rounds;
    // Each step advances the virtual clock by 1 ms, so the 1000 steps span 1000 ms; the test
    // expects just two message rounds, while the last reported position is still 1000.
    for (int i = 0; i < 1000; ++i) {
        dlg.StepIt();
        ++pump.clock;
    }
    EXPECT_EQ(pump.rounds - before, 2);
    EXPECT_EQ(dlg.GetPosition(), 1000);
    EXPECT_EQ(reported, 1000);
}

TEST_F(ProgressTest, RefreshSurvivesTheWrapOfTheTickCount) {
    tDlgProgress dlg(0, 100, "Fortschritt", "", 1, true);
    // Just below 2^32, so the next reading crosses the 32-bit boundary.
    pump.clock = 0xFFFFFF00u;
    dlg.Refresh(true);
    const int before = pump.rounds;
    // 0x100000000 + 100 - 0xFFFFFF00 = 356; no round is expected, so the 356 ms gap is measured
    // across the wrap.
    pump.clock = 0x100000000ull + 100; // 356 ms later, after the wrap
    dlg.Refresh(false);
    EXPECT_EQ(pump.rounds, before);
    pump.clock += 200;
    dlg.Refresh(false);
    // At 556 ms after the forced refresh, exactly one round is expected.
    EXPECT_EQ(pump.rounds, before + 1);
}

TEST_F(ProgressTest, PositionStaysInTheRange) {
    tDlgProgress dlg(10, 20, "Fortschritt", "", 4, false);
    EXPECT_EQ(dlg.GetPosition(), 10);
    // Out-of-range positions are clamped to 10 or 20 rather than rejected.
    dlg.SetPosition(-5);
    EXPECT_EQ(dlg.GetPosition(), 10);
    dlg.SetPosition(25);
    EXPECT_EQ(dlg.GetPosition(), 20);
    // From 20 a step of -30 gives -10, below the minimum, and the test expects 10.
    dlg.SetStep(-30);
    dlg.StepIt();
    EXPECT_EQ(dlg.GetPosition(), 10);
}

// As the platform's progress bar: reaching the maximum stays there, a step
// past it starts over at the minimum.
TEST_F(ProgressTest, StepItStartsOverPastTheMaximum) {
    tDlgProgress dlg(10, 20, "Fortschritt", "", 5, false);
    std::vector<int> reported;
    dlg.OnProgress = [&](tDlgProgress&, int position) { reported.push_back(position); };
    for (int i = 0; i < 5; ++i)
        dlg.StepIt();
    // 10+5=15, then 15+5=20 stays at the maximum, then 20+5=25 is past it and restarts at 10.
    EXPECT_EQ(reported, (std::vector<int>{15, 20, 10, 15, 20}));
    dlg.SetStep(4);
    // From 20, 24 is past the maximum, so the first step gives 10 and the second 14.
    dlg.StepIt();
    dlg.StepIt();
    EXPECT_EQ(dlg.GetPosition(), 14);
    dlg.SetPosition(18);
    // 18+4=22 restarts at exactly 10; the overshoot of 2 is not carried over.
    dlg.StepIt();
    EXPECT_EQ(dlg.GetPosition(), 10);
}

TEST_F(ProgressTest, HooksRunInTheirOrder) {
    RecordingProgress dlg(0, 100, "Fortschritt", "", 1, true);
    dlg.OnCancel = [&](tDlgProgress&) { dlg.calls.push_back("OnCancel"); };
    dlg.OnProgress = [&](tDlgProgress&, int position) {
        dlg.calls.push_back("OnProgress " + std::to_string(position));
    };
    // FormShow runs DoShow at once; DoStarted waits for the posted message that the next
    // ProcessMessages delivers.
    dlg.FormShow();
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"DoShow"}));
    pump.ProcessMessages(); // the posted start message
    dlg.SetPosition(42);
    dlg.BtnCancelClick();
    // Each Do hook runs before its matching On callback.
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"DoShow", "DoStarted", "DoProgress",
                                                   "OnProgress 42", "DoCancel", "OnCancel"}));
}

TEST_F(ProgressTest, StartMessageAfterDestructionIsIgnored) {
    std::shared_ptr<std::vector<std::string>> record;
    {
        RecordingProgress dlg(0, 100, "Fortschritt", "", 1, true);
        record = dlg.record;
        dlg.FormShow();
    }
    // The start message is delivered only after the dialog has left scope, and no DoStarted
    // follows.
    pump.ProcessMessages();
    EXPECT_EQ(*record, std::vector<std::string>{"DoShow"});
}
