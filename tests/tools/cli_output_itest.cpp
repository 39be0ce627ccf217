// What kelvorinstall-cli writes: the JSON result, the block trace and the
// quiet mode, end to end against the simulated devices.
#include "tests/support/temp_dir.h"
#include "tests/tools/support/cli_process.h"
#include "tests/tools/support/install_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

using testsupport::CliProcess;
using testsupport::Unpaced;

namespace {

// The CLI binary under test, named by the KELVORINSTALL_CLI definition.
const std::filesystem::path kCli = KELVORINSTALL_CLI;

// Gives each test a fresh temporary folder holding one install folder per simulated family. dir is
// declared first because members initialise in declaration order and both folder paths are built
// inside it.
class CliOutput : public testing::Test {
protected:
    testsupport::TempDir dir;
    std::string vestrano = testsupport::MakeInstallFolder(dir, "vestrano", "VESTRANO").string();
    std::string periblock = testsupport::MakeInstallFolder(dir, "periblock", "PERIBLOCK").string();
};

} // namespace

TEST_F(CliOutput, JsonTraceAndQuietRunsAtOnce) {
    const std::string json = (dir / "result.json").string();
    const std::string trace = (dir / "trace.txt").string();
    // New protocol; the device does not want file 2 (MAIN.EXE, listed by size).
    CliProcess toFile(kCli, {"-p", "sim:vestrano", "-n", "--json", json, vestrano},
                      Unpaced("skip-file=2"));
    // Started before the first run is waited on, so both processes run at the same time against
    // separate simulated devices. --json - puts the JSON on standard output, -q drops the progress
    // output, and --trace writes the block trace to a file.
    CliProcess toStdout(
        kCli, {"-q", "--port", "sim:periblock", "--json", "-", "--trace", trace, periblock},
        Unpaced());

    ASSERT_EQ(toFile.Wait(), 0) << toFile.err;
    const std::string result = testsupport::ReadFile(json);
    // Only a prefix is compared because the seconds value depends on how long the run took.
    // bytes_sent is the sum of the files marked sent: 0 + 90 + 8000 = 8090, leaving out MAIN.EXE's
    // 3000.
    EXPECT_TRUE(
        result.starts_with("{\"result\": 32768, \"cancelled\": false, \"message\": \"Die "
                           "Installation wurde erfolgreich abgeschlossen.\", \"last_error\": \"\", "
                           "\"port\": \"sim:vestrano\", \"protocol\": \"new\", \"baud\": 57600, "
                           "\"device\": {\"identification\": \"Ich bin ein VESTRANO!\", \"ident\": "
                           "256, \"protocol_version\": 769, \"extended\": true}, \"files\": "
                           "[{\"name\": \"LEER.DAT\", \"size\": 0, \"sent\": true}, {\"name\": "
                           "\"INSTALL.MEN\", \"size\": 90, \"sent\": true}, {\"name\": "
                           "\"MAIN.EXE\", \"size\": 3000, \"sent\": false}, {\"name\": "
                           "\"ZWEI.BIN\", \"size\": 8000, \"sent\": true}], \"bytes_sent\": 8090, "
                           "\"seconds\": "))
        << result;
    // Without -q the success message goes to standard output and the progress lines go to standard
    // error, as the [100%] line below shows.
    EXPECT_EQ(toFile.out, "Die Installation wurde erfolgreich abgeschlossen.\n");
    EXPECT_NE(toFile.err.find("[100%] ZWEI.BIN 8000 bytes"), std::string::npos) << toFile.err;

    // With --json -: the JSON alone on standard output, the message on standard error;
    // quiet: no connection steps, no progress, no start-up information.
    ASSERT_EQ(toStdout.Wait(), 0) << toStdout.err;
    EXPECT_TRUE(toStdout.out.starts_with("{\"result\": 32768, \"cancelled\": false,"))
        << toStdout.out;
    EXPECT_NE(toStdout.out.find("\"protocol\": \"old\", \"baud\": 19200, \"device\": "
                                "{\"identification\": \"Ich bin ein PERIBLOCK!\", \"ident\": 0"),
              std::string::npos)
        << toStdout.out;
    EXPECT_NE(toStdout.out.find("\"bytes_sent\": 11091"), std::string::npos);
    // Together with the starts_with check above, this shows standard output holds the JSON object
    // and a final newline with nothing before or after it.
    EXPECT_TRUE(toStdout.out.ends_with("}\n"));
    EXPECT_EQ(toStdout.err, "Die Installation wurde erfolgreich abgeschlossen.\n");

    std::istringstream lines(testsupport::ReadFile(trace));
    std::string line;
    std::vector<std::string> all;
    // Each line holds seconds with three decimals, the direction, a byte count, the block as 1 to
    // 64 hex byte pairs or a dash, and a signed status.
    const std::regex form(R"(\d+\.\d{3} (sent|recv) \d+ (([0-9a-f]{2}){1,64}|-) status -?\d+)");
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line, form)) << line;
        // Drops the timestamp up to the first space, so the rest of the line can be compared
        // exactly whatever the timing.
        all.push_back(line.substr(line.find(' ') + 1));
    }
    // At least 10 lines, which also keeps all[0], all[1] and back() in range.
    ASSERT_GE(all.size(), 10u);
    EXPECT_EQ(all[0], "sent 11 084b6f6d6d616e646f8813 status 0") << "command 5000 first";
    // The second line is the first block received; only its leading bytes are compared.
    EXPECT_TRUE(all[1].starts_with("recv 23 164963682062696e2065696e2050455249424c4f434b21"));
    EXPECT_EQ(all.back(), "sent 11 084b6f6d6d616e646ffa13 status 0") << "command 5114 last";
}
