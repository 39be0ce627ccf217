/*
 * Checks that a tab-separated text source builds the project file, one range-items file per range
 * and one language file per language, each compared byte for byte against hand-written forms. It
 * also checks that those bytes equal what the save functions write. The local helpers differ from
 * testsupport's: they use empty item names, delta 10, and a limit equal to the count.
 */
#include "localization/text_source_build.h"

#include <gtest/gtest.h>

#include "tests/localization/support/project_bytes.h"
#include "tests/localization/support/stream_classes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace ts = testsupport;
using namespace localization;

// A "languages" line lists the codes, a "range" line gives a name and a first number, and each
// item line gives number, category and one text per language. Item 3 has only German, and item 5
// has an empty German field.
const char* const kSource = "languages\t049\t044\n"
                            "range\tA\t1\n"
                            "2\tX\tZwei\tTwo\n"
                            "3\t\tDrei\n"
                            "range\tB\t5\n"
                            "5\tY\t\tFive\n";

std::string Item(const std::string& category, const std::vector<std::string>& languageItems) {
    return ts::U16(51501) + '\x01' + ts::LongStr("") + ts::LongStr(category) +
           ts::Collection(languageItems, 10, 10);
}

std::string RangeItemsFile(const std::vector<std::string>& items) {
    return ts::LongStr("KELVOR Range Items") + ts::U16(51502) + '\x01' +
           ts::Collection(items, static_cast<std::int16_t>(items.size()), 10);
}

std::string LanguageFile(const std::vector<std::string>& texts) {
    // Texts are written as ID 51506 plus the string, with no further byte, inside a collection
    // with limit 100 and delta 50.
    std::string bytes = ts::LongStr("KELVOR Languagefile") + ts::U16(51508) + '\x01' + ts::U16(50) +
                        ts::U16(static_cast<std::uint16_t>(texts.size())) + ts::U16(100) +
                        ts::U16(50);
    for (const std::string& text : texts)
        bytes += ts::U16(51506) + ts::LongStr(text);
    return bytes;
}

TEST(TextSourceBuild, WritesTheProjectItsRangeItemsAndTheLanguageFiles) {
    ts::RegisterLanguageStreamClasses();
    const auto files = GenerateProgramFiles(ParseTextSource(kSource), "Test");
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[0].Path, "KELVOR.dlp");
    // Languages are numbered 0 and 1 in source order, and their files take the "Test" prefix with
    // each code as the extension; the project ends with a zero byte after the ranges.
    EXPECT_EQ(
        files[0].Bytes,
        ts::LongStr("KELVOR Language Project") + ts::U16(51505) + '\x02' +
            ts::Collection({ts::Language(0, "Test.049"), ts::Language(1, "Test.044")}, 2, 10) +
            ts::Collection({ts::Range("A", "Spracheditor"), ts::Range("B", "Spracheditor")}, 2,
                           10) +
            '\0');
    // Every number of a range has an item; one without a line is empty.
    EXPECT_EQ(files[1].Path, "Spracheditor/A.dri");
    // Range A covers numbers 1 to 4, up to one before B's start of 5: items 1 and 4 have no line,
    // and item 3 has no English entry.
    EXPECT_EQ(files[1].Bytes,
              RangeItemsFile({Item("", {}),
                              Item("X", {ts::LanguageItem(0, "Zwei"), ts::LanguageItem(1, "Two")}),
                              Item("", {ts::LanguageItem(0, "Drei")}), Item("", {})}));
    EXPECT_EQ(files[2].Path, "Spracheditor/B.dri");
    EXPECT_EQ(files[2].Bytes,
              RangeItemsFile({Item("Y", {ts::LanguageItem(0, ""), ts::LanguageItem(1, "Five")})}));
    // Text k of each language, the German one where a line has none.
    EXPECT_EQ(files[3].Path, "Test.049");
    // Position k-1 holds number k for numbers 1 to 5. German 5 stays empty because its field is
    // present but empty, while English 3 falls back to the German Drei.
    EXPECT_EQ(files[3].Bytes, LanguageFile({"", "Zwei", "Drei", "", ""}));
    EXPECT_EQ(files[4].Path, "Test.044");
    EXPECT_EQ(files[4].Bytes, LanguageFile({"", "Two", "Drei", "", "Five"}));
}

// The build's files are what the programs' own writers make of the same objects.
TEST(TextSourceBuild, FilesAreWhatTheSaveFunctionsWrite) {
    ts::RegisterLanguageStreamClasses();
    ts::TempDir dir;
    const tTextSource source = ParseTextSource(kSource);
    const auto items = MakeRangeItems(source, source.Ranges[0]);
    SaveRangeProject((dir / "A.dri").string(), items.get());
    // RangeItemsFileBytes and SaveRangeProject must produce identical bytes for the same items.
    EXPECT_EQ(dir.Read("A.dri"), RangeItemsFileBytes(*items));
    const auto file = MakeLanguageFile(source, 1);
    SaveLanguageFile((dir / "Test.044").string(), file.get());
    EXPECT_EQ(dir.Read("Test.044"), LanguageFileBytes(*file));
}

} // namespace
