#pragma once

#include "framework/dialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace testsupport {

// What the program showed, in the order shown. Texts are Windows-1252.
struct ShownDialog {
    enum class What { Message, InfoWindow, InfoWindowText, InfoWindowClosed };

    What Shown = What::Message;
    framework::MessageKind Kind = framework::MessageKind::Information;
    bool SystemBox = false;
    std::string Caption;
    std::string Text;
    std::vector<std::string> Buttons; // captions, left to right
    std::string DefaultButton;        // caption, "" for none
    std::string CancelButton;
    int Result = framework::mrNone; // what the responder answered
};

// Dialogs for tests, installed for its lifetime. Records everything shown.
// A message with one button is answered with that button; a question takes
// the next scripted answer. A question without one, an answer that is not a
// button of the question, and answers left over at the end fail the test.
class ScriptedDialogs : public framework::Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Scripts the answer to the next question, as the modal result of the
    // button to choose (framework::mrYes, mrNo, mrCancel, ...).
    ScriptedDialogs& Answer(int modalResult);

    const std::vector<ShownDialog>& Shown() const { return shown_; }
    // The messages only (no information window events).
    std::vector<ShownDialog> Messages() const;
    // The last message; fails the test when there was none.
    ShownDialog LastMessage() const;

    int ShowMessage(const framework::MessageRequest& request) override;
    void ShowInfoWindow(const std::string& caption, const std::string& text) override;
    void SetInfoWindowText(const std::string& text) override;
    void CloseInfoWindow() override;

    // Makes the next ShowInfoWindow fail, as a window that cannot be created.
    void FailNextInfoWindow() { failInfoWindow_ = true; }

private:
    int AnswerQuestion(const framework::MessageRequest& request);

    framework::ScopedDialogs installed_;
    std::deque<int> answers_;
    std::vector<ShownDialog> shown_;
    bool failInfoWindow_ = false;
};

} // namespace testsupport
