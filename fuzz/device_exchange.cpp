/*
 * Builds the test bench and drives the program side of a device exchange on it. ExchangeBench puts
 * the port on the near end of a virtual null-modem run by a virtual pump. RunProgram, steered by
 * the header, receives blocks or packets, or probes for the device and, for an installation, sends
 * a small fixed folder. An optional Cancel is posted for a virtual moment and goes to the copy
 * window when one is open, else to the port.
 */
#include "fuzz/device_exchange.h"

#include "devicelink/connection_probe.h"
#include "fuzz/scratch_folder.h"
#include "fuzz/silent_dialogs.h"
#include "install/installation_run.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace fuzzing {
namespace {

using devicelink::tConnectionProbe;

// A few blocks show what a device makes of the ones before.
constexpr int kBlocksReceived = 8;
// Probes before the program gives up, as a technician would.
constexpr int kProbes = 3;

// The folder the installation sends: small, fixed bytes and dates, so that
// a recorded exchange stays valid for every run.
const install::InstallDescription& SmallFolder() {
    // Built once per process; the fixed contents and times keep the inventory the same in every
    // run.
    static const install::InstallDescription description = [] {
        const auto folder = ScratchFolder() / "Geraetesoftware";
        std::filesystem::create_directories(folder);
        const timespec written[2] = {{1257170700, 0}, {1257170700, 0}};
        auto file = [&](const char* name, std::string bytes) {
            const auto path = folder / name;
            WriteScratchFile(path, bytes);
            if (::utimensat(AT_FDCWD, path.c_str(), written, 0) != 0)
                throw std::runtime_error("cannot date " + path.string());
        };
        std::string data(5000, '\0');
        // A fixed byte pattern, so every run writes the same data.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>(i * 7 + i / 256);
        file("MAIN.EXE", std::string("MZ") + data.substr(0, 298));
        file("DATEN.BIN", data);
        file("LIESMICH.TXT", "Hi\x1A");
        file("LEER.DAT", "");
        install::InstallDescription d;
        d.info = {"Fuzz-Ordner", "FUZZ", "MAIN.EXE"};
        install::FileInventory inventory =
            install::BuildFileInventory(folder, install::SearchFolder(folder));
        d.files = std::move(inventory.files);
        d.totals = inventory.totals;
        d.targetOld = d.targetNew = true;
        return d;
    }();
    return description;
}

int ReceiveBlocks(ExchangeBench& bench, bool packets) {
    auto& port = bench.port;
    const uint16_t capacity = bench.header.capacity();
    int result = 0;
    // Ends at the first nonzero result or after kBlocksReceived blocks, and returns that result.
    for (int i = 0; i < kBlocksReceived && result == 0; ++i) {
        // Exactly the capacity, so that a write past it is seen.
        const auto data = std::make_unique<uint8_t[]>(capacity);
        uint16_t length = capacity;
        // length goes in as the buffer size and is passed by reference to the receive call.
        result = packets ? port.ReceivePacket(data.get(), length)
                         : port.ReceiveBlock(data.get(), length);
    }
    return result;
}

// Tells the bench while it is open.
class BenchCopyWindow : public devicelink::tCopyProgress {
public:
    // Registers itself for its whole life, so a Cancel posted later finds nullptr once the window
    // is gone.
    explicit BenchCopyWindow(ExchangeBench& bench) : bench_(bench) { bench_.copyWindow = this; }
    ~BenchCopyWindow() override { bench_.copyWindow = nullptr; }
    BenchCopyWindow(const BenchCopyWindow&) = delete;
    BenchCopyWindow& operator=(const BenchCopyWindow&) = delete;

private:
    ExchangeBench& bench_;
};

// Probes as the connection dialog does until the attempt is over.
bool Connect(tConnectionProbe& probe) {
    for (int i = 0; i < kProbes; ++i)
        if (probe.Probe())
            break;
    // The result is the probe's LinkEstablished, not the last Probe() return.
    return probe.LinkEstablished;
}

} // namespace

// Members are built in declaration order, so the pump and its scope exist before the modem, and
// the modem exists before both of its ends are taken.
ExchangeBench::ExchangeBench(const ExchangeHeader& header)
    : header(header), modem(pump, header.pacing()),
      port(modem.TakeEnd(devicelink::VirtualNullModem::Near)),
      deviceEnd(modem.TakeEnd(devicelink::VirtualNullModem::Far)) {
    port.SetBaud(header.baud());
    // Only the port is opened here; DevicePlayer opens the device end.
    deviceEnd->SetBaud(header.baud());
    port.SetOpen(true);
}

ExchangeBench::~ExchangeBench() = default;

int RunProgram(ExchangeBench& bench) {
    const ExchangeHeader& header = bench.header;
    auto& port = bench.port;
    InstallSilentDialogs().YesAnswers = header.answerYes() ? 2 : 0;
    const install::InstallDescription& folder = SmallFolder();
    port.timeOut = header.timeOut();

    if (header.cancel())
        bench.pump.PostAt(header.cancelMs(), [&bench] {
            if (bench.copyWindow)
                bench.copyWindow->cancelBtnClick();
            else
                bench.port.CancelRequest = true;
        });

    switch (header.program()) {
    case Program::Blocks:
        port.LineHandshake = header.lineHandshake();
        return ReceiveBlocks(bench, false);
    case Program::Packets:
        port.LineHandshake = header.lineHandshake();
        // Packet mode sets the port active before receiving.
        port.SetActive(true);
        return ReceiveBlocks(bench, true);
    case Program::Probe:
    case Program::Installation:
        break;
    }
    tConnectionProbe probe(port);
    probe.NewProtocol = !header.oldProtocol();
    probe.AcceptedFamilies = devicelink::kFamilyOld | devicelink::kFamilyNew;
    // A failed connection ends every program here; a Probe program also stops after connecting.
    if (!Connect(probe) || header.program() != Program::Installation)
        return probe.LastCode;
    install::tInstallationRun run(port,
                                  [&bench] { return std::make_unique<BenchCopyWindow>(bench); });
    run.OldProtocol = header.oldProtocol();
    const int32_t result = run.TransferFiles(folder);
    // The connection is closed whatever TransferFiles returned.
    run.CloseConnection();
    return result;
}

} // namespace fuzzing
