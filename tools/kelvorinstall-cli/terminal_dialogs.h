#pragma once

#include "cli_options.h"
#include "framework/dialogs.h"

#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace cli {

// Windows-1252 text with CR, LF, CR LF or LF CR line separators as UTF-8
// with plain line ends; other control characters shown escaped (\x1b).
std::string PlainLines(const std::string& win1252);

// The questions of a run, told apart by their texts.
enum class Question {
    TryAgain,     // the probe failed: try again?
    WrongDevice,  // another device family answered: try again?
    KeepWaiting,  // no decision from the device yet: keep waiting?
    ConfirmAgain, // no confirmation of a file yet: receive it again?
    Other,
};

// The framework's dialogs on a terminal: messages go to standard error, each
// text once; questions are answered by the policy (--yes within the limits
// the caller decides, --no, or asking the user).
class TerminalDialogs : public framework::Dialogs {
public:
    TerminalDialogs(AnswerPolicy policy, std::ostream& err);

    // Tells the questions apart; without it every question is Other.
    std::function<Question(const std::string& win1252)> Classify;
    // --yes: whether a question of the kind is answered yes now.
    std::function<bool(Question)> WithinLimits;
    // --ask: one line typed by the user; nothing when input ended or the run was cancelled.
    std::function<std::optional<std::string>()> ReadAnswer;
    // Called before anything is written (e.g. to end a progress line).
    std::function<void()> BeforeOutput;
    // A message that is the run's outcome is kept for the caller instead of printed.
    std::function<bool(const std::string& win1252)> IsOutcome;

    // Quiet: the connection steps and the automatic answers are not printed.
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    // While held (the start-up), messages are collected; Release prints them,
    // or drops them with show false, and returns them (lines separated by CR).
    void Hold() { holding_ = true; }
    std::string Release(bool show);

    // The outcome message shown last (Windows-1252), "" when none.
    const std::string& Outcome() const { return outcome_; }

    // A line of the connection steps (Windows-1252); hidden when quiet.
    void Step(const std::string& win1252);

    int ShowMessage(const framework::MessageRequest& request) override;
    void ShowInfoWindow(const std::string& caption, const std::string& text) override;
    void SetInfoWindowText(const std::string& text) override;
    void CloseInfoWindow() override {}

private:
    int Answer(const framework::MessageRequest& request);
    bool AskUser();
    void Print(const std::string& win1252);
    std::ostream& Out();

    AnswerPolicy policy_;
    std::ostream& err_;
    bool quiet_ = false;
    bool holding_ = false;
    std::vector<std::string> held_;
    std::set<std::string> printed_;
    std::string outcome_;
};

} // namespace cli
