/*
 * Checks how an installation folder becomes what the device is told. The tests cover reading the
 * first line of the folder's menu file and splitting it into fixed columns and target devices, and
 * packing file times into two 16-bit DOS words. They also cover listing a folder's files into an
 * inventory sorted by size, with totals and a refusal text. The time tests set TZ to UTC and call
 * tzset first, so local time equals the epoch seconds they pass.
 */
#include "install/dos_time.h"
#include "install/file_inventory.h"
#include "install/install_men.h"

#include "framework/date_time.h"
#include "framework/win1252.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

using namespace install;

namespace {

// A first line with the fields at their columns.
std::string Line(const std::string& description, const std::string& directory,
                 const std::string& mainFile, const std::string& rest = "") {
    std::string line = description;
    // resize both pads and cuts: a description longer than 60 characters is truncated, so the
    // directory always starts at column 60, the main file at 68 and the rest at 80.
    // Line("Software", "PBL", "MAIN.EXE") is exactly 80 characters.
    line.resize(60, ' ');
    line += directory;
    line.resize(68, ' ');
    line += mainFile;
    line.resize(80, ' ');
    return line + rest;
}

} // namespace

// A lone LF does not end the line, so "abc\ndef\r" keeps its LF; 300 characters come back as 255,
// and empty input gives an empty line.
TEST(InstallMen, FirstLineEndsAtCrOrCtrlZAndHoldsAt255) {
    EXPECT_EQ(FirstInstallMenLine("abc\r\ndef"), "abc");
    EXPECT_EQ(FirstInstallMenLine("abc\x1A"
                                  "def"),
              "abc");
    EXPECT_EQ(FirstInstallMenLine("abc\ndef\r"), "abc\ndef");
    EXPECT_EQ(FirstInstallMenLine(std::string(300, 'x')).size(), 255u);
    EXPECT_EQ(FirstInstallMenLine(""), "");
}

// Only what follows column 80 decides the targets. Nothing at all there means the old device,
// while a single space means neither. Names match without regard to case after spaces and middle
// dots are trimmed, but only as whole names, so a trailing letter or an accented spelling matches
// nothing.
TEST(InstallMen, TargetDevicesFollowLengthAndDeviceType) {
    struct Case {
        std::string rest;
        bool old, neu;
    };
    const std::string base = Line("Software", "PBL", "MAIN.EXE");
    ASSERT_EQ(base.size(), 80u);
    for (const Case& c :
         {Case{"", true, false}, Case{"PERIBLOCK", true, false}, Case{"vestrano", false, true},
          Case{" OMNIVEX ", true, true}, Case{"PERIBLOCK2", false, false}, Case{" ", false, false},
          Case{"\xB7VESTRANO\xB7", false, true}, Case{"VESTRANOx", false, false},
          Case{"v\xE9strano", false, false}}) {
        const InstallMenLine parsed = ParseInstallMenLine(base + c.rest);
        EXPECT_EQ(parsed.targetOld, c.old) << c.rest;
        EXPECT_EQ(parsed.targetNew, c.neu) << c.rest;
    }
}

// The trim removes spaces and middle dots only at the ends of each field; the middle dot inside
// the description stays.
TEST(InstallMen, FieldsAreTrimmedOfSpacesAndMiddleDots) {
    const InstallMenLine parsed = ParseInstallMenLine(Line("\xB7 Ger\x84t \xB7 Software \xB7",
                                                           " \xB7"
                                                           "DIR",
                                                           "MAIN.EXE  "));
    EXPECT_EQ(parsed.info.description, "Ger\x84t \xB7 Software");
    EXPECT_EQ(parsed.info.directory, "DIR");
    EXPECT_EQ(parsed.info.mainFileName, "MAIN.EXE");
}

