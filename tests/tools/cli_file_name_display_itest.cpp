// Names and texts from the install folder reach the terminal readable: control
// characters escaped, German letters converted once, never raw bytes.
#include "tests/support/temp_dir.h"
#include "tests/tools/support/cli_process.h"
#include "tests/tools/support/install_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using testsupport::CliResult;
using testsupport::RunCli;

namespace {

// Path of the program under test, set by the build through KELVORINSTALL_CLI.
const std::filesystem::path kCli = KELVORINSTALL_CLI;

// Sets KELVOR_SIM_PACING to 0 and a UTF-8 locale, so the German texts come out as the UTF-8 byte
// literals the expectations are written in.
std::map<std::string, std::string> Unpaced() {
    return {{"KELVOR_SIM_PACING", "0"}, {"LC_ALL", "C.UTF-8"}};
}

} // namespace

TEST(CliFileNameDisplay, FileNamedWithAnEscapeSequenceIsRefusedBeforeConnecting) {
    testsupport::TempDir dir;
    const auto folder = testsupport::MakeInstallFolder(dir, "vestrano", "VESTRANO");
    // The name carries an ESC [2J screen clear and an ESC ]0; title sequence ended by BEL, and the
    // error must show them written out as \x1b and \x07.
    std::ofstream(folder / "A\x1b[2J\x1b]0;x\x07.BIN") << "x";
    // The port does not exist: it is never opened.
    const CliResult result =
        RunCli(kCli, {"-p", "/dev/kelvor-no-such-port", "-n", folder.string()}, Unpaced());
    EXPECT_EQ(result.status, 5) << result.err;
    EXPECT_NE(result.err.find("Der Dateiname \"A\\x1b[2J\\x1b]0;x\\x07.BIN\" enth\xC3\xA4lt "
                              "Steuerzeichen; die Datei kann nicht \xC3\xBC"
                              "bertragen werden.\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out,
              "Im gew\xC3\xA4hlten Verzeichnis gibt es keine Dateien zum Installieren.\n");
    // Neither stream may carry a raw ESC or BEL byte, and find_first_of looks for either one.
    EXPECT_EQ((result.out + result.err).find_first_of("\x1b\x07"), std::string::npos);
    // The port's name never appears in the errors, so the refusal comes before the port is
    // touched.
    EXPECT_EQ(result.err.find("kelvor-no-such-port"), std::string::npos) << result.err;
}

TEST(CliFileNameDisplay, FolderTooLargeForTheNewProtocolIsNamedInWindows1252Once) {
    testsupport::TempDir dir;
    const auto folder = testsupport::MakeInstallFolder(dir, "vestrano", "VESTRANO");
    // These 253 new files plus the four the install folder already holds make 257, one more than
    // the 256 the message names.
    for (int i = 0; i < 253; ++i) // with the folder's four files: 257
        std::ofstream(folder / ("F" + std::to_string(i))) << "x";
    const CliResult result =
        RunCli(kCli, {"-p", "/dev/kelvor-no-such-port", "-n", folder.string()}, Unpaced());
    EXPECT_EQ(result.status, 5) << result.err;
    // Converted once from Windows-1252: no "Ã¤".
    EXPECT_EQ(result.out, "Der Ordner enth\xC3\xA4lt 257 Dateien; das neue Protokoll "
                          "\xC3\xBC"
                          "bertr\xC3\xA4gt h\xC3\xB6"
                          "chstens 256.\n");
}
