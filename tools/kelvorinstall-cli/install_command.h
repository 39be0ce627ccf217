#pragma once

#include "block_log.h"
#include "cli_options.h"
#include "cli_port.h"
#include "progress_printer.h"
#include "result_json.h"
#include "terminal_dialogs.h"

#include "devicelink/connection_probe.h"
#include "devicelink/vek_tavlix_comport.h"
#include "install/installation_run.h"

#include <atomic>
#include <memory>
#include <ostream>

namespace cli {

enum ExitStatus : int {
    kExitInstalled = 0,
    kExitFailed = 1,
    kExitCancelled = 2,
    kExitRefused = 3,
    kExitNoDevice = 4,
    kExitFolderInvalid = 5,
    kExitStartFailed = 6,
    kExitUsage = 64,
};

// Tells the run's questions apart by the texts the core builds; probeCode is
// the code of the probe that failed last.
Question ClassifyQuestion(const std::string& win1252, int probeCode);

struct Console {
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
};

// The installation run of the command line: examine the folder, open the
// port, find and identify the device as the connection dialog would, transfer,
// report. Runs on the pump's thread after the application has started.
class InstallCommand {
public:
    InstallCommand(const Options& options, PortName port, Console console, TerminalDialogs& dialogs,
                   const std::atomic<bool>& cancelRequested);
    ~InstallCommand();

    // Returns the exit status; the outcome message has been printed then.
    int Execute();
    // What Ctrl-C does (on the pump's thread): the copy window's Cancel, or
    // the port's cancel request while connecting.
    void Cancel();

    const RunReport& Report() const { return report_; }

private:
    std::unique_ptr<devicelink::SerialLibrary> CreatePortLibrary();
    void OpenConnection();
    bool OpenPort();
    void FindDevice(devicelink::tConnectionProbe& probe);
    std::string NoDeviceReason(const devicelink::tConnectionProbe& probe) const;
    uint32_t Families() const;
    bool WithinLimits(Question question);
    bool Cancelled() const { return cancelRequested_ || cancelled_; }
    int ExitStatusOf(bool reachedTransfer) const;
    void FillReport(bool reachedTransfer);
    void CloseAfterFailure();
    uint64_t NowMs() const;

    const Options& options_;
    PortName portName_;
    std::string portText_; // as the user knows it
    Console console_;
    TerminalDialogs& dialogs_;
    const std::atomic<bool>& cancelRequested_;
    bool cancelled_ = false;
    uint64_t startMs_;

    SimulatedDevices simulated_;
    BlockLog blockLog_;
    std::unique_ptr<std::ostream> trace_;
    std::unique_ptr<devicelink::tTavlixComport> port_;
    std::unique_ptr<install::tInstallationRun> run_;
    install::InstallDescription description_;
    TransferState transfer_;

    devicelink::tConnectionProbe* probe_ = nullptr;
    bool connectTried_ = false;
    std::string noDeviceReason_;
    std::string brokenRunMessage_; // the port broke down during the run
    uint64_t connectDeadlineMs_ = 0;
    uint64_t linkMs_ = 0;
    RunReport report_;
};

} // namespace cli