TEST(InstallMen, ShortLinesLeaveFieldsEmptyOrPartial) {
    // Cut at 68, the line has no main-file column and no rest, and a line with nothing after
    // column 80 still targets the old device.
    const InstallMenLine shortLine = ParseInstallMenLine(Line("Software", "PBL", "").substr(0, 68));
    EXPECT_EQ(shortLine.info.mainFileName, "");
    EXPECT_EQ(shortLine.info.directory, "PBL");
    EXPECT_TRUE(shortLine.targetOld);

    // Cut at 72, only four characters of the main-file column remain.
    const InstallMenLine partial =
        ParseInstallMenLine(Line("Software", "PBL", "MAIN.EXE").substr(0, 72));
    EXPECT_EQ(partial.info.mainFileName, "MAIN");

    // LF-only files run on into the next lines, which become the device type.
    const std::string lfOnly = Line("Software", "PBL", "MAIN.EXE") + "\nVESTRANO";
    // FirstInstallMenLine keeps the LF, so the rest is "\nVESTRANO", which matches neither device
    // name.
    EXPECT_FALSE(ParseInstallMenLine(FirstInstallMenLine(lfOnly)).targetNew);
    EXPECT_FALSE(ParseInstallMenLine(FirstInstallMenLine(lfOnly)).targetOld);
}

