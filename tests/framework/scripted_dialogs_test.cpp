/*
 * Tests ScriptedDialogs, which installs itself as InstalledDialogs, hands out the answers queued
 * with Answer in order and records every message with its text and result. It raises non-fatal
 * gtest failures for a question with no queued answer, for an answer that is no button, and for
 * answers still queued when it is destroyed.
 */
#include "framework/vek_msg.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace framework;
using testsupport::ScriptedDialogs;

TEST(ScriptedDialogs, AnswersQuestionsInOrderAndRecordsEverything) {
    ScriptedDialogs dialogs;
    EXPECT_EQ(&InstalledDialogs(), &dialogs);
    dialogs.Answer(mrNo).Answer(mrYes);
    // A warning takes no queued answer and is recorded with mrOk.
    ShowWarningMessage("Achtung");
    EXPECT_FALSE(AskYesNo("Eins?"));
    EXPECT_TRUE(AskYesNo("Zwei?"));
    const auto shown = dialogs.Messages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Text, "Achtung");
    EXPECT_EQ(shown[0].Result, mrOk);
    EXPECT_EQ(shown[1].Result, mrNo);
    EXPECT_EQ(shown[2].Text, "Zwei?");
    EXPECT_EQ(shown[2].Result, mrYes);
}

TEST(ScriptedDialogs, UninstallsItself) {
    Dialogs* before = &InstalledDialogs();
    { ScriptedDialogs dialogs; }
    EXPECT_EQ(&InstalledDialogs(), before);
}

TEST(ScriptedDialogs, AnUnexpectedQuestionFailsTheTest) {
    ScriptedDialogs dialogs;
    bool answer = true;
    // With nothing queued the question fails the test and still returns the cancel answer.
    EXPECT_NONFATAL_FAILURE(answer = AskYesNo("Überraschung?"), "unexpected question");
    EXPECT_FALSE(answer); // the cancel button, "Nein"
}

TEST(ScriptedDialogs, AnAnswerThatIsNoButtonFailsTheTest) {
    ScriptedDialogs dialogs;
    dialogs.Answer(mrCancel);
    EXPECT_NONFATAL_FAILURE(AskYesNo("Frage?"), "is no button");
}

TEST(ScriptedDialogs, AnswersLeftOverFailTheTest) {
    // The failure comes from the destructor, so the object has to live and die inside the checked
    // block.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.Answer(mrYes);
        },
        "never came");
}
