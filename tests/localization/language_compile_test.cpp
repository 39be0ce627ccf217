/*
 * Tests compiling one language of a project into a language file. Range item files are looked up
 * in the folder that the path settings give for the language editor search path, under the range's
 * name. Language files go into the given program folder under the file name from the project's
 * language entry. Compiled texts are numbered across all ranges in project order. SetUp writes two
 * range item files and builds an in-memory project with four languages and two ranges. Failures
 * throw framework exceptions whose Windows-1252 messages name the missing search path, language or
 * range file.
 */
#include "localization/language_compile.h"

#include <functional>
#include <gtest/gtest.h>

#include "framework/dev_exception.h"
#include "framework/win1252.h"
#include "tests/localization/support/project_bytes.h"
#include "tests/localization/support/stream_classes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace localization;
namespace ts = testsupport;

// Runs the call and returns the exception message converted to UTF-8, or "(no exception)" if
// nothing was thrown.
std::string MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const framework::Exception& e) {
        return framework::Utf8(e.Message);
    }
    return "(no exception)";
}

class FolderPaths : public framework::PathSettings {
public:
    // An empty folder stands for settings without the entry.
    explicit FolderPaths(std::string folder) : folder_(std::move(folder)) {}
    // Answers only for the language editor search path number, so any other lookup fails the same
    // way as missing settings.
    bool FindFolder(int number, std::string& folder) const override {
        if (number != framework::kLanguageEditorSearchPath || folder_.empty())
            return false;
        folder = folder_;
        return true;
    }

private:
    std::string folder_;
};

class LanguageCompileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ts::RegisterLanguageStreamClasses();
        // Allgemein holds a with an empty language 1 text, b with languages 0 and 2, and c with no
        // texts at all.
        dir.Write(
            "Sprachen/Allgemein.dri",
            ts::RangeItemsFile({
                ts::RangeItem("a", "", {ts::LanguageItem(0, "Eins"), ts::LanguageItem(1, "")}),
                ts::RangeItem("b", "", {ts::LanguageItem(0, "Zwei"), ts::LanguageItem(2, "Dois")}),
                ts::RangeItem("c", "", {}),
            }));
        dir.Write("Sprachen/Drucken.dri", ts::RangeItemsFile({
                                              ts::RangeItem("d", "", {ts::LanguageItem(0, "Vier")}),
                                              ts::RangeItem("e", "", {ts::LanguageItem(1, "Five")}),
                                          }));
        // The language file names come with and without drive or folder prefixes, and language 4
        // has none. Allgemein names its own folder, but the next test shows that the search path
        // decides where the file is found.
        project = LoadLanguageProjectFromBytes(ts::ProjectFile(
            2,
            {ts::Language(0, "C:\\Kelvor\\KelvorInstall.049"), ts::Language(1, "KelvorInstall.044"),
             ts::Language(2, "D:KelvorInstall.351"), ts::Language(4, "")},
            {ts::Range("Allgemein", "C:\\Irgendwo"), ts::Range("Drucken", "")}));
    }

    ts::TempDir dir;
    FolderPaths paths{(dir / "Sprachen").string()};
    std::unique_ptr<tLanguageProject> project;
};

TEST_F(LanguageCompileTest, RangeItemsFileLiesInTheLanguageEditorSearchPath) {
    // Range 1 is Drucken; its file is the range name plus ".dri" in the search path folder.
    EXPECT_EQ(GetRangeItemsFileName(project->GetRange(1), &paths),
              (dir / "Sprachen" / "Drucken.dri").string());
    EXPECT_EQ(GetRangeItemsFileName(project->GetRange(0), &paths),
              (dir / "Sprachen" / "Allgemein.dri").string());
}

TEST_F(LanguageCompileTest, WithoutTheSearchPathTheFolderIsUnknown) {
    const FolderPaths none("");
    const std::string message = "Der Suchpfad \"Spracheditor\" konnte nicht ermittelt werden.";
    // Null settings and settings without the entry give the same message, and CompileLanguage
    // fails with it too.
    EXPECT_EQ(MessageOf([&] { GetRangeItemsFileName(project->GetRange(0), nullptr); }), message);
    EXPECT_EQ(MessageOf([&] { GetRangeItemsFileName(project->GetRange(0), &none); }), message);
    EXPECT_EQ(MessageOf([&] { CompileLanguage(*project, 0, nullptr, dir.Path().string()); }),
              message);
    EXPECT_THROW(GetRangeItemsFileName(nullptr, &paths), framework::EDevException);
}

