/*
 * Tests PlaceGeneratedFile, which puts a build output into the program folder only while the file
 * there is still the build's own. The fixture places files under a temporary "bin" folder, with a
 * "last" folder beside it. A file edited in the program folder is Kept until the build produces
 * the same content; after that, builds write it again. For range item files, "the same" is judged
 * on their parsed items rather than byte for byte, as SameRangeItemsFile shows. A directory
 * standing where the file belongs causes an exception that names the path.
 */
#include "localization/generated_files.h"

#include <gtest/gtest.h>

#include "framework/exception.h"
#include "tests/localization/support/project_bytes.h"
#include "tests/localization/support/stream_classes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace ts = testsupport;
using localization::PlaceGeneratedFile;
using localization::tPlacement;

// One range item in category Kat, with texts for languages 0 and 1, serialized as a range items
// file.
std::string Items(const std::string& german, const std::string& english) {
    return ts::RangeItemsFile(
        {ts::RangeItem("", "Kat", {ts::LanguageItem(0, german), ts::LanguageItem(1, english)})});
}

class GeneratedFiles : public ::testing::Test {
protected:
    // Range item files are parsed for comparison, so their stream classes must be registered
    // before any placement.
    GeneratedFiles() { ts::RegisterLanguageStreamClasses(); }

    tPlacement Place(const std::string& path, const std::string& bytes) {
        return PlaceGeneratedFile(dir / "bin", dir / "last", {path, bytes});
    }
    std::string Program(const std::string& path) const { return dir.Read("bin/" + path); }

    ts::TempDir dir;
};

TEST_F(GeneratedFiles, TheBuildReplacesOnlyWhatItWroteItself) {
    const std::string file = "Spracheditor/A.dri";
    EXPECT_EQ(Place(file, Items("Eins", "One")), tPlacement::Written);
    EXPECT_EQ(Program(file), Items("Eins", "One"));
    EXPECT_EQ(Place(file, Items("Zwei", "Two")), tPlacement::Written);
    EXPECT_EQ(Program(file), Items("Zwei", "Two"));

    // The translator saves the file with the editor: it stays through every build.
    dir.Write("bin/" + file, Items("Zwei", "Two!"));
    EXPECT_EQ(Place(file, Items("Zwei", "Two")), tPlacement::Kept);
    EXPECT_EQ(Place(file, Items("Drei", "Three")), tPlacement::Kept);
    EXPECT_EQ(Program(file), Items("Zwei", "Two!"));

    // Once the source says what the file says, the build owns it again.
    EXPECT_EQ(Place(file, Items("Zwei", "Two!")), tPlacement::Written);
    EXPECT_EQ(Place(file, Items("Drei", "Three")), tPlacement::Written);
    EXPECT_EQ(Program(file), Items("Drei", "Three"));
}

TEST_F(GeneratedFiles, RangeItemsThatCompileAlikeAreTheSame) {
    const std::string file = "Spracheditor/A.dri";
    // This file differs from the one placed below in its first field, its item order and an extra
    // empty language 0 text, yet the placement is Written, so none of these differences count.
    dir.Write("bin/" + file,
              ts::RangeItemsFile({ts::RangeItem(
                  "", "Kat", {ts::LanguageItem(1, "Three"), ts::LanguageItem(0, "")})}));
    EXPECT_EQ(Place(file, ts::RangeItemsFile(
                              {ts::RangeItem("x", "Kat", {ts::LanguageItem(1, "Three")})})),
              tPlacement::Written);
    // The file now carries "One!", which no build produced.
    dir.Write("bin/" + file, Items("Eins", "One!"));
    EXPECT_EQ(
        Place(file, ts::RangeItemsFile({ts::RangeItem("", "Kat", {ts::LanguageItem(0, "Eins")})})),
        tPlacement::Kept);
    // The texts match but the category differs from the file's Kat, so the contents are not alike
    // and the file is still Kept.
    EXPECT_EQ(Place(file, ts::RangeItemsFile({ts::RangeItem(
                              "", "Andere",
                              {ts::LanguageItem(0, "Eins"), ts::LanguageItem(1, "One!")})})),
              tPlacement::Kept);
    // Bytes that don't parse as a range items file compare as different instead of throwing.
    EXPECT_FALSE(localization::SameRangeItemsFile(Items("Eins", "One"), "kaputt"));
}

TEST_F(GeneratedFiles, ACompiledLanguageFileIsKept) {
    // Files that are not range item files are compared byte for byte.
    EXPECT_EQ(Place("Test.044", "built 1"), tPlacement::Written);
    dir.Write("bin/Test.044", "compiled by the editor");
    EXPECT_EQ(Place("Test.044", "built 2"), tPlacement::Kept);
    EXPECT_EQ(Program("Test.044"), "compiled by the editor");
    EXPECT_EQ(Place("Test.044", "compiled by the editor"), tPlacement::Written);
}

TEST_F(GeneratedFiles, AFolderInPlaceOfTheFileIsNamed) {
    std::filesystem::create_directories(dir / "bin" / "Test.049");
    try {
        Place("Test.049", "built");
        ADD_FAILURE();
    } catch (const framework::Exception& e) {
        // The exception message must contain the full path of the blocking folder.
        EXPECT_NE(e.Message.find((dir / "bin" / "Test.049").string()), std::string::npos)
            << e.Message;
    }
}

} // namespace
