#pragma once

#include "block_log.h"
#include "cli_options.h"
#include "cli_port.h"
#include "output_file.h"
#include "progress_printer.h"
#include "result_json.h"
#include "terminal_dialogs.h"

#include "devicelink/connection_probe.h"
#include "devicelink/vek_dlg_verbindungsaufbau_controller.h"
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

// What a block status or TAVLIX status code means, in words ("" for 0 and
// codes without a meaning of their own).
std::string CodeMeaning(int code);

// What is wrong with an install folder whose INSTALL.MEN line (as read)
// names no device type the program knows; "" when it names one.
std::string UnknownDeviceTypeProblem(const std::string& installMenLine);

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

    // Every block exchanged goes to the file too (--trace).
    void SetTraceFile(OutputFile& file) { traceFile_ = &file; }
    // Called once the port is open: the run is under way from then on.
    std::function<void()> OnPortOpened;

    // Returns the exit status; Report() then holds the outcome, which the
    // caller prints with PrintOutcome.
    int Execute();
    // What Ctrl-C does (on the pump's thread): the copy window's Cancel, or
    // the port's cancel request while connecting.
    void Cancel();

    const RunReport& Report() const { return report_; }
    // The message is the command line's own finding (no device, a folder it
    // cannot use), not the run's outcome message.
    bool OwnFinding() const { return !ownFinding_.empty() && report_.message == ownFinding_; }
    // The device took part to the end and no cancel reached the run.
    bool TransferCompleted() const { return reached_ && !run_->Cancelled; }

private:
    std::unique_ptr<devicelink::SerialLibrary> CreatePortLibrary();
    void OpenConnection();
    bool OpenPort();
    void FindDevice(devicelink::tProbeSchedule& schedule, const bool& closed);
    std::string NoDeviceReason(const devicelink::tConnectionProbe& probe) const;
    std::string FolderProblem() const;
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
    OutputFile* traceFile_ = nullptr;
    std::unique_ptr<devicelink::tTavlixComport> port_;
    std::unique_ptr<install::tInstallationRun> run_;
    install::InstallDescription description_;
    TransferState transfer_;

    const devicelink::tConnectionProbe* probe_ = nullptr;
    bool connectTried_ = false;
    bool reached_ = false;
    int lastProbeCode_ = 0;        // of the last probe that ended before the connect deadline
    std::string ownFinding_;       // no device, or a folder the command line cannot use
    std::string brokenRunMessage_; // the port broke down during the run
    uint64_t connectDeadlineMs_ = 0;
    uint64_t linkMs_ = 0;
    RunReport report_;
};

// Prints the outcome message of a run that ended with the status: the run's
// own on standard output (standard error when the JSON result goes to
// standard output), the command line's findings on standard error.
void PrintOutcome(const RunReport& report, int status, bool ownFinding, bool jsonOnStandardOutput,
                  Console console);

} // namespace cli