TEST_F(LanguageCompileTest, LanguageFilesLieInTheProgramFolder) {
    const std::string folder = dir.Path().string() + "/";
    // Only the file name part of the project entry is used: "C:\\Kelvor\\KelvorInstall.049" and
    // "D:KelvorInstall.351" both land in folder.
    EXPECT_EQ(GetProjectLanguageFileName(project->GetLanguage(0), folder),
              folder + "KelvorInstall.049");
    EXPECT_EQ(GetProjectLanguageFileName(project->GetLanguage(2), folder),
              folder + "KelvorInstall.351");
    // Project index 3 is language 4, whose empty file name gives an empty path.
    EXPECT_EQ(GetProjectLanguageFileName(project->GetLanguage(3), folder), "");
    EXPECT_THROW(GetProjectLanguageFileName(nullptr, folder), framework::EDevException);
}

TEST_F(LanguageCompileTest, TextsAreNumberedAcrossRangesInProjectOrder) {
    struct Case {
        Language language;
        const char* file;
        std::vector<std::string> texts;
    };
    // Texts 1 to 3 come from Allgemein (a, b, c) and 4 to 5 from Drucken (d, e). A missing text
    // takes the language 0 text: for language 1, b gives "Zwei" and d gives "Vier". An explicit
    // empty text stays empty, so a gives "" for language 1. An item without a language 0 text
    // gives "", so e gives "" for language 2.
    const Case cases[] = {
        {0, "KelvorInstall.049", {"Eins", "Zwei", "", "Vier", ""}},
        {1, "KelvorInstall.044", {"", "Zwei", "", "Vier", "Five"}},
        {2, "KelvorInstall.351", {"Eins", "Dois", "", "Vier", ""}},
    };
    for (const Case& c : cases) {
        // The temporary root serves as the program folder, and the file name comes from the
        // project entry.
        CompileLanguage(*project, c.language, &paths, dir.Path().string());
        const auto file = LoadLanguageFile((dir / c.file).string());
        ASSERT_EQ(file->Count(), 5);
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(file->GetText(static_cast<std::uint16_t>(n)), c.texts[n - 1]) << c.file << n;
    }
}

TEST_F(LanguageCompileTest, FailuresNameTheLanguageOrTheRange) {
    EXPECT_EQ(MessageOf([&] {
                  // Language 3 is not in the project; the message must start by naming it
                  // (Russisch), and rfind with position 0 checks that prefix.
                  CompileLanguage(*project, 3, &paths, dir.Path().string());
              }).rfind("Sprache \"Russisch\" konnte nicht ermittelt werden.", 0),
              0u);
    std::filesystem::remove(dir / "Sprachen" / "Drucken.dri");
    const std::string missing = (dir / "Sprachen" / "Drucken.dri").string();
    // With a range file missing, the message names the range and the full path of the file.
    EXPECT_EQ(MessageOf([&] { CompileLanguage(*project, 0, &paths, dir.Path().string()); }),
              "Die Einträge für den Bereich \"Drucken\" konnten nicht geladen werden (Datei \"" +
                  missing + "\").");
    // Nothing is written when a range fails to load.
    EXPECT_FALSE(std::filesystem::exists(dir / "KelvorInstall.049"));
}

// The range items folder is a file system name (UTF-8); the message is Windows-1252.
TEST_F(LanguageCompileTest, NonAsciiFolderIsNamedInWindows1252) {
    const FolderPaths umlaut((dir / "Sprachenä").string());
    std::filesystem::create_directory(dir / "Sprachenä");
    try {
        // The new folder holds no Allgemein.dri, so loading fails and its UTF-8 path is converted
        // to Windows-1252 along with the rest of the message.
        CompileLanguage(*project, 0, &umlaut, dir.Path().string());
        FAIL() << "compiled";
    } catch (const framework::Exception& e) {
        EXPECT_EQ(e.Message,
                  framework::Win1252("Die Einträge für den Bereich \"Allgemein\" "
                                     "konnten nicht geladen werden (Datei \"" +
                                     (dir / "Sprachenä" / "Allgemein.dri").string() + "\")."));
    }
}

} // namespace
