/*
 * Stands in for the program's dialogs during a test, installed by its member for the object's
 * lifetime. Every message and information window event is appended to one record in order.
 * Questions are answered from a queue that Answer fills, so answers must be scripted before the
 * code that asks. Script mistakes are reported as non-fatal gtest failures rather than throws, so
 * the program under test keeps running.
 */
#include "tests/support/scripted_dialogs.h"

#include "framework/win1252.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace testsupport {
namespace {

std::string CaptionAt(const framework::MessageRequest& request, int index) {
    // An index outside the buttons, such as -1 for none, gives the empty caption.
    return index >= 0 && index < static_cast<int>(request.Buttons.size())
               ? request.Buttons[index].Caption
               : std::string();
}

int CancelResult(const framework::MessageRequest& request) {
    // A negative CancelButton means there is none, and mrCancel is then returned.
    return request.CancelButton >= 0 ? request.Buttons[request.CancelButton].ModalResult
                                     : framework::mrCancel;
}

} // namespace

ScriptedDialogs::ScriptedDialogs() : installed_(*this) {}

ScriptedDialogs::~ScriptedDialogs() {
    if (!answers_.empty())
        ADD_FAILURE() << answers_.size() << " scripted answer(s) left: the question(s) never came";
}

ScriptedDialogs& ScriptedDialogs::Answer(int modalResult) {
    answers_.push_back(modalResult);
    return *this;
}

std::vector<ShownDialog> ScriptedDialogs::Messages() const {
    std::vector<ShownDialog> messages;
    for (const ShownDialog& shown : shown_)
        if (shown.Shown == ShownDialog::What::Message)
            messages.push_back(shown);
    return messages;
}

ShownDialog ScriptedDialogs::LastMessage() const {
    const auto messages = Messages();
    if (messages.empty()) {
        ADD_FAILURE() << "no message was shown";
        return {};
    }
    return messages.back();
}

int ScriptedDialogs::ShowMessage(const framework::MessageRequest& request) {
    ShownDialog shown;
    shown.Kind = request.Kind;
    shown.SystemBox = request.SystemBox;
    shown.Caption = request.Caption;
    shown.Text = request.Text;
    for (const auto& button : request.Buttons)
        shown.Buttons.push_back(button.Caption);
    shown.DefaultButton = CaptionAt(request, request.DefaultButton);
    shown.CancelButton = CaptionAt(request, request.CancelButton);
    // A question takes a scripted answer, and a plain message with exactly one button is answered
    // with that button. Any other message, such as one with two buttons that is no question, gets
    // mrCancel.
    shown.Result = request.IsQuestion()          ? AnswerQuestion(request)
                   : request.Buttons.size() == 1 ? request.Buttons[0].ModalResult
                                                 : framework::mrCancel;
    shown_.push_back(shown);
    return shown.Result;
}

int ScriptedDialogs::AnswerQuestion(const framework::MessageRequest& request) {
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << framework::Utf8(request.Text);
        return CancelResult(request);
    }
    // The answer is consumed even when it matches no button, so one bad entry does not shift the
    // answers after it.
    const int answer = answers_.front();
    answers_.pop_front();
    for (const auto& button : request.Buttons)
        if (button.ModalResult == answer)
            return answer;
    ADD_FAILURE() << "scripted answer " << answer
                  << " is no button of the question: " << framework::Utf8(request.Text);
    return CancelResult(request);
}

void ScriptedDialogs::ShowInfoWindow(const std::string& caption, const std::string& text) {
    // The flag is cleared first, so only the next window fails, and nothing is recorded for it.
    if (failInfoWindow_) {
        failInfoWindow_ = false;
        throw std::runtime_error("no window");
    }
    ShownDialog shown;
    shown.Shown = ShownDialog::What::InfoWindow;
    shown.Caption = caption;
    shown.Text = text;
    shown_.push_back(shown);
}

void ScriptedDialogs::SetInfoWindowText(const std::string& text) {
    ShownDialog shown;
    shown.Shown = ShownDialog::What::InfoWindowText;
    shown.Text = text;
    shown_.push_back(shown);
}

void ScriptedDialogs::CloseInfoWindow() {
    ShownDialog shown;
    shown.Shown = ShownDialog::What::InfoWindowClosed;
    shown_.push_back(shown);
}

} // namespace testsupport
