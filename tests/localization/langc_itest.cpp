// langc as the build and a developer run it: the program folder from the
// source, a translator's saved file kept, and taken back into the source.
#include <gtest/gtest.h>

#include "localization/vek_language_project.h"
#include "tests/localization/support/stream_classes.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace ts = testsupport;

// Tab-separated source with language codes 049 and 044, one range Allgemein starting at text 1,
// and text 1 in category Kat with one text per language.
const std::string kSource = "languages\t049\t044\n"
                            "range\tAllgemein\t1\n"
                            "1\tKat\tEins\tOne\n";

class Langc : public ::testing::Test {
protected:
    // The test itself loads and saves range item files, so their stream classes must be
    // registered.
    Langc() { ts::RegisterLanguageStreamClasses(); }

    // Its exit code; its output lines in output.
    int Run(const std::vector<std::string>& args) {
        // Runs the built langc program. An empty ReadLine result ends the capture, so an empty
        // output line would cut it short.
        ts::ChildProcess langc(ts::BuiltProgram("langc"), args);
        output.clear();
        for (std::string line = langc.ReadLine(); !line.empty(); line = langc.ReadLine())
            output.push_back(line);
        return langc.Wait();
    }
    int Run(const std::string& command) {
        // Every command gets the same source file, program folder and "last" folder, in that
        // order.
        return Run({command, (dir / "Test.txt").string(), (dir / "bin").string(),
                    (dir / "last").string()});
    }

    ts::TempDir dir;
    std::vector<std::string> output;
};

TEST_F(Langc, BuildKeepsTheTranslatorsFileAndExportTakesItBack) {
    dir.Write("Test.txt", kSource);
    ASSERT_EQ(Run("build"), 0);
    for (const char* file : {"KELVOR.dlp", "Spracheditor/Allgemein.dri", "Test.049", "Test.044"})
        EXPECT_TRUE(std::filesystem::exists(dir / "bin" / file)) << file;

    const std::string rangeFile = (dir / "bin/Spracheditor/Allgemein.dri").string();
    auto items = localization::LoadRangeItems(rangeFile);
    // Changes the second column's text (code 044) as a translator would, so the next build must
    // keep this file.
    items->GetRangeItem(0)->SetText(1, "One!");
    localization::SaveRangeProject(rangeFile, items.get());
    ASSERT_EQ(Run("build"), 0);
    // Exactly one line is expected, the note about the kept file; the other files are placed
    // without output.
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0], "langc: " + rangeFile +
                             " kept: changed with the language editor; \"langc export\" takes its "
                             "texts into " +
                             (dir / "Test.txt").string());

    // export writes the edited text into the source, so the following build matches the file and
    // prints nothing.
    ASSERT_EQ(Run("export"), 0);
    EXPECT_EQ(dir.Read("Test.txt"), "languages\t049\t044\n"
                                    "range\tAllgemein\t1\n"
                                    "1\tKat\tEins\tOne!\n");
    ASSERT_EQ(Run("build"), 0);
    EXPECT_TRUE(output.empty());
}

TEST_F(Langc, FaultsAreToldWithTheirExitCode) {
    // A wrong argument list gives exit code 2, while a fault in the source gives 1.
    EXPECT_EQ(Run(std::vector<std::string>{"build", "x"}), 2);
    // The only range starts at 2 instead of 1; the build fails before writing anything, so no bin
    // folder appears.
    dir.Write("Test.txt", "languages\t049\nrange\tAllgemein\t2\n");
    EXPECT_EQ(Run("build"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "bin"));
}

} // namespace
