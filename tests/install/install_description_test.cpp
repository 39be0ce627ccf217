#include "install/install_description.h"

#include "framework/tvobject_codepage.h"
#include "tests/support/numbered_texts.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using namespace install;

namespace {

// Every number reads as "T<number>", so the tests see which texts were used.
std::string MenLine(const std::string& description, const std::string& directory,
                    const std::string& mainFile, const std::string& deviceType = "") {
    std::string line = description;
    line.resize(60, ' ');
    line += directory;
    line.resize(68, ' ');
    line += mainFile;
    if (!deviceType.empty()) {
        line.resize(80, ' ');
        line += deviceType;
    }
    return line + "\r\nzweite Zeile\r\n";
}

class InstallDescriptionTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        framework::SetStringConversion(0);
    }
    testsupport::NumberedTexts texts;
    testsupport::ScriptedDialogs dialogs;
    testsupport::TempDir folder;
    InstallDescription description;
};

} // namespace

TEST_F(InstallDescriptionTest, ValidFolderIsDescribedAndListed) {
    // 0x84 is "ä" in the DOS stream code page.
    folder.Write("INSTALL.MEN", MenLine("\xB7Ger\x84tesoftware 4.2", "PBL", "MAIN.EXE", "OMNIVEX"));
    folder.Write("main.exe", std::string(1000, 'm'));
    folder.Write("daten.bin", std::string(10, 'd'));
    std::filesystem::last_write_time(
        folder / "main.exe", std::chrono::file_clock::from_sys(
                                 std::chrono::sys_seconds{std::chrono::seconds{1'078'927'393}}));

    ASSERT_TRUE(ReadInstallMen(folder.Path(), description));
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_EQ(description.info.description, "Ger\x84tesoftware 4.2");
    ASSERT_EQ(description.files.size(), 3u);
    EXPECT_EQ(description.files[0].name, "daten.bin");
    EXPECT_EQ(description.files[2].name, "main.exe");
    EXPECT_TRUE(description.targetOld);
    EXPECT_TRUE(description.targetNew);

    const InstallInfoTexts shown = ShowInstallInfo(description);
    EXPECT_EQ(shown.LabBeschr, "Ger\xE4tesoftware 4.2");
    EXPECT_EQ(shown.LabBeschrHint, shown.LabBeschr);
    EXPECT_EQ(shown.LabVerz, "PBL");
    EXPECT_EQ(shown.LabVerzHint, "T699 PBL");
    EXPECT_EQ(shown.LabName, "MAIN.EXE");
    EXPECT_EQ(shown.LabFileDate, "10.03.2004, 14:03:12"); // DOS times have even seconds
    EXPECT_EQ(shown.LabAnz, "3");
    EXPECT_EQ(shown.LabSize, std::to_string(1010 + description.files[1].size) + " Bytes");
    EXPECT_EQ(shown.LabZiel, "- PERIBLOCK ab 2002\r\n- VESTRANO");
}

TEST_F(InstallDescriptionTest, TargetLinesFollowTheFlags) {
    struct Case {
        bool old, neu;
        std::string ziel;
    };
    for (const Case& c :
         {Case{true, false, "- PERIBLOCK bis 2001"},
          Case{false, true, "- PERIBLOCK ab 2002\r\n- VESTRANO"}, Case{false, false, ""}}) {
        description.targetOld = c.old;
        description.targetNew = c.neu;
        EXPECT_EQ(ShowInstallInfo(description).LabZiel, c.ziel);
    }
}

TEST_F(InstallDescriptionTest, InvalidDescriptionsAreReportedAndCleared) {
    const std::string invalid = "T702 INSTALL.MEN\n\rT703\n\rT704";
    struct Case {
        std::string men;
        bool mainFilePresent;
    };
    for (const Case& c :
         {Case{MenLine("Software", "PBL", "MAIN.EXE"), false},
          Case{MenLine("", "PBL", "MAIN.EXE"), true},
          Case{MenLine("Software", "", "MAIN.EXE"), true},
          Case{MenLine("Software", "PBL", "").substr(0, 66), true}, Case{"", true}}) {
        testsupport::TempDir dir;
        dir.Write("INSTALL.MEN", c.men);
        if (c.mainFilePresent)
            dir.Write("MAIN.EXE", "x");
        description.totals = {5, 1};
        EXPECT_FALSE(ReadInstallMen(dir.Path(), description)) << c.men;
        EXPECT_EQ(dialogs.LastMessage().Text, invalid);
        EXPECT_EQ(dialogs.LastMessage().Buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(description.totals.totalBytes, 0);
        EXPECT_EQ(description.info.description, "");
    }
    EXPECT_EQ(ClearInstallInfo(description).LabBeschr, "T697");
    EXPECT_EQ(ClearInstallInfo(description).LabBeschrHint, "T698");
}

TEST_F(InstallDescriptionTest, UnreadableDescriptionGivesTheReadError) {
    const auto men = folder / "INSTALL.MEN";
    // A folder, or a pipe nobody writes to, named INSTALL.MEN.
    for (const auto& make : {+[](const char* path) { return mkdir(path, 0700); },
                             +[](const char* path) { return mkfifo(path, 0600); }}) {
        std::filesystem::remove(men);
        ASSERT_EQ(make(men.c_str()), 0);
        EXPECT_FALSE(ReadInstallMen(folder.Path(), description));
        EXPECT_EQ(dialogs.LastMessage().Text, "T700 \n\rT701");
    }
}

TEST_F(InstallDescriptionTest, FileThatCannotGoOnTheWireIsNamed) {
    folder.Write("INSTALL.MEN", MenLine("Software", "PBL", "MAIN.EXE"));
    folder.Write("MAIN.EXE", "x");
    folder.Write("\xE4\xB8\xAD.txt", "x");
    EXPECT_FALSE(ReadInstallMen(folder.Path(), description));
    EXPECT_NE(dialogs.LastMessage().Text.find("?.txt"), std::string::npos);
    EXPECT_TRUE(description.files.empty());
    EXPECT_EQ(description.totals.fileCount, 0);
}
