#pragma once

#include "framework/component_tree.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace framework {

// The framework's progress window without its drawing: caption, an optional
// word-wrapped text, a bar and an optional cancel button, laid out and
// centred here; the window draws what this holds and reports show and click.
class tDlgProgress {
public:
    tDlgProgress(int min, int max, const std::string& caption, const std::string& text, int step,
                 bool cancelVisible);
    virtual ~tDlgProgress();
    tDlgProgress(const tDlgProgress&) = delete;
    tDlgProgress& operator=(const tDlgProgress&) = delete;

    int32_t RefreshInterval = 500;
    std::function<void(tDlgProgress& sender)> OnCancel;
    std::function<void(tDlgProgress& sender, int position)> OnProgress;
    // Tick count of the last refresh, on the wrapping 32-bit millisecond count.
    uint32_t LastRefresh = 0;

    void SetMin(int value);
    void SetMax(int value);
    void SetStep(int value);
    int GetMin() const { return min_; }
    int GetMax() const { return max_; }
    int GetStep() const { return step_; }
    int GetPosition() const { return position_; }
    void SetPosition(int value);
    // Advances by the step; a step past the maximum starts over at the minimum.
    void StepIt();

    const std::string& GetCaption() const { return caption_; }
    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text);
    bool IsTextVisible() const { return !text_.empty(); }
    bool IsCancelVisible() const { return cancelVisible_; }
    void SetCancelVisible(bool value);

    // Processes pending messages when forced or when RefreshInterval has passed.
    void Refresh(bool force);

    // Geometry in pixels of the 96-dpi design; ButtonTop is meaningful only
    // while the cancel button is visible.
    int BarTop() const { return barTop_; }
    int ButtonTop() const { return buttonTop_; }
    int FormWidth() const { return kFormWidth; }
    int FormHeight() const { return formHeight_; }
    int Left() const { return left_; }
    int Top() const { return top_; }

    // The window calls these.
    void FormShow();
    void BtnCancelClick();
    // The window itself, so that the main window's font reaches it.
    tForm* Form = nullptr;
    // Told after every change the window has to draw.
    std::function<void()> OnViewChanged;

    static constexpr int kFormWidth = 337; // client 331 plus the dialog frame

protected:
    virtual void DoShow();
    virtual void DoProgress() {}
    virtual void DoCancel() {}
    virtual void DoStarted() {}

private:
    void AfterProgress();
    void Layout();
    void ViewChanged();

    int min_ = 0;
    int max_ = 100;
    int step_ = 10;
    int position_ = 0;
    std::string caption_;
    std::string text_;
    bool cancelVisible_ = true;
    int barTop_ = 45;
    int buttonTop_ = 76;
    int formHeight_ = 134;
    int left_ = 0;
    int top_ = 0;
    // The posted start message must not reach a window that is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace framework
