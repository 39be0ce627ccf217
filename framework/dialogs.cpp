/*
 * Holds the process-wide dialogs pointer and the application state that message boxes read.
 * InstalledDialogs returns the installed implementation or the built-in fallback, which writes to
 * standard error. ScopedDialogs saves the pointer it replaces and puts it back on destruction, so
 * nested scopes must end in reverse order.
 */
#include "framework/dialogs.h"

#include "framework/win1252.h"

#include <iostream>

namespace framework {
namespace {

// Until the application installs its dialogs nothing can be asked: texts go to
// standard error so that they are not lost, and questions take the safe answer.
class StandardErrorDialogs : public Dialogs {
public:
    int ShowMessage(const MessageRequest& request) override {
        // Texts are Windows-1252 and are converted with Utf8 before printing.
        std::cerr << Utf8(request.Caption) << ": " << Utf8(request.Text) << '\n';
        // Without a cancel button the answer is mrCancel; with one, CancelButton must be a valid
        // index into Buttons.
        return request.CancelButton >= 0 ? request.Buttons[request.CancelButton].ModalResult
                                         : mrCancel;
    }
    void ShowInfoWindow(const std::string& caption, const std::string& text) override {
        std::cerr << Utf8(caption) << ": " << Utf8(text) << '\n';
    }
    void SetInfoWindowText(const std::string& text) override { std::cerr << Utf8(text) << '\n'; }
    void CloseInfoWindow() override {}
};

StandardErrorDialogs standardErrorDialogs;
// Not owned; the caller keeps the installed dialogs alive while they are installed.
Dialogs* installedDialogs = nullptr;
std::string applicationTitle;
bool applicationTerminated = false;

} // namespace

Dialogs& InstalledDialogs() {
    return installedDialogs ? *installedDialogs : standardErrorDialogs;
}

void InstallDialogs(Dialogs* dialogs) {
    installedDialogs = dialogs;
}

ScopedDialogs::ScopedDialogs(Dialogs& dialogs) : previous_(installedDialogs) {
    installedDialogs = &dialogs;
}

ScopedDialogs::~ScopedDialogs() {
    installedDialogs = previous_;
}

const std::string& ApplicationTitle() {
    return applicationTitle;
}

void SetApplicationTitle(std::string title) {
    applicationTitle = std::move(title);
}

bool ApplicationTerminated() {
    return applicationTerminated;
}

void SetApplicationTerminated(bool terminated) {
    applicationTerminated = terminated;
}

} // namespace framework
