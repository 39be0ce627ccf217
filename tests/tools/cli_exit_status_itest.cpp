// The exit statuses of kelvorinstall-cli, end to end against the built-in
// simulated devices (unpaced, so each run takes about a second).
#include "tests/support/temp_dir.h"
#include "tests/tools/support/cli_process.h"
#include "tests/tools/support/install_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::CliResult;
using testsupport::RunCli;
using testsupport::Unpaced;

namespace {

const std::filesystem::path kCli = KELVORINSTALL_CLI;

// dir must stay declared before the folder members, since their initialisers create folders inside
// it.
class CliExitStatus : public testing::Test {
protected:
    CliResult Run(std::vector<std::string> args, const std::string& scenario = "") {
        return RunCli(kCli, args, Unpaced(scenario));
    }

    testsupport::TempDir dir;
    std::string vestrano = testsupport::MakeInstallFolder(dir, "vestrano", "VESTRANO").string();
    std::string periblock = testsupport::MakeInstallFolder(dir, "periblock", "PERIBLOCK").string();
};

// One run against a simulated device, with the exit status and standard output it must give.
struct DeviceCase {
    const char* name;
    std::vector<std::string> args; // the folder is added
    // Chooses which of the two install folders is appended to args.
    bool newProtocol;
    std::string scenario;
    int status;
    std::string out; // the outcome message on standard output
};

TEST_F(CliExitStatus, OutcomesOfRunsWithADevice) {
    // Failure messages start with this line and a blank line, followed by the error.
    const std::string failed = "Die Installation konnte nicht durchgef\xC3\xBChrt werden.\n\n";
    const std::vector<DeviceCase> cases = {
        {"new protocol installed",
         {"-p", "sim:vestrano", "-n"},
         true,
         "",
         0,
         "Die Installation wurde erfolgreich abgeschlossen.\n"},
        {"old protocol installed",
         {"--port=sim:periblock"},
         false,
         "",
         0,
         "Die Installation wurde erfolgreich abgeschlossen.\n"},
        {"refused",
         {"-p", "sim:vestrano", "-n"},
         true,
         "refuse",
         3,
         "Das Ger\xC3\xA4t hat die Installation abgelehnt.\n"},
        {"checksum failure in a data block",
         {"-p", "sim:periblock"},
         false,
         "bad-checksum-at=2",
         1,
         failed + "Fehler beim Senden eines Blocks (Fehler: 1005)\n"},
        {"announcement confirmed with NO",
         {"-p", "sim:vestrano", "-n"},
         true,
         "no-confirmation=0",
         1,
         failed + "Fehler beim Empfangen der Best\xC3\xA4tigung (Fehler: 20)\n"},
    };
    // The devices are independent: all runs at once.
    std::vector<std::unique_ptr<testsupport::CliProcess>> runs;
    // All processes are started before any is waited on, so the runs overlap and the test takes
    // about as long as the slowest one.
    for (const DeviceCase& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(c.newProtocol ? vestrano : periblock);
        runs.push_back(std::make_unique<testsupport::CliProcess>(kCli, args, Unpaced(c.scenario)));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        // The case name goes into any failure, since the loop otherwise looks the same for every
        // case.
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(runs[i]->Wait(), cases[i].status) << runs[i]->err;
        EXPECT_EQ(runs[i]->out, cases[i].out);
    }
}

TEST_F(CliExitStatus, NoDeviceGivesFourWithTheReason) {
    using testsupport::CliProcess;
    // With DSR never raised and a 1 s connect time-out, this run ends quickly with status 4
    // instead of waiting long.
    CliProcess silent(kCli, {"-p", "sim:vestrano", "-n", "--connect-timeout", "1", vestrano},
                      Unpaced("dsr-off"));
    // A VESTRANO folder offered to a PERIBLOCK up to 2002: the question is declined.
    CliProcess wrong(kCli, {"-p", "sim:periblock", vestrano}, Unpaced());
    // A port path that does not exist tests the open failure; the three runs go on in parallel.
    CliProcess missing(kCli, {"-p", "/dev/kelvor-no-such-port", vestrano}, Unpaced());

    EXPECT_EQ(silent.Wait(), 4);
    EXPECT_NE(silent.err.find("DSR did not come up within 1 s"), std::string::npos) << silent.err;
    EXPECT_EQ(silent.out, "");

    EXPECT_EQ(wrong.Wait(), 4);
    EXPECT_NE(wrong.err.find("Angeschlossenes Ger\xC3\xA4t ist kein\n\n - PERIBLOCK"),
              std::string::npos)
        << wrong.err;
    EXPECT_NE(wrong.err.find("(\"Ich bin ein PERIBLOCK!\") is not one of the accepted"),
              std::string::npos)
        << wrong.err;

    EXPECT_EQ(missing.Wait(), 4);
    EXPECT_NE(missing.err.find("Angew\xC3\xA4hlte Schnittstelle konnte nicht ge\xC3\xB6"
                               "ffnet werden.\n"),
              std::string::npos)
        << missing.err;
    EXPECT_NE(missing.err.find("/dev/kelvor-no-such-port"), std::string::npos) << missing.err;
}

TEST_F(CliExitStatus, FolderWithoutInstallDescriptionGivesFiveBeforeAnyPort) {
    // Removing the description turns the folder into one with nothing to install.
    std::filesystem::remove(std::filesystem::path(vestrano) / "INSTALL.MEN");
    // The port does not exist: it is never opened.
    const CliResult result = Run({"-p", "/dev/kelvor-no-such-port", vestrano});
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.out,
              "Im gew\xC3\xA4hlten Verzeichnis gibt es keine Dateien zum Installieren.\n");
    // A missing description is no read error: the folder just has nothing to install.
    EXPECT_EQ(result.err.find("Die Installationsbeschreibung konnte nicht gelesen werden."),
              std::string::npos)
        << result.err;
    // A folder that does not exist at all gives the same status 5.
    EXPECT_EQ(Run({"-p", "sim:vestrano", (dir / "nowhere").string()}).status, 5);
}

