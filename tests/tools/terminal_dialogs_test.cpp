/*
 * Checks TerminalDialogs, which answers the framework's message and question dialogs on a
 * terminal. Each test installs it through the Terminal helper, so calls such as ShowErrorMessage,
 * AskYesNo and MessageDlg reach it. The tests then check what lands on standard error and which
 * answer is returned under the Yes, No or Ask policy. Hooks set on the object decide which text is
 * the outcome, what kind of question a text is, whether its limit still allows yes, and which line
 * was typed.
 */
#include "terminal_dialogs.h"

#include "cli_application.h"

#include "framework/vek_msg.h"
#include "framework/win1252.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>

using namespace cli;
using framework::mrNo;
using framework::mrYes;

namespace {

// Members are built in order: err first, then dialogs, which writes to it, and installed last.
// Destruction runs the other way, so the dialogs are uninstalled before they and the stream go.
struct Terminal {
    explicit Terminal(AnswerPolicy policy) : dialogs(policy, err), installed(dialogs) {}

    std::ostringstream err;
    TerminalDialogs dialogs;
    framework::ScopedDialogs installed;
};

int AskInfo(const std::string& text) {
    // An information message with yes and no buttons, used to check that MessageDlg questions
    // follow the same rules as AskYesNo.
    return framework::MessageDlg(text, framework::MessageKind::Information, framework::mbYesNo, 0);
}

} // namespace

TEST(TerminalDialogs, MessagesGoToStandardErrorOnceAndTheOutcomeIsKept) {
    Terminal t(AnswerPolicy::Yes);
    t.dialogs.IsOutcome = [](const std::string& text) { return text == "Fertig"; };
    // The same error twice prints once. Windows-1252 text is turned into UTF-8 and \r into a line
    // end, and the outcome text is kept, not printed.
    framework::ShowErrorMessage(framework::Win1252("Fehler beim Öffnen\rder Datei."));
    framework::ShowErrorMessage(framework::Win1252("Fehler beim Öffnen\rder Datei."));
    framework::ShowInformationMessage("Fertig");
    EXPECT_EQ(t.err.str(), "Fehler beim \xC3\x96"
                           "ffnen\nder Datei.\n");
    EXPECT_EQ(t.dialogs.Outcome(), "Fertig");
}

TEST(TerminalDialogs, StartUpMessagesAreHeldAndShownOnlyWhenWanted) {
    Terminal t(AnswerPolicy::Yes);
    // Hold keeps messages back. Release(false) drops them and Release(true) prints them.
    t.dialogs.Hold();
    framework::ShowErrorMessage("Kein Drucker");
    EXPECT_EQ(t.err.str(), "");
    t.dialogs.Release(false);
    EXPECT_EQ(t.err.str(), "");
    t.dialogs.Hold();
    framework::ShowErrorMessage("Keine Sprachdatei");
    t.dialogs.Release(true);
    EXPECT_EQ(t.err.str(), "Keine Sprachdatei\n");
}

TEST(TerminalDialogs, YesAnswersWithinTheLimitsAndDeclinesAWrongDevice) {
    Terminal t(AnswerPolicy::Yes);
    std::map<std::string, Question> kinds = {{"again?", Question::TryAgain},
                                             {"wrong?", Question::WrongDevice},
                                             {"wait?", Question::KeepWaiting},
                                             {"confirm?", Question::ConfirmAgain},
                                             {"other?", Question::Other}};
    t.dialogs.Classify = [&](const std::string& text) { return kinds.at(text); };
    bool within = true;
    std::vector<Question> asked;
    // Only TryAgain, KeepWaiting and ConfirmAgain consult the limits, as the list checked below
    // shows. WrongDevice and Other are declined without asking.
    t.dialogs.WithinLimits = [&](Question q) {
        asked.push_back(q);
        return within;
    };
    EXPECT_TRUE(framework::AskYesNo("again?"));
    EXPECT_EQ(AskInfo("wait?"), mrYes);
    EXPECT_TRUE(framework::AskYesNo("confirm?"));
    EXPECT_FALSE(framework::AskYesNo("wrong?"));
    EXPECT_FALSE(framework::AskYesNo("other?"));
    EXPECT_EQ(asked, (std::vector<Question>{Question::TryAgain, Question::KeepWaiting,
                                            Question::ConfirmAgain}));
    within = false;
    EXPECT_EQ(AskInfo("wait?"), mrNo);
    // The declined answer is printed after the question.
    EXPECT_NE(t.err.str().find("wait?\n-> Nein\n"), std::string::npos) << t.err.str();

    t.dialogs.SetQuiet(true);
    const std::string before = t.err.str();
    // within is still false, so the answer is no, and quiet mode writes neither the question nor
    // the answer.
    EXPECT_FALSE(framework::AskYesNo("again?"));
    EXPECT_EQ(t.err.str(), before);
}

TEST(TerminalDialogs, NoDeclinesEverything) {
    Terminal t(AnswerPolicy::No);
    t.dialogs.Classify = [](const std::string&) { return Question::TryAgain; };
    t.dialogs.WithinLimits = [](Question) { return true; };
    EXPECT_FALSE(framework::AskYesNo("again?"));
    // The No policy declines even when the limits would allow yes.
    EXPECT_EQ(AskInfo("again?"), mrNo);
}

TEST(TerminalDialogs, AskReadsTheAnswerFromTheUser) {
    Terminal t(AnswerPolicy::Ask);
    // Answers are read in turn. j and YES accept, Nein and an empty line decline, and nullopt, the
    // end of input, declines too.
    std::deque<std::optional<std::string>> lines = {"j", "Nein", "YES", "", std::nullopt};
    t.dialogs.ReadAnswer = [&] {
        auto line = lines.front();
        lines.pop_front();
        return line;
    };
    EXPECT_TRUE(framework::AskYesNo("Nochmal probieren?"));
    EXPECT_FALSE(framework::AskYesNo("Nochmal probieren?"));
    EXPECT_TRUE(framework::AskYesNo("Nochmal probieren?"));
    EXPECT_FALSE(framework::AskYesNo("Nochmal probieren?")) << "an empty line declines";
    EXPECT_FALSE(framework::AskYesNo("Nochmal probieren?")) << "the input ended";
    // Each question is followed by the prompt Ja/Nein? on standard error.
    EXPECT_NE(t.err.str().find("Nochmal probieren?\nJa/Nein? "), std::string::npos) << t.err.str();
}

TEST(TerminalDialogs, TheApplicationWideExceptionHandlerPrintsLikeAnErrorMessage) {
    Terminal t(AnswerPolicy::Yes);
    cli::CliPlatformApplication platform;
    framework::InstallApplication(&platform);
    t.dialogs.Hold();
    // The exception handler prints through the same dialogs, so a held start-up hides its text
    // until Release.
    framework::Application().HandleException(
        std::runtime_error(framework::Win1252("Fehler (-1) beim Öffnen der Datei.")));
    // platform is a local, so the installed pointer is dropped before it goes out of scope.
    framework::InstallApplication(nullptr);
    EXPECT_EQ(t.err.str(), "") << "held during the start-up like every message";
    t.dialogs.Release(true);
    EXPECT_EQ(t.err.str(), "Fehler (-1) beim \xC3\x96" "ffnen der Datei.\n");
}
