// kelvor-devsim: the simulated device as a program, served over RFC 2217 on
// loopback or driving a real serial device.
#include "devicelink/device_simulator.h"
#include "devicelink/rfc2217_server.h"
#include "devicelink/termios_port.h"
#include "devicelink/virtual_null_modem.h"
#include "devsim_options.h"
#include "devsim_report.h"
#include "framework/realtime_pump.h"
#include "framework/win1252.h"

#include <atomic>
#include <csignal>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <thread>

using namespace devicelink;

namespace {

std::atomic<bool> stopRequested{false};

// SIGINT/SIGTERM end the program through a thread of its own, where
// stopping the server and waking the pump are safe.
sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGUSR1);
    return set;
}

// Before any thread starts, so that every thread inherits the mask.
void BlockWatchedSignals() {
    const sigset_t set = WatchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

class SignalWatcher {
public:
    explicit SignalWatcher(std::function<void()> onStop) : set_(WatchedSignals()) {
        thread_ = std::thread([this, onStop = std::move(onStop)] {
            int signal = 0;
            sigwait(&set_, &signal);
            if (signal != SIGUSR1) {
                stopRequested = true;
                onStop();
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

int WriteResults(const devsim::Options& options, const DeviceRecord& record) {
    if (!options.reportFile.empty()) {
        std::ofstream report(options.reportFile, std::ios::binary);
        report << devsim::ReportJson(record);
        if (!report) {
            std::cerr << "kelvor-devsim: cannot write " << options.reportFile << "\n";
            return 1;
        }
    }
    std::string error;
    if (!options.outDir.empty() && !devsim::StoreFiles(record, options.outDir, error)) {
        std::cerr << "kelvor-devsim: " << error << "\n";
        return 1;
    }
    return 0;
}

int ServeOverRfc2217(const devsim::Options& options, framework::RealTimePump& pump) {
    VirtualNullModem cable(pump, options.pacing);
    auto served = cable.TakeEnd(VirtualNullModem::Near);
    auto line = cable.TakeEnd(VirtualNullModem::Far);
    line->SetBaud(options.baud);
    DeviceSimulatorThread device(*line, options.scenario);
    Rfc2217Server server(*served);
    server.Listen(*ParseHostPort(options.listen));
    std::cout << server.Url() << std::endl;
    {
        SignalWatcher signals([&] { server.Stop(); });
        while (server.ServeOne() && options.serveForever && !stopRequested) {
        }
    }
    device.Stop();
    return WriteResults(options, device.Record());
}

// A real line: runs until the PC has raised and dropped DTR again (one
// connection), or until a signal. The device thread owns the line's wake-ups,
// so the PC's DTR is looked at once a second.
int DriveDevice(const devsim::Options& options, framework::RealTimePump& pump) {
    TermiosPort line(options.device);
    line.SetBaud(options.baud);
    DeviceSimulatorThread device(line, options.scenario);
    std::cout << options.device << std::endl;
    {
        SignalWatcher signals([&] { pump.Wake(); });
        bool connected = false;
        for (;;) {
            pump.WaitUntil([&] { return stopRequested || line.DSR() != connected; },
                           pump.NowMs() + 1000, false);
            if (stopRequested)
                break;
            if (line.DSR() == connected)
                continue;
            connected = !connected;
            if (!connected && !options.serveForever)
                break;
        }
    }
    device.Stop();
    return WriteResults(options, device.Record());
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << devsim::kUsage;
        return 0;
    }
    std::string error;
    auto options = devsim::ParseOptions(args, error);
    if (!options) {
        std::cerr << "kelvor-devsim: " << error << "\n" << devsim::kUsage;
        return 2;
    }
    BlockWatchedSignals();
    framework::RealTimePump pump;
    framework::ScopedPump scoped(pump);
    try {
        return options->listen.empty() ? DriveDevice(*options, pump)
                                       : ServeOverRfc2217(*options, pump);
    } catch (const std::exception& e) {
        std::cerr << "kelvor-devsim: " << framework::Utf8(e.what()) << "\n";
        return 1;
    }
}
