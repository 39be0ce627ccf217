// Installs generated folders against the simulated device over the virtual
// null-modem paced in real time, and reports how well the line is used:
//   efficiency = (payload bytes x 10 / baud) / wall seconds from the
//                announcement to the outcome
//   cpu        = CPU seconds of the process / the same wall seconds
// Every run is done twice: with the event-driven waits of the block exchange
// and with the waits polling once per tick, for comparison. The four runs
// are independent processes running side by side, so the whole benchmark
// lasts about as long as its longest run.
//
// Usage: bench_transfer [old|new] [event|tick]   (default: all four runs)

#include "devicelink/copy_progress.h"
#include "devicelink/device_simulator.h"
#include "devicelink/vek_handshake.h"
#include "devicelink/vek_port.h"
#include "devicelink/vek_tavlix_comport.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/message_pump.h"
#include "framework/realtime_pump.h"
#include "install/install_description.h"
#include "install/installation_run.h"
#include "tools/samplegen/sample_folder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using devicelink::VirtualNullModem;

namespace {

// The most CPU time, as a share of wall time, that an event-driven run may use; main checks it,
// and tick-polling runs are not held to it.
constexpr double kCpuTarget = 0.05;

// One of the four runs: newProtocol picks kNew or kOld through Protocol(), and tickWaits is handed
// to SetTickPollingWaits before the line is built.
struct RunSetup {
    bool newProtocol;
    bool tickWaits;
};

// The size and pace of one protocol's benchmark; efficiencyTarget is the lowest efficiency its
// event-driven run must reach in main.
struct ProtocolSetup {
    const char* name;
    const char* deviceType; // of INSTALL.MEN
    int32_t connectBaud;    // the rate the connection starts at
    int fileCount;
    int32_t totalBytes;
    double efficiencyTarget;
};

// New: 1 MiB in eight files, 115200 baud after the handshake. Old: 128 KiB in
// four files at 19200; its pause after every block bounds it near 0.89.
constexpr ProtocolSetup kNew{"new", "VESTRANO", 57600, 8, 1024 * 1024, 0.95};
// Only ConnectNew switches the rate, so an old run stays at connectBaud and reports 19200 as its
// baud.
constexpr ProtocolSetup kOld{"old", "", 19200, 4, 128 * 1024, 0.85};

// Both targets are namespace-scope constants, so the returned reference stays valid for the whole
// program.
const ProtocolSetup& Protocol(const RunSetup& setup) {
    return setup.newProtocol ? kNew : kOld;
}

// What a run sends to the parent process.
struct Figures {
    // The whole struct crosses the pipe as raw bytes (write and read of sizeof Figures), so it
    // holds only plain fields and a fixed array.
    double efficiency = 0;
    double cpu = 0;
    int32_t baud = 0;
    // A zero first character means the run succeeded; main tests problem[0] to tell success from
    // failure, and Fail cuts longer texts to 239 characters.
    char problem[240] = {};
};

// CLOCK_PROCESS_CPUTIME_ID counts every thread of the process, so the device simulator thread's
// CPU time is part of the cpu figure.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A folder of the protocol's size: INSTALL.MEN and files of falling sizes,
// the largest being the main file.
samplegen::SampleFolder BenchFolder(const ProtocolSetup& protocol) {
    // Starts with an empty file list; the loop below fills it, and the generated INSTALL.MEN is
    // measured from this description first.
    samplegen::SampleFolder folder{std::string("Benchmark ") + protocol.name,
                                   "Benchmark",
                                   "BENCH",
                                   "MAIN.BIN",
                                   protocol.deviceType,
                                   samplegen::LocalTime(2010, 1, 1, 12, 0),
                                   {}};
    // The INSTALL.MEN bytes are subtracted so that INSTALL.MEN plus the data files add up to
    // protocol.totalBytes.
    const auto men = static_cast<int32_t>(samplegen::InstallMen(folder).size());
    int32_t left = protocol.totalBytes - men;
    // INSTALL.MEN takes one of fileCount, so the old protocol gets 3 data files and the new one
    // gets 7.
    const int dataFiles = protocol.fileCount - 1;
    for (int i = 0; i < dataFiles; ++i) {
        // Halves of what is left, the last file taking the rest.
        const int32_t size = i + 1 == dataFiles ? left : left / 2;
        const std::string name = i == 0 ? "MAIN.BIN" : "DATA" + std::to_string(i) + ".BIN";
        // A different seed per file (i + 1) makes every file's content distinct but the same from
        // run to run.
        folder.files.push_back({name, samplegen::PseudoRandomBytes(static_cast<size_t>(size),
                                                                   static_cast<uint32_t>(i + 1))});
        left -= size;
    }
    return folder;
}

void Fail(Figures& figures, const std::string& problem) {
    // The "%s" format keeps any percent signs in the text from being read as conversions; snprintf
    // cuts the text to fit the array and always ends it with a zero.
    std::snprintf(figures.problem, sizeof figures.problem, "%s", problem.c_str());
}

// The line raised once, the handshake offering version 0x302, both sides at 115200.
bool ConnectNew(devicelink::tTavlixComport& port) {
    // In the new protocol the line is raised once and stays raised, so per-block line handshaking
    // is off.
    port.LineHandshake = false;
    port.SetActive(true);
    if (!port.RequestLine())
        return false;
    // ident and version go in as the offer and come back as the device's answer; an answer below
    // 0x302 means the device will not switch to 115200, so the connection is refused.
    uint16_t ident = 256;
    uint16_t version = 0x302;
    if (devicelink::HandshakeExchange(port, ident, version) != 0 || version < 0x302)
        return false;
    // The device switches after acknowledging the PC's OK and then sends its own OK at the new
    // rate; AwaitConfirmation waits for that OK.
    port.SetBaud(115200);
    framework::Pump().PauseTicks(1);
    if (devicelink::AwaitConfirmation(port) != 0)
        return false;
    port.ExtendedProtocol = true;
    return true;
}

// Reads the whole file; an unreadable file gives an empty vector, which fails the byte comparison
// unless the device also received nothing.
std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file arrived whole, byte for byte.
std::string CheckDelivery(const install::InstallDescription& description,
                          const devicelink::DeviceRecord& record) {
    // Files are compared by position, so they must arrive in the description's order; a skipped or
    // lost file shows up as a count mismatch.
    if (record.Files.size() != description.files.size())
        return "the device received " + std::to_string(record.Files.size()) + " of " +
               std::to_string(description.files.size()) + " files";
    for (size_t i = 0; i < record.Files.size(); ++i) {
        const auto& received = record.Files[i];
        // Name, every byte, and the device's success-word confirmation must all match; the first
        // file that fails ends the check.
        if (received.Name != description.files[i].name ||
            received.Data != FileBytes(description.files[i].path) || !received.Confirmed)
            return "file " + description.files[i].name + " did not arrive whole";
    }
    // The empty string stands for a whole delivery; RunOnce treats any other text as the problem.
    return "";
}

Figures RunOnce(const fs::path& folder, const RunSetup& setup) {
    Figures figures;
    const ProtocolSetup& protocol = Protocol(setup);
    // ScopedPump installs this real-time pump for the run, so the framework::Pump() calls made
    // during the run reach it.
    framework::RealTimePump pump;
    framework::ScopedPump installed(pump);
    // This setting is process-wide and must be set before anything waits; each run has its own
    // process, so the event and tick runs cannot mix.
    devicelink::SetTickPollingWaits(setup.tickWaits);

    VirtualNullModem modem(pump, true);
    // The far end belongs to the simulated device and the near end to the PC's port; both start at
    // connectBaud so the two sides agree before any handshake.
    std::unique_ptr<devicelink::NullModemEnd> deviceEnd = modem.TakeEnd(VirtualNullModem::Far);
    deviceEnd->SetBaud(protocol.connectBaud);
    devicelink::tTavlixComport port(modem.TakeEnd(VirtualNullModem::Near));
    port.SetBaud(protocol.connectBaud);
    port.SetOpen(true);
    devicelink::DeviceScenario scenario;
    scenario.Family = setup.newProtocol ? devicelink::DeviceFamily::Vestrano
                                        : devicelink::DeviceFamily::Periblock;
    scenario.AnswerVersion = 0x302;
    // The device thread starts here and keeps stepping the simulator until Stop; its constructor
    // reopens the far end under the thread's own pump.
    devicelink::DeviceSimulatorThread device(*deviceEnd, scenario);

    install::InstallDescription description;
    // The folder is read before connecting, so a folder that cannot be installed fails without any
    // line traffic.
    if (!install::ReadInstallMen(folder, description)) {
        Fail(figures, "the folder " + folder.string() + " cannot be installed");
        return figures;
    }
    if (setup.newProtocol) {
        if (!ConnectNew(port)) {
            Fail(figures, "no connection in the new protocol");
            return figures;
        }
    } else {
        // The old protocol raises the line for each block, so line handshaking stays on and no
        // handshake record is sent.
        port.LineHandshake = true;
        port.SetActive(true);
    }
    // Taken after connecting: 115200 for the new protocol and 19200 for the old; it is the rate
    // used in the efficiency formula.
    figures.baud = port.Baud();

    // The run builds its copy window through this factory; tCopyProgress counts without any window
    // system.
    install::tInstallationRun run(port,
                                  [] { return std::make_unique<devicelink::tCopyProgress>(); });
    run.OldProtocol = !setup.newProtocol;
    // The clocks span only TransferFiles, so connecting, closing and the delivery check are not
    // timed.
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    const int32_t result = run.TransferFiles(description);
    const double cpu = CpuSeconds() - cpuStart;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // The device thread is stopped before device.Record() is read below, so the record no longer
    // changes while it is compared.
    run.CloseConnection();
    device.Stop();

    // kRunMarked is the only accepted outcome; any other result is reported together with the
    // port's last error text.
    if (result != install::kRunMarked) {
        Fail(figures, "the installation ended with result " + std::to_string(result) + ": " +
                          port.LastError);
        return figures;
    }
    if (const std::string problem = CheckDelivery(description, device.Record()); !problem.empty()) {
        Fail(figures, problem);
        return figures;
    }
    // One byte costs ten bit times on the line. If totalBytes were 1048576 at 115200 baud,
    // lineSeconds = 10485760 / 115200 ≈ 91.02, and a wall time of 95.8 s gives an efficiency of
    // about 0.95.
    const double lineSeconds = description.totals.totalBytes * 10.0 / figures.baud;
    figures.efficiency = lineSeconds / wall;
    figures.cpu = cpu / wall;
    return figures;
}

// pipe is the read end, owned by the parent until Collect closes it.
struct Child {
    RunSetup setup;
    pid_t pid;
    int pipe;
};

// Starts a run in a process of its own: each has its own pump, threads and CPU count.
Child StartRun(const fs::path& folder, const RunSetup& setup) {
    // The pipe is made before fork so that parent and child share both ends.
    int ends[2];
    if (pipe(ends) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The child keeps only the write end; its figures, or the problem text of an exception,
        // are written there.
        close(ends[0]);
        Figures figures;
        try {
            figures = RunOnce(folder, setup);
        } catch (const std::exception& error) {
            Fail(figures, error.what());
        }
        const bool written = write(ends[1], &figures, sizeof figures) == sizeof figures;
        // _exit skips exit handlers and does not flush the stdio buffers copied from the parent,
        // so nothing the parent buffered before fork is printed twice; the status tells whether
        // the whole struct was written.
        _exit(written ? 0 : 1);
    }
    // The parent closes its copy of the write end, so a child that dies without writing gives a
    // short read in Collect instead of a hang.
    close(ends[1]);
    return {setup, pid, ends[0]};
}

Figures Collect(const Child& child) {
    Figures figures;
    // A short read means the child ended without writing the whole struct; the parent then reports
    // it as a failed run.
    if (read(child.pipe, &figures, sizeof figures) != sizeof figures)
        Fail(figures, "the run ended without figures");
    close(child.pipe);
    // Reaps the child; its exit status is not used, because the figures decide the outcome.
    waitpid(child.pid, nullptr, 0);
    return figures;
}

// Each argument rules out the setups that contradict it. No arguments keep all four; "new tick"
// keeps only {true, true}; "old new" rules out all of them.
bool Wanted(const RunSetup& setup, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "old" && setup.newProtocol) || (arg == "new" && !setup.newProtocol) ||
            (arg == "event" && setup.tickWaits) || (arg == "tick" && !setup.tickWaits))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Arguments are checked before anything is written, so a wrong word leaves no temporary folder
    // behind.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg != "old" && arg != "new" && arg != "event" && arg != "tick") {
            std::fprintf(stderr, "usage: bench_transfer [old|new] [event|tick]\n");
            // 64 is the sysexits usage error code.
            return 64;
        }
    }
    // mkdtemp replaces the XXXXXX in place, so the array then holds the new folder's path.
    char folderTemplate[] = "/tmp/kelvor-bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("bench_transfer: mkdtemp");
        return 1;
    }
    const fs::path root = folderTemplate;
    bool missed = false;
    try {
        // Both folders are written even when the arguments keep only one protocol.
        const fs::path newFolder = samplegen::WriteSampleFolder(root, BenchFolder(kNew));
        const fs::path oldFolder = samplegen::WriteSampleFolder(root, BenchFolder(kOld));
        std::vector<Child> children;
        // The order matters: each event-driven run comes directly before the tick run of the same
        // protocol, and the comparison at the end of the loop relies on that.
        for (const RunSetup setup : {RunSetup{true, false}, RunSetup{true, true},
                                     RunSetup{false, false}, RunSetup{false, true}})
            if (Wanted(setup, argc, argv))
                children.push_back(StartRun(setup.newProtocol ? newFolder : oldFolder, setup));

        // All children are started before any is collected, so the runs overlap and Collect waits
        // on them in start order.
        std::vector<Figures> results;
        for (const Child& child : children)
            results.push_back(Collect(child));
        for (size_t i = 0; i < children.size(); ++i) {
            const RunSetup& setup = children[i].setup;
            const Figures& figures = results[i];
            const ProtocolSetup& protocol = Protocol(setup);
            const char* waits = setup.tickWaits ? "tick" : "event";
            // A failed run counts as missed whatever its waits.
            if (figures.problem[0]) {
                std::printf("transfer protocol=%s waits=%s failed: %s\n", protocol.name, waits,
                            figures.problem);
                missed = true;
                continue;
            }
            std::printf("transfer protocol=%s baud=%d waits=%s efficiency=%.3f cpu=%.3f\n",
                        protocol.name, figures.baud, waits, figures.efficiency, figures.cpu);
            // Tick-polling runs are printed for comparison only and are not held to any target.
            if (setup.tickWaits)
                continue;
            if (figures.efficiency < protocol.efficiencyTarget) {
                std::printf("  missed: efficiency below %.2f\n", protocol.efficiencyTarget);
                missed = true;
            }
            if (figures.cpu > kCpuTarget) {
                std::printf("  missed: cpu above %.2f\n", kCpuTarget);
                missed = true;
            }
            // The same protocol's tick-polling run follows this one.
            if (i + 1 < children.size() && children[i + 1].setup.tickWaits &&
                children[i + 1].setup.newProtocol == setup.newProtocol &&
                !results[i + 1].problem[0] && results[i + 1].efficiency >= figures.efficiency) {
                std::printf("  missed: the event-driven waits are not ahead of tick polling\n");
                missed = true;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_transfer: %s\n", error.what());
        missed = true;
    }
    // The temporary folders are removed only in the parent, after every started child has been
    // collected or an exception has ended the loop.
    fs::remove_all(root);
    return missed ? 1 : 0;
}
