#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The seam through which the core shows every message box, question and the
// information window. The application installs one implementation (Qt dialogs
// in the GUI, terminal answers in the CLI, a scripted responder in tests).
// All texts are Windows-1252.

namespace framework {

enum class MessageKind { Warning, Error, Information, Confirmation, Custom };

// Button kinds in bit order of a button set.
enum class ButtonKind { Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help };
constexpr int kButtonKindCount = 11;

using MessageButtons = uint16_t;
constexpr MessageButtons ButtonBit(ButtonKind kind) {
    return static_cast<MessageButtons>(1u << static_cast<int>(kind));
}
constexpr MessageButtons mbOK = ButtonBit(ButtonKind::OK);
constexpr MessageButtons mbYesNo = ButtonBit(ButtonKind::Yes) | ButtonBit(ButtonKind::No);
constexpr MessageButtons mbYesNoCancel = mbYesNo | ButtonBit(ButtonKind::Cancel);

// Modal results.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
              mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

struct DialogButton {
    ButtonKind Kind;
    std::string Name;    // component name, e.g. "Yes"
    std::string Caption; // e.g. "Ja"
    int ModalResult;
};

// One modal message, fully described: the implementation only draws it.
struct MessageRequest {
    MessageKind Kind = MessageKind::Information;
    std::string Caption;
    std::string Text;
    std::vector<DialogButton> Buttons; // left to right, in bit order
    int DefaultButton = -1;            // index into Buttons, -1 for none
    int CancelButton = -1;             // index into Buttons (Escape, closing), -1 for none
    int HelpContext = 0;
    // The program is ending: use the operating system's plain message box.
    bool SystemBox = false;

    // A box with more than one button asks the user something.
    bool IsQuestion() const { return Buttons.size() > 1; }
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows the message modally (default cursor while it is open) and returns the
    // modal result of the button chosen; closing the box otherwise gives the cancel
    // button's result, or mrCancel without one.
    virtual int ShowMessage(const MessageRequest& request) = 0;

    // The one non-modal information window: created and shown without waiting,
    // its text changed while it is open, closed. The core calls them in that
    // order only. ShowInfoWindow may raise when the window cannot be shown.
    virtual void ShowInfoWindow(const std::string& caption, const std::string& text) = 0;
    virtual void SetInfoWindowText(const std::string& text) = 0;
    virtual void CloseInfoWindow() = 0;
};

// The installed dialogs; without any, messages go to standard error and
// questions take their cancel answer.
Dialogs& InstalledDialogs();
void InstallDialogs(Dialogs* dialogs);

// Installs dialogs for the lifetime of the scope and restores the previous ones.
class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs& dialogs);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* previous_;
};

// The platform application's state that message boxes depend on.
const std::string& ApplicationTitle();
void SetApplicationTitle(std::string title);
// Set while the program ends; messages then use the system box.
bool ApplicationTerminated();
void SetApplicationTerminated(bool terminated);

} // namespace framework
