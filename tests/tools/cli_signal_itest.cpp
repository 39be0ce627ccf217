// Signals during every stage of kelvorinstall-cli: the start-up, the search
// for the device, the device's decision, the transfer; and kill -9.
#include "tests/support/temp_dir.h"
#include "tests/tools/support/cli_process.h"
#include "tests/tools/support/install_folders.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using testsupport::CliProcess;

namespace {

const std::filesystem::path kCli = KELVORINSTALL_CLI;
// The result file's content while a run is under way. The tests compare it exactly, including the
// trailing newline.
const std::string kRunning = "{\"state\": \"running\"}\n";
// Written into a result file before a run, so a test can tell whether the run replaced it.
const std::string kOldSuccess = "{\"result\": 32768, \"state\": \"done\"}\n";

// A printer server that takes connections and never answers.
class SilentServer {
public:
    // Binds to loopback with port 0 so the system picks a free port, then reads the chosen port
    // back with getsockname. Up to 4 connections can wait in the backlog.
    SilentServer() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
        listen(listener_, 4);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    // Accepted connections stay open until here, so a client sees a connected peer that sends
    // nothing rather than a closed one.
    ~SilentServer() {
        for (int fd : accepted_)
            close(fd);
        close(listener_);
    }
    // The host:port form the test puts into CUPS_SERVER for the run to query.
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    // True once a client has connected within the time.
    bool Accept(int timeoutMs) {
        // Accepts at most one connection per call, once poll reports the listener readable. A
        // timeout or a poll error gives false, and so does a failed accept.
        pollfd pending{listener_, POLLIN, 0};
        if (poll(&pending, 1, timeoutMs) != 1)
            return false;
        accepted_.push_back(accept(listener_, nullptr, nullptr));
        return accepted_.back() >= 0;
    }

private:
    int listener_ = -1;
    uint16_t port_ = 0;
    std::vector<int> accepted_;
};

class CliSignal : public testing::Test {
protected:
    // Puts an earlier result into the named file and returns its path. The tests then check
    // whether the run replaced it.
    std::string ResultFile(const std::string& name) {
        return dir.Write(name, kOldSuccess).string();
    }

    testsupport::TempDir dir;
    // The 60000 passed here makes the main file large enough that a paced transfer lasts long
    // enough to be killed partway through.
    std::string vestrano =
        testsupport::MakeInstallFolder(dir, "vestrano", "VESTRANO", 60000).string();
};

} // namespace

TEST_F(CliSignal, EachSignalEndsAStartUpHeldByThePrinterQueryWithinASecond) {
    const std::vector<std::pair<int, std::string>> signals = {
        {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    std::vector<std::unique_ptr<SilentServer>> servers;
    std::vector<std::unique_ptr<CliProcess>> runs;
    std::vector<std::string> results;
    // Each signal gets its own silent server and result file, so the three runs share no state and
    // can start together.
    for (const auto& [signal, name] : signals) {
        servers.push_back(std::make_unique<SilentServer>());
        results.push_back(ResultFile(name + ".json"));
        runs.push_back(std::make_unique<CliProcess>(
            kCli, std::vector<std::string>{"-p", "sim:vestrano", "-n", "--json", results.back(),
                                           vestrano},
            std::map<std::string, std::string>{{"CUPS_SERVER", servers.back()->Address()}}));
    }
    for (size_t i = 0; i < signals.size(); ++i) {
        SCOPED_TRACE(signals[i].second);
        // A connection reaching the server shows the run has got as far as its printer query, so
        // the signal lands during the start-up.
        ASSERT_TRUE(servers[i]->Accept(8000)) << "the start-up asks the printer server";
        runs[i]->Signal(signals[i].first);
        // Exit 2 within one second, with nothing on standard output and the result file left at
        // running: an end during start-up writes no final result.
        EXPECT_EQ(runs[i]->Wait(1000), 2) << runs[i]->err;
        EXPECT_EQ(runs[i]->err, "kelvorinstall-cli: ended by " + signals[i].second + "\n");
        EXPECT_EQ(runs[i]->out, "");
        EXPECT_EQ(testsupport::ReadFile(results[i]), kRunning);
    }
}

TEST_F(CliSignal, CtrlCWhileABusyDeviceDecidesCancelsTheRun) {
    const std::string result = ResultFile("result.json");
    CliProcess run(kCli, {"-p", "sim:vestrano", "-n", "--json", result, vestrano},
                   testsupport::Unpaced("busy=30"));
    // Waiting for this text on standard error makes the signal arrive once the run is past the
    // connection, while busy=30 keeps the device deciding.
    ASSERT_TRUE(run.WaitForError("VESTRANO !\n")) << run.err;
    run.Signal(SIGINT);
    EXPECT_EQ(run.Wait(3000), 2) << run.err << "the device sends a busy command every second";
    // Unlike an end during start-up, the cancelled run still finishes: the cancel message goes to
    // standard output and the result file gets a final, done result.
    EXPECT_EQ(run.out, "Die Installation wurde abgebrochen.\n");
    const std::string json = testsupport::ReadFile(result);
    EXPECT_NE(json.find("\"cancelled\": true"), std::string::npos) << json;
    // No success value and no file marked sent, since the cancel came before any transfer.
    EXPECT_EQ(json.find("\"result\": 32768"), std::string::npos) << json;
    EXPECT_EQ(json.find("\"sent\": true"), std::string::npos) << json;
    EXPECT_TRUE(json.ends_with("\"state\": \"done\"}\n")) << json;
}

TEST_F(CliSignal, ASecondSignalDuringTheRunEndsItAtOnce) {
    const std::string result = ResultFile("result.json");
    CliProcess run(kCli, {"-p", "sim:vestrano", "-n", "--json", result, vestrano},
                   testsupport::Unpaced("busy=30"));
    ASSERT_TRUE(run.WaitForError("VESTRANO !\n")) << run.err;
    run.Signal(SIGINT);
    // The SIGTERM arrives while the cancel from SIGINT is still waiting for the device. The run
    // then ends without a final result, so standard output stays empty and the file still says
    // running.
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(1000), 2) << run.err;
    EXPECT_TRUE(run.err.ends_with("kelvorinstall-cli: ended by SIGTERM\n")) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(testsupport::ReadFile(result), kRunning);
}

TEST_F(CliSignal, AKilledRunLeavesRunningNeverThePreviousResult) {
    const std::string result = ResultFile("result.json");
    // Paced, so that the main file of 60000 bytes takes seconds.
    CliProcess run(kCli, {"-p", "sim:vestrano", "-n", "--json", result, vestrano},
                   {{"KELVOR_SIM_SCENARIO", ""}});
    // ZWEI.BIN (8000 bytes) is reported before the 60000-byte main file, so the kill lands during
    // the long transfer, after the result file already says running.
    ASSERT_TRUE(run.WaitForError("ZWEI.BIN 8000 bytes")) << run.err;
    EXPECT_EQ(testsupport::ReadFile(result), kRunning);
    run.Signal(SIGKILL);
    // SIGKILL cannot be caught. Wait reports an end by signal as 128 plus the signal number.
    EXPECT_EQ(run.Wait(), 128 + SIGKILL);
    EXPECT_EQ(testsupport::ReadFile(result), kRunning);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2)
        << "the folder and the result file, no temporary file";
}
