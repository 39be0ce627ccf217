// kelvorinstall-cli: installs an install folder onto a device without windows.
#include "cli_application.h"
#include "cli_options.h"
#include "install_command.h"

#include "framework/dialogs.h"
#include "framework/realtime_pump.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> cancelRequested{false};

sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGUSR1);
    return set;
}

// Ctrl-C reaches the run through a thread of its own that posts the cancel to
// the pump; a second Ctrl-C ends the program at once.
class SignalWatcher {
public:
    explicit SignalWatcher(std::function<void()> onCancel) : set_(WatchedSignals()) {
        thread_ = std::thread([this, onCancel = std::move(onCancel)] {
            for (;;) {
                int signal = 0;
                sigwait(&set_, &signal);
                if (signal == SIGUSR1)
                    return;
                if (cancelRequested.exchange(true))
                    std::_Exit(cli::kExitCancelled);
                onCancel();
            }
        });
    }
    ~SignalWatcher() {
        pthread_kill(thread_.native_handle(), SIGUSR1);
        thread_.join();
    }

private:
    sigset_t set_;
    std::thread thread_;
};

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

bool WriteJson(const cli::Options& options, const cli::RunReport& report) {
    const std::string json = cli::ResultJson(report);
    if (options.jsonFile == "-") {
        std::cout << json << std::flush;
        return true;
    }
    std::ofstream file(options.jsonFile, std::ios::binary | std::ios::trunc);
    file << json;
    file.close();
    if (!file) {
        std::cerr << "kelvorinstall-cli: cannot write " << options.jsonFile << "\n";
        return false;
    }
    return true;
}

int UsageError(const std::string& error) {
    std::cerr << "kelvorinstall-cli: " << error << "\nTry 'kelvorinstall-cli --help'.\n";
    return cli::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    // Before any thread starts, so that every thread inherits the mask.
    const sigset_t watched = WatchedSignals();
    pthread_sigmask(SIG_BLOCK, &watched, nullptr);

    std::string error;
    const auto options = cli::ParseOptions(std::vector<std::string>(argv + 1, argv + argc),
                                           isatty(STDIN_FILENO), error);
    if (!options)
        return UsageError(error);
    if (options->help) {
        std::cout << cli::kUsage;
        return cli::kExitInstalled;
    }
    if (options->version) {
        std::cout << cli::kVersionText;
        return cli::kExitInstalled;
    }
    auto port = cli::ParsePortName(options->port.empty() ? "COM1" : options->port, error);
    if (!port)
        return UsageError(error);
    if (port->target.starts_with("sim:")) {
        const char* knobs = std::getenv("KELVOR_SIM_SCENARIO");
        if (!cli::ParseScenario(port->target.substr(4), knobs ? knobs : "", error))
            return UsageError("KELVOR_SIM_SCENARIO: " + error);
    }

    framework::RealTimePump pump;
    framework::ScopedPump installedPump(pump);
    cli::TerminalDialogs dialogs(options->answers, std::cerr);
    framework::ScopedDialogs installedDialogs(dialogs);
    dialogs.SetQuiet(options->quiet);
    dialogs.ReadAnswer = ReadAnswerLine;

    dialogs.Hold();
    cli::Application application;
    dialogs.Release(!options->quiet || application.StartFailed());
    if (application.StartFailed())
        return cli::kExitStartFailed;
    if (options->port.empty())
        port->comNumber = cli::DefaultPortNumber();

    cli::InstallCommand command(*options, *port, {std::cout, std::cerr, isatty(STDERR_FILENO) != 0},
                                dialogs, cancelRequested);
    int status = cli::kExitInstalled;
    {
        SignalWatcher watcher([&pump, &command] { pump.Post([&command] { command.Cancel(); }); });
        status = command.Execute();
    }
    if (!options->jsonFile.empty() && !WriteJson(*options, command.Report()) &&
        status == cli::kExitInstalled)
        status = cli::kExitFailed;
    return status;
}
