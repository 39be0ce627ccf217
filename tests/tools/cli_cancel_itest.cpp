// Ctrl-C during a transfer of kelvorinstall-cli, end to end against the
// simulated device on a paced line.
#include "tests/support/temp_dir.h"
#include "tests/tools/support/cli_process.h"
#include "tests/tools/support/install_folders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

using testsupport::CliProcess;

namespace {

const std::filesystem::path kCli = KELVORINSTALL_CLI;

class CliCancel : public testing::Test {
protected:
    testsupport::TempDir dir;
};

} // namespace

TEST_F(CliCancel, CtrlCCancelsTheTransferLikeTheCancelButton) {
    // Paced, so that the main file of 60000 bytes takes seconds.
    const auto folder = testsupport::MakeInstallFolder(dir, "gross", "VESTRANO", 60000).string();
    CliProcess run(kCli, {"-p", "sim:vestrano", "-n", "--json", "-", folder},
                   {{"KELVOR_SIM_SCENARIO", ""}});
    // Waiting for the line about the second file means the transfer has begun but the 60000-byte
    // main file is not done, so the interrupt lands mid-transfer.
    ASSERT_TRUE(run.WaitForError("ZWEI.BIN 8000 bytes")) << run.err;
    run.Signal(SIGINT);
    // Status 2 is what a cancelled installation gives, both here and in the wait for the device
    // below.
    EXPECT_EQ(run.Wait(), 2) << run.err;
    EXPECT_NE(run.err.find("Die Installation wurde abgebrochen.\n"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\"cancelled\": true"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("{\"name\": \"MAIN.EXE\", \"size\": 60000, \"sent\": false}"),
              std::string::npos)
        << run.out;
}

TEST_F(CliCancel, CtrlCWhileWaitingForTheDeviceEndsTheWaitAtOnce) {
    const auto folder = testsupport::MakeInstallFolder(dir, "klein", "VESTRANO").string();
    CliProcess run(kCli, {"-p", "sim:vestrano", "-n", folder},
                   {{"KELVOR_SIM_SCENARIO", "dsr-off"}});
    // The dsr-off scenario keeps the device's line down, so the program is still waiting for the
    // device when the interrupt comes.
    ASSERT_TRUE(run.WaitForError("Kein Anschlu\xC3\x9F")) << run.err;
    run.Signal(SIGINT);
    // The 2000 ms bound is far below the connect time-out, so passing shows the wait was cut
    // short.
    EXPECT_EQ(run.Wait(2000), 2) << run.err << "the connect time-out is 30 s";
    EXPECT_EQ(run.out, "Die Installation wurde abgebrochen.\n");
}