TEST(DosTime, PacksLocalTimeAndFormatsIt) {
    setenv("TZ", "UTC", 1);
    tzset();
    // With TZ at UTC, the date word holds 2004 - 1980 = 24 from bit 9 up, month 3 in bits 5 to 8
    // and day 10 below. The time word holds hour 14, minute 3 and 12 / 2 = 6, the seconds counted
    // in two-second steps.
    const uint32_t packed = PackDosTime(1'078'927'392); // 10.03.2004 14:03:12
    EXPECT_EQ(packed >> 16, (24u << 9) | (3u << 5) | 10u);
    EXPECT_EQ(packed & 0xFFFF, (14u << 11) | (3u << 5) | 6u);
    EXPECT_EQ(FormatDosTime(packed), "10.03.2004, 14:03:12");
    // The first and the last moment the format holds stay as they are.
    EXPECT_EQ(PackDosTime(315'532'800), ((1u << 5) | 1u) << 16);
    EXPECT_EQ(PackDosTime(4'354'819'198),
              ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u));
}

TEST(DosTime, MomentsTheFormatCannotHoldBecomeTheCurrentTime) {
    setenv("TZ", "UTC", 1);
    tzset();
    // 1970, the last second of 1979, the first of 2108.
    for (const std::time_t outside :
         {std::time_t{0}, std::time_t{315'532'799}, std::time_t{4'354'819'200}}) {
        // The current time is packed before and after the call, so the result must fall between
        // the two readings even if the clock ticks over meanwhile.
        const uint32_t before = *framework::PackDosDateTime(std::time(nullptr));
        const uint32_t packed = PackDosTime(outside);
        const uint32_t after = *framework::PackDosDateTime(std::time(nullptr));
        EXPECT_GE(packed, before) << outside;
        EXPECT_LE(packed, after) << outside;
    }
}

// Sizes 30, 10, 30, 20 come out as b, d, a, c: the sort is stable, so a stays before c, and each
// path is the folder joined with the name.
TEST(FileInventory, SortsBySizeKeepingSearchOrderForEqualSizes) {
    const std::vector<DirectoryEntry> entries = {
        {"a", 30, 0}, {"b", 10, 0}, {"c", 30, 0}, {"d", 20, 0}};
    const FileInventory inventory = BuildFileInventory("/x", entries);
    ASSERT_EQ(inventory.files.size(), 4u);
    EXPECT_EQ(inventory.files[0].name, "b");
    EXPECT_EQ(inventory.files[1].name, "d");
    EXPECT_EQ(inventory.files[2].name, "a");
    EXPECT_EQ(inventory.files[3].name, "c");
    EXPECT_EQ(inventory.totals.totalBytes, 90);
    EXPECT_EQ(inventory.totals.fileCount, 4);
    EXPECT_EQ(inventory.files[0].path, std::filesystem::path("/x/b"));
}

// The first name converts from UTF-8 to the Windows-1252 bytes expected below and passes. A
// character with no such form, a size of 2^31 bytes and a 256-character name are each refused,
// leaving no files and zero totals.
TEST(FileInventory, RefusesWhatCannotGoOnTheWire) {
    struct Case {
        const char* fileName;
        uint64_t size;
        const char* mentions;
    };
    const std::string longName(256, 'n');
    for (const Case& c :
         {Case{"K\xC3\xB6nig\xE2\x82\xAC.bin", 1, ""}, Case{"\xE4\xB8\xAD.bin", 1, "?"},
          Case{"big.bin", 0x80000000ull, "big.bin"}, Case{longName.c_str(), 1, "nnn"}}) {
        const DirectoryEntry entry{c.fileName, c.size, 0};
        const std::string mentions = c.mentions;
        const FileInventory inventory = BuildFileInventory("/x", {entry});
        if (mentions.empty()) {
            EXPECT_EQ(inventory.problem, "") << entry.fileName;
            EXPECT_EQ(inventory.files.at(0).name, "K\xF6nig\x80.bin");
        } else {
            EXPECT_NE(inventory.problem.find(mentions), std::string::npos) << inventory.problem;
            EXPECT_TRUE(inventory.files.empty());
            EXPECT_EQ(inventory.totals.totalBytes, 0);
        }
    }
    // 0x7FFFFFFF plus 1 passes the largest signed 32-bit total, and the problem names "b", the
    // entry that tipped it over.
    const FileInventory tooMuch = BuildFileInventory("/x", {{"a", 0x7FFFFFFF, 0}, {"b", 1, 0}});
    EXPECT_NE(tooMuch.problem.find("\"b\""), std::string::npos);
    // The device would keep only one of two names that differ in case.
    const FileInventory sameName =
        BuildFileInventory("/x", {{"A.TXT", 1, 0}, {"\xC3\xA4.dat", 1, 0}, {"a.txt", 2, 0}});
    // The later of the two names, "a.txt", is the one named, and the whole inventory is dropped.
    EXPECT_NE(sameName.problem.find("\"a.txt\""), std::string::npos) << sameName.problem;
    EXPECT_TRUE(sameName.files.empty());
}

// Only regular, non-hidden files directly in the folder come back: the subfolder, the file inside
// it and the symbolic link to it are left out. Names sort without regard to case.
TEST(FileInventory, SearchYieldsRegularVisibleFilesByNameWithoutCase) {
    testsupport::TempDir dir;
    dir.Write("b.txt", "22");
    dir.Write("A.TXT", "1");
    dir.Write("\xC3\xA4.dat", "333"); // ä sorts after the letters, as Ä in Windows-1252
    dir.Write(".hidden", "x");
    dir.Write("sub/inner.txt", "x");
    std::filesystem::create_directory_symlink(dir / "sub", dir / "link");
    const auto entries = SearchFolder(dir.Path());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].fileName, "A.TXT");
    EXPECT_EQ(entries[1].fileName, "b.txt");
    EXPECT_EQ(entries[2].fileName, "\xC3\xA4.dat");
    EXPECT_EQ(entries[2].size, 3u);
}

// Each refusal shows the name in quotes, with every control byte written as \x and two lowercase
// hex digits. A C0 control or DEL gives one message, and a C1 control gives the other. A valid
// MAIN.EXE beside the bad name does not keep the inventory from being emptied.
TEST(FileInventory, RefusesNamesWithControlCharactersNamingThemEscaped) {
    const std::string controls = "enth\xE4lt Steuerzeichen";
    const std::string noForm = "enth\xE4lt Zeichen, die nicht \xFC"
                               "bertragen werden k\xF6nnen";
    struct Case {
        const char* fileName;
        const char* shown;
        const std::string& says;
    };
    for (const Case& c : {Case{"A\x1b[2J.BIN", "\"A\\x1b[2J.BIN\"", controls},
                          Case{"tab\there", "\"tab\\x09here\"", controls},
                          Case{"del\x7f", "\"del\\x7f\"", controls},
                          // A C1 control has no Windows-1252 form at all.
                          Case{"csi\xC2\x9b"
                               "31m",
                               "\"csi\\x9b31m\"", noForm}}) {
        const FileInventory inventory =
            BuildFileInventory("/x", {{"MAIN.EXE", 1, 0}, {c.fileName, 1, 0}});
        EXPECT_NE(inventory.problem.find(c.shown), std::string::npos) << inventory.problem;
        // Windows-1252 text with nothing raw in it.
        EXPECT_NE(inventory.problem.find(c.says), std::string::npos) << inventory.problem;
        EXPECT_EQ(inventory.problem.find_first_of("\x1b\x09\x7f"), std::string::npos);
        EXPECT_TRUE(inventory.files.empty());
        EXPECT_EQ(inventory.totals.totalBytes, 0);
    }
}
