/*
 * Checks that framework message calls take their caption and button texts from the language file
 * opened through the text table, and go back to their built-in texts once it is closed. A complete
 * file is saved to a temporary folder, and the scripted dialogs record the three messages in the
 * order they were shown.
 */
#include <gtest/gtest.h>

#include "framework/vek_msg.h"
#include "localization/program_texts.h"
#include "localization/text_table.h"
#include "localization/vek_language_file.h"
#include "tests/localization/support/stream_classes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace {

// The framework's message calls take captions and buttons from the current
// language file once one is open, and their built-in texts otherwise.
TEST(TextTableMessages, CaptionsComeFromTheOpenedFile) {
    testsupport::RegisterLanguageStreamClasses();
    testsupport::TempDir dir;
    localization::tLanguageFile file;
    // Every number up to the highest program text gets an entry so the file is not refused for
    // holding too few texts; only 391, 412 and 413 carry text.
    for (int n = 1; n <= localization::HighestProgramTextNumber(); ++n)
        file.Add(n == 391 ? "Erreur" : n == 412 ? "Oui" : n == 413 ? "Non" : "");
    const std::string name = (dir / "KelvorInstall.033").string();
    localization::SaveLanguageFile(name, &file);

    testsupport::ScriptedDialogs dialogs;
    localization::OpenLanguageFile(name);
    framework::ShowErrorMessage("x");
    dialogs.Answer(framework::mrYes);
    framework::AskYesNo("?");
    localization::CloseLanguageFile();
    framework::ShowErrorMessage("y");

    const auto shown = dialogs.Messages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Caption, "Erreur");
    EXPECT_EQ(shown[1].Buttons, (std::vector<std::string>{"Oui", "Non"}));
    EXPECT_EQ(shown[2].Caption, "Fehler");
}

} // namespace
