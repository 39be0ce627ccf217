// A run that failed says so and why, end to end: a file confirmation given up
// on the last file fails the run, and a silent device leaves its reason in the
// outcome and in the JSON result.
#include "tests/support/temp_dir.h"
#include "tests/tools/support/cli_process.h"
#include "tests/tools/support/install_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::CliProcess;
using testsupport::Unpaced;

namespace {

const std::filesystem::path kCli = KELVORINSTALL_CLI;
// The build generates the samples beside the programs' folder.
const std::filesystem::path kVestranoSample = kCli.parent_path().parent_path() / "samples" /
                                              "Ger\xC3\xA4tesoftware" / "VESTRANO Firmware 3.2";

const std::string kFailed = "Die Installation konnte nicht durchgef\xC3\xBChrt werden.\n\n";

// The value of a JSON string member, as written (escapes left as they are).
std::string JsonString(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\": \"";
    const size_t start = json.find(key);
    if (start == std::string::npos)
        return "<" + name + " missing>";
    const size_t from = start + key.size();
    size_t end = from;
    while (end < json.size() && json[end] != '"')
        end += json[end] == '\\' ? 2 : 1;
    return json.substr(from, end - from);
}

} // namespace

TEST(CliFailureReason, ConfirmationGivenUpOnTheLastFileFailsTheRun) {
    ASSERT_TRUE(std::filesystem::is_directory(kVestranoSample)) << kVestranoSample;
    testsupport::TempDir dir;
    const std::string json = (dir / "result.json").string();
    // The device falls silent before confirming the last file; no retries.
    CliProcess run(kCli,
                   {"-y", "-p", "sim:vestrano", "-n", "-t", "1", "--retries", "0", "--json", json,
                    kVestranoSample.string()},
                   Unpaced("silent-after=51"));
    ASSERT_EQ(run.Wait(20000), 1) << run.err;
    const std::string reason = "Fehler beim Empfangen der Erfolgsmeldung (Fehler: 1002)";
    EXPECT_EQ(run.out, kFailed + reason + "\n");
    const std::string result = testsupport::ReadFile(json);
    EXPECT_NE(result.find("\"result\": 32772,"), std::string::npos) << result;
    EXPECT_EQ(JsonString(result, "last_error"), reason);
    EXPECT_NE(result.find("{\"name\": \"VST32.BIN\", \"size\": 102400, \"sent\": false}"),
              std::string::npos)
        << result;
}

TEST(CliFailureReason, SilentDeviceLeavesItsReason) {
    testsupport::TempDir dir;
    const std::string vestrano =
        testsupport::MakeInstallFolder(dir, "vestrano", "VESTRANO").string();
    const std::string periblock =
        testsupport::MakeInstallFolder(dir, "periblock", "PERIBLOCK").string();
    struct Case {
        std::vector<std::string> args;
        std::string scenario;
        std::string reason; // UTF-8, as the terminal and the JSON show it
    };
    // The blocks before silence: the probe of the new protocol takes five (the
    // handshake's three, identification and answer), then come 5112, its
    // confirmation, the header and the decision; the old protocol's probe
    // takes two, then come 5112, description, directory, main file, totals.
    const std::vector<Case> cases = {
        {{"-p", "sim:vestrano", "-n", vestrano},
         "silent-after=5",
         "Fehler beim Senden des Installationskommandos (Fehler: 1002)"},
        {{"-p", "sim:vestrano", "-n", vestrano},
         "silent-after=6",
         "Fehler beim Empfangen der Best\xC3\xA4tigung (Fehler: 1002)"},
        {{"-p", "sim:vestrano", "-n", vestrano},
         "silent-after=8",
         "Fehler beim Warten auf die Entscheidung des Ger\xC3\xA4ts (Fehler: 1002)"},
        {{"-p", "sim:periblock", periblock},
         "silent-after=6",
         "Fehler beim Senden der Gesamtgr\xC3\xB6\xC3\x9F"
         "e (Fehler: 1002)"},
        {{"-p", "sim:periblock", periblock},
         "success-word=7",
         "Fehlerhafte Erfolgsmeldung des Ger\xC3\xA4ts (Fehler: 7)"},
    };
    // The devices are independent: all runs at once.
    std::vector<std::unique_ptr<CliProcess>> runs;
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-t", "1", "--json", "-"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        runs.push_back(std::make_unique<CliProcess>(kCli, args, Unpaced(c.scenario)));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].scenario);
        EXPECT_EQ(runs[i]->Wait(20000), 1) << runs[i]->err;
        EXPECT_EQ(JsonString(runs[i]->out, "last_error"), cases[i].reason) << runs[i]->out;
        EXPECT_NE(runs[i]->err.find(kFailed + cases[i].reason + "\n"), std::string::npos)
            << runs[i]->err;
    }
}
