// kelvorinstall-cli: installs an install folder onto a device without windows.
#include "cli_application.h"
#include "cli_options.h"
#include "install_command.h"
#include "output_file.h"
#include "result_file.h"
#include "signal_watcher.h"
#include "terminal_text.h"

#include "framework/dialogs.h"
#include "framework/realtime_pump.h"
#include "framework/win1252.h"

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <poll.h>
#include <unistd.h>

namespace {

std::atomic<bool> cancelRequested{false};

// One answer line from standard input; nothing at its end or after Ctrl-C.
std::optional<std::string> ReadAnswerLine() {
    std::string line;
    for (;;) {
        if (cancelRequested)
            return std::nullopt;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 100) <= 0)
            continue;
        char c = 0;
        if (read(STDIN_FILENO, &c, 1) != 1)
            return std::nullopt;
        if (c == '\n')
            return line;
        line += c;
    }
}

int UsageError(std::ostream& err, const std::string& error) {
    err << "kelvorinstall-cli: " << error << "\nTry 'kelvorinstall-cli --help'.\n" << std::flush;
    return cli::kExitUsage;
}

int CannotWrite(std::ostream& err, const std::string& what, const std::string& error) {
    err << "kelvorinstall-cli: cannot write the " << what << " " << error << "\n" << std::flush;
    return cli::kExitStartFailed;
}

// What the run left to report once the program's own objects are gone.
struct Outcome {
    int status = cli::kExitInstalled;
    cli::RunReport report;
    bool ownFinding = false;
    bool shown = false; // its message has been printed
};

Outcome StartFailed(const cli::Options& options, const std::string& messages) {
    Outcome outcome{cli::kExitStartFailed, {}, true, true};
    outcome.report.message = messages;
    outcome.report.port = options.port;
    outcome.report.newProtocol = options.newProtocol;
    outcome.report.baud = options.baud;
    return outcome;
}

// Starts the application, runs the installation and shuts the application
// down again (its settings and the log's end block written).
Outcome Install(const cli::Options& options, const cli::PortName& port, cli::Console console,
                cli::SignalWatcher& watcher, cli::OutputFile* trace) {
    framework::RealTimePump pump;
    framework::ScopedPump installedPump(pump);
    cli::TerminalDialogs dialogs(options.answers, console.err);
    framework::ScopedDialogs installedDialogs(dialogs);
    dialogs.SetQuiet(options.quiet);
    dialogs.ReadAnswer = ReadAnswerLine;

    dialogs.Hold();
    cli::Application application(options.language);
    const std::string startMessages = dialogs.Release(!options.quiet || application.StartFailed());
    if (application.StartFailed())
        return StartFailed(options, startMessages);
    cli::PortName target = port;
    if (options.port.empty())
        target.comNumber = cli::DefaultPortNumber();

    cli::InstallCommand command(options, target, console, dialogs, cancelRequested);
    if (trace)
        command.SetTraceFile(*trace);
    command.OnPortOpened = [&] {
        watcher.EnterRun([&pump, &command] {
            cancelRequested = true;
            pump.Post([&command] { command.Cancel(); });
        });
    };
    const int status = command.Execute();
    // A signal that came too late to cancel the transfer ends the program
    // like one after the run: the result stays "running", never a success.
    if (const int signal = watcher.LeaveRun(); signal != 0 && command.TransferCompleted())
        watcher.EndAtOnce(signal);
    return {status, command.Report(), command.OwnFinding(), false};
}

// A success whose output cannot be written in full is a failure, told by the reason.
void FailForOutput(Outcome& outcome, const std::string& reason) {
    if (outcome.status != cli::kExitInstalled)
        return;
    outcome.status = cli::kExitFailed;
    outcome.report.message = framework::Win1252(reason);
    outcome.shown = true;
}

} // namespace

int main(int argc, char** argv) {
    cli::SignalWatcher watcher;
    const std::string codeset = cli::TerminalCodeset();
    cli::TerminalStream out(std::cout, codeset);
    cli::TerminalStream err(std::cerr, codeset);

    std::string error;
    const auto options = cli::ParseOptions(std::vector<std::string>(argv + 1, argv + argc),
                                           isatty(STDIN_FILENO), error);
    if (!options)
        return UsageError(err, error);
    if (options->help || options->version) {
        if (options->help)
            out << cli::kUsage << cli::SamplesHelpLine() << std::flush;
        else
            out << cli::kVersionText << std::flush;
        return cli::kExitInstalled;
    }
    const auto port = cli::ParsePortName(options->port.empty() ? "COM1" : options->port, error);
    if (!port)
        return UsageError(err, error);
    if (port->target.starts_with("sim:")) {
        const char* knobs = std::getenv("KELVOR_SIM_SCENARIO");
        if (!cli::ParseScenario(port->target.substr(4), knobs ? knobs : "", error))
            return UsageError(err, "KELVOR_SIM_SCENARIO: " + error);
    }

    std::unique_ptr<cli::OutputFile> trace;
    if (!options->traceFile.empty() && !(trace = cli::OutputFile::Open(options->traceFile, error)))
        return CannotWrite(err, "trace file", error);
    std::unique_ptr<cli::ResultFile> result;
    if (!options->jsonFile.empty() && !(result = cli::ResultFile::Open(options->jsonFile, error)))
        return CannotWrite(err, "result file", error);
    watcher.Arm([&] {
        // What the interrupted run exchanged stays for support.
        if (trace)
            trace->EndAbruptly(true);
        return result && result->EndAbruptly();
    });

    Outcome outcome =
        Install(*options, *port, {out, err, isatty(STDERR_FILENO) != 0}, watcher, trace.get());
    // Every output is complete before the outcome is told.
    std::string failures;
    auto fail = [&](const std::string& reason) {
        failures += "kelvorinstall-cli: cannot write the " + reason + "\n";
        FailForOutput(outcome, "cannot write the " + reason);
    };
    if (trace && !trace->Commit())
        fail("trace file " + trace->Error());
    watcher.Settle(outcome.status);
    out << std::flush;
    if (result && !result->WriteFinal(cli::ResultJson(outcome.report), error))
        fail("result file " + error);
    err << failures << std::flush;
    if (!outcome.shown)
        cli::PrintOutcome(outcome.report, outcome.status, outcome.ownFinding,
                          options->jsonFile == "-", {out, err});
    return outcome.status;
}
