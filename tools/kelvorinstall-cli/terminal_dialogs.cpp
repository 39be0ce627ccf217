/*
 * Answers the framework's message requests on a terminal. Messages go through Print, which can
 * hold them until Release and prints each distinct text once; texts that IsOutcome recognises are
 * kept aside instead. Under AnswerPolicy::Ask a question is asked on the terminal; otherwise it is
 * answered by policy and the answer is echoed. All output passes through Out, which calls
 * BeforeOutput first, and PlainLines turns Windows-1252 text with any kind of line end into
 * escaped UTF-8 lines.
 */
#include "terminal_dialogs.h"

#include "framework/control_chars.h"
#include "framework/win1252.h"

#include <algorithm>

namespace cli {
namespace {

// The first button of the given kind decides; without one, fallback is returned.
int ResultOf(const framework::MessageRequest& request, framework::ButtonKind kind, int fallback) {
    for (const auto& button : request.Buttons)
        if (button.Kind == kind)
            return button.ModalResult;
    return fallback;
}

// "Ja" and "Nein" as the language file or the platform names them.
std::string Choices(const framework::MessageRequest& request) {
    std::string choices;
    for (const auto& button : request.Buttons)
        choices += (choices.empty() ? "" : "/") + button.Caption;
    return choices;
}

bool IsYes(std::string answer) {
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Case is ignored, so Ja, J, YES and y all count as yes; anything else, an empty line
    // included, counts as no.
    return answer == "j" || answer == "ja" || answer == "y" || answer == "yes";
}

} // namespace

std::string PlainLines(const std::string& win1252) {
    std::string lines;
    size_t start = 0;
    for (size_t i = 0; i < win1252.size(); ++i) {
        const char c = win1252[i];
        if (c != '\r' && c != '\n')
            continue;
        // Each piece is escaped before its newline is added, so the newline itself is kept.
        lines += framework::EscapeControls(win1252.substr(start, i - start)) + '\n';
        const char pair = c == '\r' ? '\n' : '\r';
        // A CR LF or LF CR pair is one line end; example: "a\r\n\rb" gives a, then an empty line,
        // then b.
        if (i + 1 < win1252.size() && win1252[i + 1] == pair)
            ++i;
        start = i + 1;
    }
    lines += framework::EscapeControls(win1252.substr(std::min(start, win1252.size())));
    return framework::Utf8(lines);
}

TerminalDialogs::TerminalDialogs(AnswerPolicy policy, std::ostream& err)
    : policy_(policy), err_(err) {}

std::string TerminalDialogs::Release(bool show) {
    holding_ = false;
    std::vector<std::string> held;
    held.swap(held_);
    std::string texts;
    for (const std::string& text : held) {
        if (show)
            Print(text);
        // The returned text joins the held messages with one carriage return between each two.
        texts += (texts.empty() ? "" : "\r") + text;
    }
    return texts;
}

std::ostream& TerminalDialogs::Out() {
    if (BeforeOutput)
        BeforeOutput();
    return err_;
}

void TerminalDialogs::Print(const std::string& win1252) {
    if (holding_) {
        held_.push_back(win1252);
        return;
    }
    // A text printed once before is dropped, so a repeated message appears only once.
    if (!printed_.insert(win1252).second)
        return;
    Out() << PlainLines(win1252) << "\n" << std::flush;
}

void TerminalDialogs::Step(const std::string& win1252) {
    if (!quiet_)
        Out() << PlainLines(win1252) << "\n" << std::flush;
}

int TerminalDialogs::ShowMessage(const framework::MessageRequest& request) {
    if (request.IsQuestion())
        return Answer(request);
    if (IsOutcome && IsOutcome(request.Text))
        outcome_ = request.Text;
    else
        Print(request.Text);
    // For a message that is not a question, the result is the first button's, or mrOk when there
    // are no buttons.
    return request.Buttons.empty() ? framework::mrOk : request.Buttons.front().ModalResult;
}

int TerminalDialogs::Answer(const framework::MessageRequest& request) {
    const int yes = ResultOf(request, framework::ButtonKind::Yes, framework::mrYes);
    const int no = ResultOf(request, framework::ButtonKind::No, framework::mrNo);
    const std::string& text = request.Text;
    if (policy_ == AnswerPolicy::Ask) {
        if (holding_)
            Release(true);
        Out() << PlainLines(text) << "\n" << PlainLines(Choices(request)) << "? " << std::flush;
        return AskUser() ? yes : no;
    }
    const Question kind = Classify ? Classify(text) : Question::Other;
    bool answer = false;
    // Even under AnswerPolicy::Yes, a WrongDevice or unclassified question is answered no, and any
    // other question only when WithinLimits approves it.
    if (policy_ == AnswerPolicy::Yes && kind != Question::WrongDevice && kind != Question::Other)
        answer = WithinLimits && WithinLimits(kind);
    if (!quiet_)
        Out() << PlainLines(text) << "\n-> " << (answer ? "Ja" : "Nein") << "\n" << std::flush;
    return answer ? yes : no;
}

bool TerminalDialogs::AskUser() {
    const std::optional<std::string> line = ReadAnswer ? ReadAnswer() : std::nullopt;
    if (!line) {
        // At the end of input the prompt's line is closed and the answer is no.
        err_ << "\n" << std::flush;
        return false;
    }
    return IsYes(*line);
}

void TerminalDialogs::ShowInfoWindow(const std::string&, const std::string& text) {
    Step(text);
}

void TerminalDialogs::SetInfoWindowText(const std::string& text) {
    Step(text);
}

} // namespace cli