TEST_F(CliExitStatus, UsageErrorsGiveSixtyFour) {
    // Each case breaks the command line in one way: no arguments, an unsupported rate, zero for
    // -t, an unknown accept value or option, a port name the program rejects, two folders, or no
    // folder.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--baud", "12345", vestrano},
        {"-t", "0", vestrano},
        {"--accept", "all", vestrano},
        {"--frobnicate", vestrano},
        {"-p", "LPT1", vestrano},
        {"-p", "COM256", vestrano},
        {"-p", "rfc2217://localhost", vestrano},
        {"-p", "rfc2217://localhost:port", vestrano},
        {vestrano, periblock},
        {"--json"},
    };
    for (const auto& args : cases) {
        const CliResult result = Run(args);
        EXPECT_EQ(result.status, 64) << testing::PrintToString(args);
        // Every usage error points the user to --help on standard error.
        EXPECT_NE(result.err.find("--help"), std::string::npos);
    }
    // The scenario "explode" also ends with the usage status.
    EXPECT_EQ(Run({"-p", "sim:vestrano", vestrano}, "explode").status, 64);
}

TEST_F(CliExitStatus, HelpAndVersion) {
    const CliResult help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("kelvorinstall-cli [options] FOLDER\n")) << help.out;
    // KELVOR_VERSION is a string literal macro, so it joins the surrounding literals at compile
    // time.
    EXPECT_EQ(Run({"--version"}).out, "kelvorinstall-cli " KELVOR_VERSION "\n");
}

TEST_F(CliExitStatus, WithoutLanguageFileTheProgramCannotStart) {
    // A copy of the program in the temporary folder finds no language file beside it, so start-up
    // fails with 6.
    const auto program = dir / "kelvorinstall-cli";
    std::filesystem::copy_file(kCli, program);
    const CliResult result = RunCli(program, {"-p", "sim:vestrano", vestrano});
    EXPECT_EQ(result.status, 6);
    EXPECT_NE(result.err.find("KelvorInstall.049"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(CliExitStatus, UnwritableLogFileStopsTheStartWithItsName) {
    const auto program = dir / "kelvorinstall-cli";
    std::filesystem::copy_file(kCli, program);
    std::filesystem::copy_file(std::filesystem::path(kCli).parent_path() / "KelvorInstall.049",
                               dir / "KelvorInstall.049");
    // This setting makes the program open its log file at start.
    dir.Write("KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
    // A folder under the log file's name makes opening that file for writing fail.
    std::filesystem::create_directory(dir / "kelvorinstall-cli.log");
    const CliResult result = RunCli(program, {"-p", "sim:vestrano", vestrano});
    EXPECT_EQ(result.status, 6);
    EXPECT_NE(result.err.find("kelvorinstall-cli.log"), std::string::npos) << result.err;
}

} // namespace
