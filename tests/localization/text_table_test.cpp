#include "localization/text_table.h"

#include <gtest/gtest.h>

#include "framework/language_text_hook.h"
#include "framework/win1252.h"
#include "localization/vek_language_file.h"
#include "tests/localization/support/stream_classes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace localization;

class TextTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::RegisterLanguageStreamClasses();
        CloseLanguageFile();
    }
    void TearDown() override { CloseLanguageFile(); }

    std::string WriteFile(const std::string& name, std::initializer_list<const char*> texts) {
        tLanguageFile file;
        for (const char* text : texts)
            file.Add(text);
        const std::string path = (dir / name).string();
        SaveLanguageFile(path, &file);
        return path;
    }

    testsupport::TempDir dir;
};

TEST_F(TextTableTest, WithoutAFileEveryTextIsEmpty) {
    EXPECT_FALSE(LanguageFileLoaded());
    EXPECT_EQ(GetLanguageText(1), "");
    EXPECT_EQ(GetLanguageText(687), "");
}

TEST_F(TextTableTest, OpenedFileAnswersByNumberAndForTheFramework) {
    OpenLanguageFile(WriteFile("KelvorInstall.049", {"Ja", "", "Nein"}));
    EXPECT_TRUE(LanguageFileLoaded());
    EXPECT_EQ(GetLanguageText(0), "");
    EXPECT_EQ(GetLanguageText(1), "Ja");
    EXPECT_EQ(GetLanguageText(2), "");
    EXPECT_EQ(GetLanguageText(4), "");
    EXPECT_EQ(GetLanguageText(0x10003), "Nein"); // only the low 16 bits count
    EXPECT_TRUE(framework::LanguageTextsLoaded());
    EXPECT_EQ(framework::LanguageText(3), "Nein");
    CloseLanguageFile();
    EXPECT_FALSE(framework::LanguageTextsLoaded());
    EXPECT_EQ(framework::LanguageText(3), "");
}

TEST_F(TextTableTest, FailedOpenLeavesNoFileAndKeepsTheName) {
    OpenLanguageFile(WriteFile("a.049", {"Ja"}));
    const std::string missing = (dir / "KelvorInstall.049").string();
    try {
        OpenLanguageFile(missing);
        FAIL();
    } catch (const framework::Exception& e) {
        EXPECT_EQ(e.Message, framework::Win1252("Fehler beim Öffnen der Sprachdatei \"" + missing +
                                                "\".\rFehler (-1) beim Öffnen der Datei."));
    }
    EXPECT_FALSE(LanguageFileLoaded());
    EXPECT_EQ(CurrentLanguageFileName(), missing);

    WriteFile("KelvorInstall.049", {"neu"});
    ReopenLanguageFile();
    EXPECT_EQ(GetLanguageText(1), "neu");
}

TEST_F(TextTableTest, ReopenPicksUpARewrittenFile) {
    const std::string name = WriteFile("KelvorInstall.049", {"alt"});
    OpenLanguageFile(name);
    WriteFile("KelvorInstall.049", {"neu", "zwei"});
    EXPECT_EQ(GetLanguageText(1), "alt");
    ReopenLanguageFile();
    EXPECT_EQ(GetLanguageText(2), "zwei");
}

} // namespace
