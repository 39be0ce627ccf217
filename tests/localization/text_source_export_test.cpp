/*
 * Tests the round trip of a build into a "bin" folder with a copy kept in "last", a translator's
 * edits to saved range-items files, and an export that merges those edits back into the text
 * source. Build places each generated file, and Export loads the saved and last-build items per
 * range, merges them into the source and adopts the regenerated files. The tests show that a saved
 * text is taken when it differs from the last build, while source changes made since then stay,
 * and that comments, blank lines and escapes survive.
 */
#include "localization/text_source_export.h"

#include <gtest/gtest.h>

#include "localization/generated_files.h"
#include "localization/text_source_build.h"
#include "tests/localization/support/stream_classes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace ts = testsupport;
using namespace localization;

// The source holds a backslash and t where the text holds a tab, and the comments and blank line
// must come back unchanged from an export.
const std::string kSource = "# Kopf\n"
                            "languages\t049\t044\n"
                            "\n"
                            "# Allgemeines\n"
                            "range\tA\t1\n"
                            "2\tX\tZwei\tTwo\n"
                            "# mitten\n"
                            "4\t\tVier\n"
                            "range\tB\t6\n"
                            "6\tY\tSechs\tSix\\tTab\n";

class TextSourceExport : public ::testing::Test {
protected:
    TextSourceExport() { ts::RegisterLanguageStreamClasses(); }

    // The build: every generated file into the program folder.
    std::vector<tPlacement> Build(const std::string& source) {
        std::vector<tPlacement> placed;
        for (const tGeneratedFile& file : GenerateProgramFiles(ParseTextSource(source), "Test"))
            placed.push_back(PlaceGeneratedFile(dir / "bin", dir / "last", file));
        return placed;
    }

    std::unique_ptr<tRangeItems> Load(const std::string& folder, const std::string& range) {
        return LoadRangeItems((dir / folder / "Spracheditor" / (range + ".dri")).string());
    }

    // langc export: the saved files of the program folder into the source.
    tMergedSource Export(const std::string& source, bool withLastBuild = true) {
        // kept_ is filled in the order A saved, A last, B saved, B last, matching the index pairs
        // passed to MergeSavedTexts.
        for (const std::string range : {"A", "B"}) {
            kept_.push_back(Load("bin", range));
            // A null entry stands for a range without a last build, so every difference in that
            // range is taken.
            kept_.push_back(withLastBuild ? Load("last", range) : nullptr);
        }
        const tMergedSource merged = MergeSavedTexts(
            source, {{kept_[0].get(), kept_[1].get()}, {kept_[2].get(), kept_[3].get()}});
        // Adopting the regenerated files makes "bin" and "last" match the merged source, so the
        // next export compares against it.
        AdoptProgramFiles(dir / "bin", dir / "last",
                          GenerateProgramFiles(ParseTextSource(merged.Source), "Test"));
        kept_.clear();
        return merged;
    }

    ts::TempDir dir;
    std::vector<std::unique_ptr<tRangeItems>> kept_;
};

// A translator's saved texts go into the source and come back from the next
// build unchanged; what the developer changed in the source meanwhile stays.
TEST_F(TextSourceExport, SavedTextsGoIntoTheSourceAndSurviveTheNextBuild) {
    Build(kSource);
    auto saved = Load("bin", "A");
    // Range A starts at 1, so index i is number i + 1 and language 1 is English: numbers 2, 3 and
    // 4 are edited.
    saved->GetRangeItem(1)->SetText(1, "Two!");
    saved->GetRangeItem(2)->SetText(1, "Three");
    saved->GetRangeItem(3)->SetText(1, "Four\r\nlines");
    SaveRangeProject((dir / "bin/Spracheditor/A.dri").string(), saved.get());
    // Index 1 is A.dri, which the translator changed; a rebuild from the same source keeps it
    // instead of overwriting it.
    EXPECT_EQ(Build(kSource)[1], tPlacement::Kept);

    std::string changedSource = kSource;
    // The developer changes the German text in the source after the build.
    changedSource.replace(changedSource.find("Zwei"), 4, "Zwo");
    const tMergedSource merged = Export(changedSource);
    EXPECT_EQ(merged.Source, "# Kopf\n"
                             "languages\t049\t044\n"
                             "\n"
                             "# Allgemeines\n"
                             "range\tA\t1\n"
                             "2\tX\tZwo\tTwo!\n"
                             "3\t\t\tThree\n"
                             "# mitten\n"
                             "4\t\tVier\tFour\\r\\nlines\n"
                             "range\tB\t6\n"
                             "6\tY\tSechs\tSix\\tTab\n");
    // Numbers 2, 3 and 4 changed. Number 3 gains a line with an empty category and empty German,
    // and the saved German "Zwei" matches the last build, so "Zwo" stays.
    EXPECT_EQ(merged.ChangedLines, 3);

    // The developer's change and the translator's together.
    for (const tPlacement placed : Build(merged.Source))
        EXPECT_EQ(placed, tPlacement::Written);
    const auto rebuilt = Load("bin", "A");
    EXPECT_EQ(rebuilt->GetRangeItem(1)->GetText(0), "Zwo");
    EXPECT_EQ(rebuilt->GetRangeItem(1)->GetText(1), "Two!");
    EXPECT_EQ(rebuilt->GetRangeItem(3)->GetText(1), "Four\r\nlines");
    // Exporting the merged source again changes nothing.
    EXPECT_EQ(Export(merged.Source).Source, merged.Source);
}

// Without the build's last files every saved text that differs is taken.
TEST_F(TextSourceExport, WithoutTheLastBuildEveryDifferenceIsTaken) {
    Build(kSource);
    auto saved = Load("bin", "B");
    // Range B starts at 6, so index 0 is number 6.
    saved->GetRangeItem(0)->SetText(1, "Sechs auf Englisch");
    SaveRangeProject((dir / "bin/Spracheditor/B.dri").string(), saved.get());
    std::string changedSource = kSource;
    changedSource.replace(changedSource.find("Zwei"), 4, "Zwo");
    const tMergedSource merged = Export(changedSource, false);
    // Without a last build, the saved German "Zwei" differs from "Zwo" and is taken, undoing the
    // developer's change.
    EXPECT_NE(merged.Source.find("2\tX\tZwei\tTwo\n"), std::string::npos) << merged.Source;
    EXPECT_NE(merged.Source.find("6\tY\tSechs\tSechs auf Englisch\n"), std::string::npos);
    // Two lines changed: number 2 through its German text and number 6 through its English one.
    EXPECT_EQ(merged.ChangedLines, 2);
}

} // namespace
