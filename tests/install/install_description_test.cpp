/*
 * Tests reading an installation folder. ReadInstallMen parses the fixed-column INSTALL.MEN and
 * lists the folder's files. ShowInstallInfo and ClearInstallInfo produce the window's texts, and
 * FolderChanged rereads the folder. The numbered texts and scripted dialogs let each test check
 * which message was shown, with which buttons.
 */
#include "install/install_description.h"

#include "framework/date_time.h"
#include "framework/tvobject_codepage.h"
#include "install/dos_time.h"
#include "tests/support/numbered_texts.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

using namespace install;

namespace {

// Every number reads as "T<number>", so the tests see which texts were used.
std::string MenLine(const std::string& description, const std::string& directory,
                    const std::string& mainFile, const std::string& deviceType = "") {
    // The description fills columns 0 to 59, the directory starts at 60, the main file at 68, and
    // the device type, when given, at 80. resize pads a short field with spaces and cuts a long
    // one, and a second line follows.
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
        // Fixed to UTC before each test so file dates format the same on every machine.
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

    // The expectation below shows the description's leading byte is not kept.
    ASSERT_TRUE(ReadInstallMen(folder.Path(), description));
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_EQ(description.info.description, "Ger\x84tesoftware 4.2");
    ASSERT_EQ(description.files.size(), 3u);
    // INSTALL.MEN is listed too, which makes three files, and the main file is found under either
    // case.
    EXPECT_EQ(description.files[0].name, "daten.bin");
    EXPECT_EQ(description.files[2].name, "main.exe");
    EXPECT_TRUE(description.targetOld);
    EXPECT_TRUE(description.targetNew);

    const InstallInfoTexts shown = ShowInstallInfo(description);
    // The window shows the description converted from the stream code page, while info.description
    // keeps the file's bytes.
    EXPECT_EQ(shown.LabBeschr, "Ger\xE4tesoftware 4.2");
    EXPECT_EQ(shown.LabBeschrHint, shown.LabBeschr);
    EXPECT_EQ(shown.LabVerz, "PBL");
    EXPECT_EQ(shown.LabVerzHint, "T699 PBL");
    EXPECT_EQ(shown.LabName, "MAIN.EXE");
    EXPECT_EQ(shown.LabFileDate, "10.03.2004, 14:03:12"); // DOS times have even seconds
    EXPECT_EQ(shown.LabAnz, "3");
    // The total counts all three files: 1000 + 10 plus the description file's own size.
    EXPECT_EQ(shown.LabSize, std::to_string(1010 + description.files[1].size) + " Bytes");
    EXPECT_EQ(shown.LabZiel, "- PERIBLOCK ab 2002\r\n- VESTRANO");
}

TEST_F(InstallDescriptionTest, TargetLinesFollowTheFlags) {
    struct Case {
        bool old, neu;
        std::string ziel;
    };
    // The old flag alone gives one target line and the new flag two lines joined by CR LF; with
    // neither, the text is empty.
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
    // Each case is invalid in one way: a main file missing from the folder, an empty description,
    // an empty directory, a line cut at 66 before the main file's column, and an empty file.
    for (const Case& c :
         {Case{MenLine("Software", "PBL", "MAIN.EXE"), false},
          Case{MenLine("", "PBL", "MAIN.EXE"), true},
          Case{MenLine("Software", "", "MAIN.EXE"), true},
          Case{MenLine("Software", "PBL", "").substr(0, 66), true}, Case{"", true}}) {
        testsupport::TempDir dir;
        dir.Write("INSTALL.MEN", c.men);
        if (c.mainFilePresent)
            dir.Write("MAIN.EXE", "x");
        // Totals are set beforehand to show that a failed read resets them to zero.
        description.totals = {5, 1};
        EXPECT_FALSE(ReadInstallMen(dir.Path(), description)) << c.men;
        EXPECT_EQ(dialogs.LastMessage().Text, invalid);
        EXPECT_EQ(dialogs.LastMessage().Buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(description.totals.totalBytes, 0);
        EXPECT_EQ(description.info.description, "");
    }
    // After clearing, the label and its hint show their placeholder texts.
    EXPECT_EQ(ClearInstallInfo(description).LabBeschr, "T697");
    EXPECT_EQ(ClearInstallInfo(description).LabBeschrHint, "T698");
}

TEST_F(InstallDescriptionTest, UnreadableDescriptionGivesTheReadError) {
    const auto men = folder / "INSTALL.MEN";
    // A folder, or a pipe nobody writes to, named INSTALL.MEN.
    for (const auto& make : {+[](const char* path) { return mkdir(path, 0700); },
                             +[](const char* path) { return mkfifo(path, 0600); }}) {
        // The entry from the previous round is removed first; on the first round nothing is there,
        // which remove reports without failing.
        std::filesystem::remove(men);
        ASSERT_EQ(make(men.c_str()), 0);
        EXPECT_FALSE(ReadInstallMen(folder.Path(), description));
        EXPECT_EQ(dialogs.LastMessage().Text, "T700 \n\rT701");
    }
}

TEST_F(InstallDescriptionTest, FileThatCannotGoOnTheWireIsNamed) {
    folder.Write("INSTALL.MEN", MenLine("Software", "PBL", "MAIN.EXE"));
    folder.Write("MAIN.EXE", "x");
    // A name that cannot be converted for the device fails the read. The message shows the
    // unconvertible part as a question mark, and the list and count are emptied.
    folder.Write("\xE4\xB8\xAD.txt", "x");
    EXPECT_FALSE(ReadInstallMen(folder.Path(), description));
    EXPECT_NE(dialogs.LastMessage().Text.find("?.txt"), std::string::npos);
    EXPECT_TRUE(description.files.empty());
    EXPECT_EQ(description.totals.fileCount, 0);
}

TEST_F(InstallDescriptionTest, FolderWithoutDescriptionIsClearedWithoutAMessage) {
    folder.Write("MAIN.EXE", "x");
    description.info = {"Alt", "ALT", "ALT.EXE"};
    description.totals = {5, 1};
    // Without an INSTALL.MEN the folder is not described, no dialog appears, and the old info and
    // totals are cleared.
    EXPECT_FALSE(FolderChanged(folder.Path(), description));
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(description.info.description, "");
    EXPECT_EQ(description.totals.totalBytes, 0);
    EXPECT_EQ(description.totals.fileCount, 0);

    // A folder named INSTALL.MEN is no description file either.
    std::filesystem::create_directory(folder / "INSTALL.MEN");
    EXPECT_FALSE(FolderChanged(folder.Path(), description));
    EXPECT_TRUE(dialogs.Shown().empty());

    std::filesystem::remove(folder / "INSTALL.MEN");
    folder.Write("INSTALL.MEN", MenLine("Software", "PBL", "MAIN.EXE"));
    EXPECT_TRUE(FolderChanged(folder.Path(), description));
    // Two files: MAIN.EXE and INSTALL.MEN itself.
    EXPECT_EQ(description.totals.fileCount, 2);
}

TEST_F(InstallDescriptionTest, ClearingTheInformationKeepsTheFileList) {
    folder.Write("INSTALL.MEN", MenLine("Software", "PBL", "MAIN.EXE"));
    folder.Write("MAIN.EXE", "x");
    ASSERT_TRUE(ReadInstallMen(folder.Path(), description));
    // Clearing resets the info and totals but leaves the file list as read.
    ClearInstallInfo(description);
    EXPECT_EQ(description.totals.fileCount, 0);
    EXPECT_EQ(description.info.mainFileName, "");
    ASSERT_EQ(description.files.size(), 2u);
    EXPECT_EQ(description.files[0].name, "MAIN.EXE");
}

TEST_F(InstallDescriptionTest, MainFileDateTheFormatCannotHoldIsShownAsSent) {
    folder.Write("INSTALL.MEN", MenLine("Software", "PBL", "MAIN.EXE"));
    folder.Write("MAIN.EXE", "x");
    // 01.06.1975, before the first date a DOS time holds.
    std::filesystem::last_write_time(
        folder / "MAIN.EXE", std::chrono::file_clock::from_sys(
                                 std::chrono::sys_seconds{std::chrono::seconds{170'856'000}}));
    // These bracket the read, so the packed current time put in place of the main file's date must
    // fall between them.
    const uint32_t before = *framework::PackDosDateTime(std::time(nullptr));
    ASSERT_TRUE(ReadInstallMen(folder.Path(), description));
    const uint32_t after = *framework::PackDosDateTime(std::time(nullptr));
    ASSERT_EQ(description.files[0].name, "MAIN.EXE");
    // The current time, the same in the window and in the file list that goes to the device.
    EXPECT_EQ(description.fileDate, description.files[0].time);
    EXPECT_GE(description.fileDate, before);
    EXPECT_LE(description.fileDate, after);
    EXPECT_EQ(ShowInstallInfo(description).LabFileDate, FormatDosTime(description.fileDate));
}

TEST_F(InstallDescriptionTest, ControlCharactersOfTheDescriptionAreShownEscaped) {
    folder.Write("INSTALL.MEN", MenLine("Ger\x84t\x1b[2J", "P\x07L", "MAIN.EXE"));
    folder.Write("MAIN.EXE", "x");
    ASSERT_TRUE(ReadInstallMen(folder.Path(), description));
    const InstallInfoTexts shown = ShowInstallInfo(description);
    // Control characters appear in the window as \x escapes with two hex digits, while other bytes
    // still convert.
    EXPECT_EQ(shown.LabBeschr, "Ger\xE4t\\x1b[2J");
    EXPECT_EQ(shown.LabBeschrHint, shown.LabBeschr);
    EXPECT_EQ(shown.LabVerz, "P\\x07L");
    EXPECT_EQ(shown.LabVerzHint, "T699 P\\x07L");
    // What goes to the device stays as the file has it.
    EXPECT_EQ(description.info.description, "Ger\x84t\x1b[2J");
}

TEST_F(InstallDescriptionTest, FileNamedWithControlCharactersIsRefusedNamedEscaped) {
    folder.Write("INSTALL.MEN", MenLine("Software", "PBL", "MAIN.EXE"));
    folder.Write("MAIN.EXE", "x");
    folder.Write("A\x1b]0;title\x07.BIN", "x");
    EXPECT_FALSE(ReadInstallMen(folder.Path(), description));
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    const std::string text = dialogs.LastMessage().Text;
    // The message quotes the name with its control characters escaped and holds none of them raw.
    EXPECT_NE(text.find("\"A\\x1b]0;title\\x07.BIN\""), std::string::npos) << text;
    EXPECT_EQ(text.find_first_of("\x1b\x07"), std::string::npos) << text;
    EXPECT_EQ(description.totals.fileCount, 0);
}
