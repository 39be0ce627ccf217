// kelvorinstall-cli --language CODE: the numbered texts of another language
// file beside the program; German without the option.
#include "tests/support/temp_dir.h"
#include "tests/tools/support/cli_process.h"
#include "tests/tools/support/install_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::CliResult;
using testsupport::RunCli;

namespace {

namespace fs = std::filesystem;

const fs::path kCli = KELVORINSTALL_CLI;
const std::map<std::string, std::string> kUnpaced = {{"KELVOR_SIM_PACING", "0"}};

class CliLanguage : public testing::Test {
protected:
    // Runs the program to the end and returns its status and both streams, with KELVOR_SIM_PACING
    // set to 0.
    CliResult Run(const fs::path& program, std::vector<std::string> args) {
        return RunCli(program, args, kUnpaced);
    }

    // The program alone in a folder with the German language file.
    fs::path CopiedProgram() {
        // Only the program and KelvorInstall.049 go into bin, so no 044 file sits beside the copy.
        // A second call in one test throws, since copy_file refuses an existing target by default.
        fs::create_directory(dir / "bin");
        fs::copy_file(kCli, dir / "bin" / "kelvorinstall-cli");
        fs::copy_file(kCli.parent_path() / "KelvorInstall.049", dir / "bin" / "KelvorInstall.049");
        return dir / "bin" / "kelvorinstall-cli";
    }

    testsupport::TempDir dir;
    std::string vestrano = testsupport::MakeInstallFolder(dir, "vestrano", "VESTRANO").string();
};

TEST_F(CliLanguage, EnglishOutcomeAgainstTheSimulatedDevice) {
    // The devices are independent: both runs at once.
    testsupport::CliProcess english(
        kCli, {"--language", "044", "-p", "sim:vestrano", "-n", vestrano}, kUnpaced);
    testsupport::CliProcess german(kCli, {"-p", "sim:vestrano", "-n", vestrano}, kUnpaced);
    EXPECT_EQ(english.Wait(), 0) << english.err;
    EXPECT_EQ(english.out, "The installation was completed successfully.\n");
    EXPECT_EQ(german.Wait(), 0) << german.err;
    EXPECT_EQ(german.out, "Die Installation wurde erfolgreich abgeschlossen.\n");
}

TEST_F(CliLanguage, AMissingOrDamagedLanguageFileFailsTheStartNamingIt) {
    const fs::path program = CopiedProgram();
    const std::string file = (dir / "bin" / "KelvorInstall.044").string();
    // German still starts there.
    testsupport::CliProcess german(program, {"-p", "sim:vestrano", "-n", vestrano}, kUnpaced);
    const CliResult missing =
        Run(program, {"--language=044", "-p", "sim:vestrano", "-n", vestrano});
    EXPECT_EQ(missing.status, 6);
    EXPECT_NE(missing.err.find("\"" + file + "\""), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");
    // A file whose text is not a language file must fail the start the same way a missing one
    // does, naming its path in quotes.
    dir.Write("bin/KelvorInstall.044", "KELVOR Languagefile, but not one");
    const CliResult damaged =
        Run(program, {"--language", "044", "-p", "sim:vestrano", "-n", vestrano});
    EXPECT_EQ(damaged.status, 6);
    EXPECT_NE(damaged.err.find("\"" + file + "\""), std::string::npos) << damaged.err;
    EXPECT_EQ(german.Wait(), 0) << german.err;
}

TEST_F(CliLanguage, OnlyCodesOfTheLanguageTableAreTaken) {
    // A two-digit code, a three-digit code outside the table, an empty value and a word each end
    // in usage status 64.
    for (const std::string code : {"49", "999", "", "Englisch"}) {
        const CliResult result = Run(kCli, {"--language", code, vestrano});
        EXPECT_EQ(result.status, 64) << code;
        EXPECT_NE(result.err.find("invalid value \"" + code + "\" for --language"),
                  std::string::npos)
            << result.err;
    }
    // The help text lists the option with its CODE argument.
    const CliResult help = Run(kCli, {"--help"});
    EXPECT_NE(help.out.find("--language CODE"), std::string::npos) << help.out;
}

} // namespace
