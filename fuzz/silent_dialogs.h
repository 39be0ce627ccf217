#pragma once

#include "framework/dialogs.h"

namespace fuzzing {

// Message boxes nobody sees. A question is answered "Yes" as often as
// allowed, then with its last button (for Yes/No: "No"), so that no retry
// loop can run for ever.
class SilentDialogs : public framework::Dialogs {
public:
    int ShowMessage(const framework::MessageRequest& request) override {
        if (!request.IsQuestion())
            return framework::mrOk;
        if (YesAnswers > 0) {
            --YesAnswers;
            return framework::mrYes;
        }
        return request.Buttons.back().ModalResult;
    }
    void ShowInfoWindow(const std::string&, const std::string&) override {}
    void SetInfoWindowText(const std::string&) override {}
    void CloseInfoWindow() override {}

    int YesAnswers = 0;
};

// Installs silent dialogs for the whole process, once; returns them.
inline SilentDialogs& InstallSilentDialogs() {
    static SilentDialogs dialogs;
    static const bool installed = (framework::InstallDialogs(&dialogs), true);
    (void)installed;
    return dialogs;
}

} // namespace fuzzing
