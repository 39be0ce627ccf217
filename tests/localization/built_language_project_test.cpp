// The language project the build puts beside the programs, used as a
// translator uses it: compiled in the editor it gives the build's own files.
#include <filesystem>
#include <gtest/gtest.h>

#include "framework/ini_file.h"
#include "framework/win1252.h"
#include "localization/program_texts.h"
#include "localization/vek_language_file.h"
#include "localization/vek_language_project.h"
#include "tests/localization/support/editor_fixture.h"
#include "tests/localization/support/stream_classes.h"

namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;

// Directory named by the KELVOR_PROGRAM_DIR macro. The tests compare what they compile against the
// files found there.
const fs::path kBuilt = KELVOR_PROGRAM_DIR;

// Copies the built project and its Spracheditor folder into the test directory, so compiling
// writes its files there and not over the built ones.
class BuiltLanguageProject : public ts::EditorTest {
protected:
    BuiltLanguageProject() {
        fs::copy_file(kBuilt / "KELVOR.dlp", dir / "KELVOR.dlp");
        // Without copy_options::recursive only the folder's direct entries are copied. The .dri
        // range files lie at that level.
        fs::copy(kBuilt / "Spracheditor", dir / "Spracheditor");
    }

    // Compiles the language in an editor opened on the installation window's category.
    void Compile(const std::string& display, const std::string& modify) {
        // The editor reads these two keys when it opens, so writing them first lets it start
        // without asking for languages. UpdateFile puts the values on disk before the window reads
        // them.
        framework::IniFile settings(dir / "KelvorInstall.INI");
        settings.WriteString("DlgLanguageProjectEditor", "Anzeigesprache", display);
        settings.WriteString("DlgLanguageProjectEditor", "Bearbeitungssprache", modify);
        settings.UpdateFile();
        const std::vector<std::string> categories{"ProgrammeInstallieren"};
        ts::FakeEditorWindow window(ProjectPath(), &categories, selection.Factory());
        // The status line counts the range items of the one category the window was opened on.
        EXPECT_EQ(window.status, framework::Win1252("44 Einträge"));
        // Compiling writes the language file of the second, edited language. That is why the
        // German test passes 049 as the second argument.
        window.controller.ActionCompileExecute();
    }
};

TEST_F(BuiltLanguageProject, CompilingGermanGivesTheBuildsFileByteForByte) {
    // Removing any file already in the test directory makes sure the file compared below was
    // written by this compile.
    fs::remove(dir / "KelvorInstall.049");
    Compile("044", "049");
    EXPECT_EQ(ts::ReadFile(dir / "KelvorInstall.049"), ts::ReadFile(kBuilt / "KelvorInstall.049"));
    // The success message names the full output path and 716 entries, the Count of the built
    // German file.
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Sprachdatei \"" + (dir / "KelvorInstall.049").string() +
                                       "\" (Sprache \"Deutsch\") wurde gespeichert "
                                       "(716 Einträge)."});
}

TEST_F(BuiltLanguageProject, CompilingEnglishGivesTheBuildsFileByteForByte) {
    // Showing German and editing English produces the English file.
    Compile("049", "044");
    EXPECT_EQ(ts::ReadFile(dir / "KelvorInstall.044"), ts::ReadFile(kBuilt / "KelvorInstall.044"));
}

// Text number k is the k-th range item; each carries the category of its window.
TEST_F(BuiltLanguageProject, EveryTextNumberHasItsRangeItem) {
    const auto project = localization::LoadLanguageProject(ProjectPath());
    // The project must hold exactly the bits of languages 0 and 1. The range items below are read
    // by those two language indices.
    ASSERT_EQ(project->GetLanguages(), localization::LanguageBit(0) | localization::LanguageBit(1));
    EXPECT_EQ(project->GetLanguage(project->IndexOfLanguage(1))->FileName, "KelvorInstall.044");
    // ranges owns each loaded range file, so the raw item pointers collected in items stay valid
    // until the test ends.
    std::vector<const localization::tRangeItem*> items;
    std::vector<std::unique_ptr<localization::tRangeItems>> ranges;
    for (int i = 0; i < project->RangeCount(); ++i) {
        // Items are appended in the project's range order. The test relies on that order putting
        // text number k at position k-1.
        ranges.push_back(localization::LoadRangeItems(
            (dir / "Spracheditor" / (project->GetRange(i)->Name + ".dri")).string()));
        ASSERT_TRUE(ranges.back()) << project->GetRange(i)->Name;
        for (int j = 0; j < ranges.back()->Count(); ++j)
            items.push_back(ranges.back()->GetRangeItem(j));
    }
    // One item per program text number, so items[k-1] is text k. For example, items[686] is text
    // 687.
    ASSERT_EQ(static_cast<int>(items.size()), localization::HighestProgramTextNumber());
    EXPECT_EQ(items[687 - 1]->GetText(0), "Installieren");
    EXPECT_EQ(items[687 - 1]->GetText(1), "Install");
    EXPECT_EQ(items[687 - 1]->Category, "ProgrammeInstallieren");
    EXPECT_EQ(items[83 - 1]->Category, "ProgrammeInstallieren");
    // Text 43 belongs to no window category, so its Category is empty.
    EXPECT_EQ(items[43 - 1]->Category, "");
    EXPECT_EQ(items[412 - 1]->GetText(1), "Yes");
    // Item 705 has no entry of language 0. This fits the empty text 705 in the built German file.
    EXPECT_EQ(items[705 - 1]->IndexOfLanguage(0), -1);
}

// Every text the programs take from the language file has its English text.
TEST(BuiltEnglishLanguageFile, HoldsAnEnglishTextForEveryGermanOne) {
    ts::RegisterLanguageStreamClasses();
    const auto german = localization::LoadLanguageFile((kBuilt / "KelvorInstall.049").string());
    const auto english = localization::LoadLanguageFile((kBuilt / "KelvorInstall.044").string());
    ASSERT_EQ(english->Count(), german->Count());
    // The counter is uint16_t. A Count of 716 is far below its limit of 65535, so the loop ends. A
    // text empty in one language must be empty in the other.
    for (std::uint16_t n = 1; n <= german->Count(); ++n)
        EXPECT_EQ(english->GetText(n).empty(), german->GetText(n).empty()) << n;
    EXPECT_EQ(english->GetText(710), "The installation was completed successfully.");
    EXPECT_EQ(english->GetText(687), "Install");
    // The leading space is kept in the compiled text.
    EXPECT_EQ(english->GetText(385), " while reading the user list.");
}

} // namespace
