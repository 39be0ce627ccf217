/*
 * Checks the progress window that draws a framework::tDlgProgress model: its layout with and
 * without text and Cancel button, how often it processes messages while the bar steps, and how
 * starting and cancelling reach the model. The model is built first and the window takes it by
 * reference, so the test drives the bar through the model and reads the result from the window's
 * child widgets. Modal cases run through gui::ExecModal, with pump.OnModal acting on the shown
 * window. Timers and waits use the test pump's clock, so they pass in virtual milliseconds.
 */
#include "framework/dialogs.h"
#include "framework/pump_timer.h"
#include "framework/vek_dlg_progress.h"
#include "gui/framework/modal.h"
#include "gui/framework/vek_dlg_progress.h"
#include "tests/gui/support/window_test.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <string>
#include <vector>

using testgui::CheckWindow;

namespace {

// Records the hooks in the order they run.
class RecordingProgress : public framework::tDlgProgress {
public:
    using tDlgProgress::tDlgProgress;
    // The hook names in call order, which the tests compare with the expected sequence.
    std::vector<std::string> calls;

protected:
    void DoCancel() override { calls.push_back("DoCancel"); }
    void DoStarted() override { calls.push_back("DoStarted"); }
};

class ProgressWindowTest : public testgui::WindowTest {
protected:
    template <typename T> T& Child(QWidget& window, const char* name) {
        T* child = window.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return *child;
    }
};

} // namespace

// Each case varies the text and the Cancel button and gives where the bar and button must sit and
// the client height that results. A case without text moves the bar up from 45 to 5. Without a
// button there is no button top, so -1 marks it as unused.
TEST_F(ProgressWindowTest, DrawsTheFourLayoutRows) {
    struct Case {
        const char* name;
        std::string text;
        bool cancel;
        int barTop, buttonTop, clientHeight;
    };
    const std::vector<Case> cases = {
        {"TextCancel", "Sprachdatei erstellen ...", true, 45, 76, 106},
        {"Text", "Sprachdatei erstellen ...", false, 45, -1, 67},
        {"Cancel", "", true, 5, 36, 63},
        {"Bare", "", false, 5, -1, 28},
    };
    // The expected position centres the outer frame, which is 6 pixels wider and 28 higher than
    // the client area. For TextCancel that is a 337 by 134 frame.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        framework::tDlgProgress model(0, 100, "Fortschritt", c.text, 10, c.cancel);
        gui::tDlgProgress window(model);
        window.show();
        // The position is set after showing, so the bar's value of 40 shows the window following
        // the model's later changes.
        model.SetPosition(40);
        EXPECT_EQ(window.windowTitle(), "Fortschritt");
        EXPECT_EQ(window.size(), QSize(331, c.clientHeight));
        EXPECT_EQ(window.pos(), QPoint((screen.width() - 337) / 2,
                                       (screen.height() - (c.clientHeight + 28)) / 2));
        EXPECT_EQ(Child<QLabel>(window, "LblText").isVisible(), !c.text.empty());
        EXPECT_EQ(Child<QProgressBar>(window, "ProgressBar").geometry(),
                  QRect(5, c.barTop, 321, 21));
        EXPECT_EQ(Child<QProgressBar>(window, "ProgressBar").value(), 40);
        auto& cancel = Child<QPushButton>(window, "BtnCancel");
        EXPECT_EQ(cancel.isVisible(), c.cancel);
        if (c.cancel) {
            // The button is centred in the 331-pixel client: (331 - 75) / 2 = 128.
            EXPECT_EQ(cancel.geometry(), QRect(128, c.buttonTop, 75, 25));
            EXPECT_EQ(cancel.text(), "Abbrechen");
        }
        CheckWindow(window, c.name);
    }
}

// One thousand steps of one virtual millisecond each take a second in all. Over that second the
// window may process messages only twice, yet the bar still ends at its maximum.
TEST_F(ProgressWindowTest, ThousandStepsWithinASecondProcessEventsAboutTwice) {
    framework::tDlgProgress model(0, 1000, "Fortschritt", "Sprachdatei erstellen ...", 1, true);
    gui::tDlgProgress window(model);
    window.show();
    CheckWindow(window, "Steps");
    const int before = pump.Rounds();
    for (int i = 0; i < 1000; ++i) {
        model.StepIt();
        // A millisecond of work, during which nothing is dispatched.
        pump.WaitUntil([] { return false; }, pump.NowMs() + 1, false);
    }
    EXPECT_EQ(pump.Rounds() - before, 2);
    EXPECT_EQ(window.findChild<QProgressBar*>("ProgressBar")->value(), 1000);
}

// Showing only queues the start message, so DoStarted runs on the first ProcessMessages. Cancel
// then calls the DoCancel hook before the model's OnCancel callback.
TEST_F(ProgressWindowTest, StartsAfterShowingAndCancelsThroughItsModel) {
    RecordingProgress model(0, 100, "Fortschritt", "", 1, true);
    model.OnCancel = [&](framework::tDlgProgress&) { model.calls.push_back("OnCancel"); };
    gui::tDlgProgress window(model);
    window.show();
    EXPECT_TRUE(model.calls.empty()); // the start message is still queued
    pump.ProcessMessages();
    EXPECT_EQ(model.calls, (std::vector<std::string>{"DoStarted"}));
    CheckWindow(window, "Started");

    testgui::ClickButton(window, "BtnCancel");
    EXPECT_EQ(model.calls, (std::vector<std::string>{"DoStarted", "DoCancel", "OnCancel"}));
    EXPECT_TRUE(window.isVisible()); // shown without blocking: its owner closes it
}

// Shown modally, Escape leaves the window open and only the Cancel button ends ExecModal, with
// mrCancel. No OnCancel callback is set here, so only the two hooks are recorded.
TEST_F(ProgressWindowTest, CancelClosesItWhenShownModally) {
    RecordingProgress model(0, 100, "Fortschritt", "Bitte warten ...", 1, true);
    gui::tDlgProgress window(model);
    pump.OnModal([](QWidget& shown) {
        CheckWindow(shown, "Modal");
        testgui::PressKey(shown, Qt::Key_Escape); // not a way out
        EXPECT_TRUE(shown.isVisible());
        testgui::ClickButton(shown, "BtnCancel");
    });
    EXPECT_EQ(gui::ExecModal(window), framework::mrCancel);
    EXPECT_EQ(model.calls, (std::vector<std::string>{"DoStarted", "DoCancel"}));
}

TEST_F(ProgressWindowTest, AModalWindowRunsOnVirtualTimeWithItsTimers) {
    // A controller's timer steps the bar every 100 ms and closes the window
    // when full: ten virtual seconds pass in no time at all.
    framework::tDlgProgress model(0, 100, "Fortschritt", "Dateien werden kopiert ...", 1, true);
    gui::tDlgProgress window(model);
    // The repeating 100 ms timer runs inside the modal loop. 100 steps of 100 ms make 10,000
    // virtual ms, and done(mrOk) at the maximum ends ExecModal.
    framework::PumpTimer step(100, true, [&] {
        model.StepIt();
        if (model.GetPosition() == 50)
            CheckWindow(window, "Half");
        if (model.GetPosition() == model.GetMax())
            window.done(framework::mrOk);
    });
    step.Start();
    const uint64_t start = pump.NowMs();
    EXPECT_EQ(gui::ExecModal(window), framework::mrOk);
    EXPECT_EQ(pump.NowMs() - start, 10'000u);
}
