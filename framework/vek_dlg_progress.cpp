/*
 * Holds a progress dialog's state and layout, while the window does the drawing from the geometry
 * getters and redraws on OnViewChanged. The range setters keep min no greater than max and the
 * position inside both. SetPosition and StepIt notify the view, let pending messages run at most
 * once per RefreshInterval, then call DoProgress and OnProgress. FormShow posts DoStarted behind a
 * shared flag that the destructor clears.
 */
#include "framework/vek_dlg_progress.h"

#include "framework/app_object.h"
#include "framework/main_form_font.h"
#include "framework/message_pump.h"
#include "framework/platform_application.h"

#include <algorithm>

namespace framework {
namespace {

struct LayoutRow {
    bool textVisible, cancelVisible;
    int barTop, buttonTop, formHeight;
};

// One row for each combination of text and cancel-button visibility. Without text the bar moves up
// 40 pixels, and without the button the form loses its lower strip.
constexpr LayoutRow kLayout[] = {
    {true, true, 45, 76, 134},
    {true, false, 45, 76, 95},
    {false, true, 5, 36, 91},
    {false, false, 5, 36, 56},
};

} // namespace

tDlgProgress::tDlgProgress(int min, int max, const std::string& caption, const std::string& text,
                           int step, bool cancelVisible)
    : caption_(caption) {
    SetMin(min);
    SetMax(max);
    SetText(text);
    SetStep(step);
    SetCancelVisible(cancelVisible);
}

tDlgProgress::~tDlgProgress() {
    *alive_ = false;
}

void tDlgProgress::SetMin(int value) {
    min_ = value;
    // Raising min drags max and position along: with 0..100, SetMin(150) gives 150..150 and
    // position 150.
    max_ = std::max(max_, min_);
    position_ = std::clamp(position_, min_, max_);
    ViewChanged();
}

void tDlgProgress::SetMax(int value) {
    max_ = value;
    min_ = std::min(min_, max_);
    position_ = std::clamp(position_, min_, max_);
    ViewChanged();
}

void tDlgProgress::SetStep(int value) {
    step_ = value;
}

void tDlgProgress::SetPosition(int value) {
    position_ = std::clamp(value, min_, max_);
    AfterProgress();
}

// As the platform's progress bar does: a step past the maximum starts over at
// the minimum.
void tDlgProgress::StepIt() {
    // Summed in long long so that position plus step cannot overflow int.
    const long long next = static_cast<long long>(position_) + step_;
    // With 0..100, step 10 and position 95, next is 105 and the position wraps to 0. A negative
    // step stops at min.
    position_ = next > max_ ? min_ : static_cast<int>(std::max<long long>(next, min_));
    AfterProgress();
}

void tDlgProgress::AfterProgress() {
    ViewChanged();
    Refresh(false);
    DoProgress();
    if (OnProgress)
        OnProgress(*this, position_);
}

void tDlgProgress::SetText(const std::string& text) {
    text_ = text;
    Layout();
    Pump().ProcessMessages();
}

void tDlgProgress::SetCancelVisible(bool value) {
    cancelVisible_ = value;
    Layout();
}

void tDlgProgress::Layout() {
    for (const LayoutRow& row : kLayout)
        if (row.textVisible == IsTextVisible() && row.cancelVisible == cancelVisible_) {
            barTop_ = row.barTop;
            buttonTop_ = row.buttonTop;
            formHeight_ = row.formHeight;
        }
    // The fixed width and the chosen row's height centre the form on the screen.
    left_ = (Application().ScreenWidth() - kFormWidth) / 2;
    top_ = (Application().ScreenHeight() - formHeight_) / 2;
    ViewChanged();
}

void tDlgProgress::Refresh(bool force) {
    // Unsigned difference: the 32-bit count wraps after 49.7 days. The interval
    // counts from the last time messages ran, so a steady stream of quick
    // steps still refreshes every half second.
    const uint32_t now = static_cast<uint32_t>(Pump().NowMs());
    if (!force && now - LastRefresh <= static_cast<uint32_t>(std::max(RefreshInterval, 0)))
        return;
    Pump().ProcessMessages();
    LastRefresh = now;
}

void tDlgProgress::FormShow() {
    if (AppObject)
        ApplyMainFormFont(Form);
    DoShow();
    // The lambda holds its own copy of alive_, so the flag outlives the dialog and DoStarted is
    // skipped once the dialog is destroyed.
    Pump().Post([this, alive = alive_] {
        if (*alive)
            DoStarted();
    });
}

void tDlgProgress::DoShow() {
    if (AppObject)
        ApplyMainFormFont(Form);
}

void tDlgProgress::BtnCancelClick() {
    DoCancel();
    if (OnCancel)
        OnCancel(*this);
}

void tDlgProgress::ViewChanged() {
    if (OnViewChanged)
        OnViewChanged();
}

} // namespace framework
