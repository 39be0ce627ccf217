/*
 * Tests reading and writing the KELVOR.EXT extension list held in the global ExtensionList, in a
 * temporary folder per test. A missing, unreadable or refused file gives the 16 built-in entries,
 * while a write stores the list, names the file on failure and clears the global either way.
 * Helpers build little-endian values, list entry kinds and produce the built-in file, which tests
 * round-trip, truncate, bit-flip and oversize through ExtensionListFromBytes to check the reader
 * stays within its limits.
 */
#include "framework/in_out_error.h"
#include "framework/vek_extension_list.h"
#include "framework/win1252.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/stream_classes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace framework;
using testsupport::TempDir;

namespace {

// Two bytes, low byte first, so Le16(16) gives 0x10 then 0x00.
std::string Le16(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// Entries the reader could not use are null and show as -1.
std::vector<int> Kinds(const tKelvorExtensionList& list) {
    std::vector<int> kinds;
    for (int i = 0; i < list.Count; ++i)
        kinds.push_back(list.ExtensionAt(i) ? list.ExtensionAt(i)->Kind : -1);
    return kinds;
}

// Kinds of the 16 built-in entries in order; 1 and 3 each appear twice, 2 and 4 not at all.
const std::vector<int> kBuiltInKinds = {0, 1, 1, 3, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

class ExtensionListTest : public ::testing::Test {
protected:
    ExtensionListTest() {
        // Registered in the constructor so they are in place before any test reads or writes a
        // list.
        testsupport::RegisterStreamClassesOnce();
        RegisterKelvorExtensionClass(); // as the extension-list module does at its start
    }
    // Clears the global list so no test sees another's entries.
    ~ExtensionListTest() override { ExtensionList.reset(); }

    std::string Folder() const { return dir.Path().string(); }
    std::string BuiltInFile() {
        // Writing clears ExtensionList, so the returned file is the only result.
        ExtensionList = tKelvorExtensionList::Create();
        WriteExtensionList(Folder());
        return dir.Read("KELVOR.EXT");
    }

    TempDir dir;
    testsupport::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(ExtensionListTest, MissingFileOrFolderGivesBuiltInEntries) {
    // An existing folder without the file, a missing folder and a wildcard path all fall back to
    // built-ins.
    for (const std::string& folder : {Folder(), Folder() + "/missing", Folder() + "/*"}) {
        ReadExtensionList(folder);
        ASSERT_TRUE(ExtensionList) << folder;
        EXPECT_EQ(Kinds(*ExtensionList), kBuiltInKinds) << folder;
        EXPECT_EQ(ExtensionList->ExtensionAt(0)->Extension.Text(), "*");
        for (int i = 1; i < 16; ++i)
            EXPECT_EQ(ExtensionList->ExtensionAt(i)->Extension.Length(), 3);
    }
}

TEST_F(ExtensionListTest, WrittenBuiltInListHasItsHeader) {
    const std::string file = BuiltInFile();
    // A header of three 16-bit values; the first is the item count, 16 here.
    EXPECT_EQ(file.substr(0, 6), Le16(16) + Le16(20) + Le16(5));
    // The first item follows: the two-byte Le16(22101) marker, kind 0, length 1 and the text "*".
    EXPECT_EQ(file.substr(6, 5), Le16(22101) + std::string("\x00\x01*", 3));
    std::size_t items = 0;
    // Counts marker occurrences; 16 means one per item.
    for (std::size_t at = file.find(Le16(22101)); at != std::string::npos;
         at = file.find(Le16(22101), at + 1))
        ++items;
    EXPECT_EQ(items, 16u);
    EXPECT_FALSE(ExtensionList);
}

TEST_F(ExtensionListTest, SecondWriteDoesNothing) {
    BuiltInFile();
    // Removed so that only a second real write could bring it back.
    std::filesystem::remove(dir / "KELVOR.EXT");
    WriteExtensionList(Folder());
    EXPECT_FALSE(std::filesystem::exists(dir / "KELVOR.EXT"));
}

TEST_F(ExtensionListTest, RoundTripConvertsText) {
    ExtensionList = std::make_unique<tKelvorExtensionList>();
    ExtensionList->Delta = 5;
    ExtensionList->Insert(new tKelvorExtension(2, Win1252("MÄß")));
    ExtensionList->ExtensionAt(0)->SetExtension(Win1252("MÖß"));
    WriteExtensionList(Folder());
    // Count 1, the other header values 5 and 5, the marker, kind 2, length 3, then the three
    // converted text bytes.
    EXPECT_EQ(dir.Read("KELVOR.EXT"),
              Le16(1) + Le16(5) + Le16(5) + Le16(22101) + std::string("\x02\x03M\x99\xE1", 5));
    ReadExtensionList(Folder());
    ASSERT_EQ(ExtensionList->Count, 1);
    EXPECT_EQ(ExtensionList->ExtensionAt(0)->Extension.Text(), Win1252("MÖß"));
    EXPECT_EQ(ExtensionList->ExtensionAt(0)->Kind, 2);
}

TEST_F(ExtensionListTest, FailedWriteNamesTheFileAndKeepsTheOldOne) {
    // A folder in the file's place makes the write fail.
    std::filesystem::create_directory(dir / "KELVOR.EXT");
    ExtensionList = tKelvorExtensionList::Create();
    try {
        WriteExtensionList(Folder());
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message.find("KELVOR.EXT"), std::string::npos);
    }
    EXPECT_FALSE(ExtensionList);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "KELVOR.EXT"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        left.push_back(entry.path().filename().string());
    // Only the folder remains, so the failed write left no other file behind.
    EXPECT_EQ(left, std::vector<std::string>{"KELVOR.EXT"});
}

TEST_F(ExtensionListTest, UnreadableOrRefusedFilesGiveBuiltInEntries) {
    std::filesystem::create_directory(dir / "KELVOR.EXT");
    ReadExtensionList(Folder());
    EXPECT_EQ(Kinds(*ExtensionList), kBuiltInKinds);

    // Empty input and two headers the reader refuses all give built-ins, as does the folder named
    // like the file.
    for (const std::string& bytes :
         {std::string(), Le16(3) + Le16(2) + Le16(5), Le16(16000) + Le16(16000) + Le16(5)})
        EXPECT_EQ(Kinds(*ExtensionListFromBytes(bytes)), kBuiltInKinds);
}

TEST_F(ExtensionListTest, ForeignItemsReadAsMissing) {
    // Two items: the first carries another marker, 24500, so it reads as missing; the second has
    // kind 4, length 1 and text Z.
    const std::string bytes = Le16(2) + Le16(2) + Le16(0) + Le16(24500) + "\x01x" +
                              std::string(6, '\0') + Le16(22101) + "\x04\x01Z";
    auto list = ExtensionListFromBytes(bytes);
    EXPECT_EQ(Kinds(*list), (std::vector<int>{-1, 4}));
}

TEST_F(ExtensionListTest, DamagedFilesNeverCrash) {
    const std::string good = BuiltInFile();
    // Every truncation of the built-in file yields at most its 16 entries.
    for (std::size_t length = 0; length < good.size(); ++length) {
        auto list = ExtensionListFromBytes(good.substr(0, length));
        EXPECT_LE(list->Count, 16);
    }
    // Every single-bit flip keeps the count within kMaxCollectionSize.
    for (std::size_t bit = 0; bit < good.size() * 8; ++bit) {
        std::string flipped = good;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        auto list = ExtensionListFromBytes(flipped);
        EXPECT_LE(list->Count, kMaxCollectionSize);
    }
    std::string oversized = good;
    // Overwrites the first two header values with 0x7FFF, which the reader refuses.
    oversized.replace(0, 4, Le16(0x7FFF) + Le16(0x7FFF));
    EXPECT_EQ(Kinds(*ExtensionListFromBytes(oversized)), kBuiltInKinds);
}
