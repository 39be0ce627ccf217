#include "install_command.h"

#include "devicelink/mapped_port.h"
#include "devicelink/port_table.h"
#include "framework/language_text_hook.h"
#include "framework/message_pump.h"
#include "framework/vek_msg.h"
#include "framework/win1252.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace cli {
namespace {

constexpr uint64_t kProbeIntervalMs = 500;

std::string Text(int number) {
    return framework::LanguageText(number);
}

bool SimulatorPacing() {
    const char* pacing = std::getenv("KELVOR_SIM_PACING");
    return !(pacing && std::string(pacing) == "0");
}

std::string SimulatorKnobs() {
    const char* knobs = std::getenv("KELVOR_SIM_SCENARIO");
    return knobs ? knobs : "";
}

} // namespace

InstallCommand::InstallCommand(const Options& options, PortName port, Console console,
                               TerminalDialogs& dialogs, const std::atomic<bool>& cancelRequested)
    : options_(options), portName_(std::move(port)),
      portText_(portName_.target.empty() ? "COM" + std::to_string(portName_.comNumber)
                                         : portName_.target),
      console_(console), dialogs_(dialogs), cancelRequested_(cancelRequested),
      startMs_(framework::Pump().NowMs()),
      simulated_(options.baud, SimulatorPacing(), SimulatorKnobs()),
      blockLog_([] { return framework::Pump().NowMs(); }) {
    devicelink::SetSimulatedPortFactory(
        [this](std::string_view name) { return simulated_.Connect(name); });
}

InstallCommand::~InstallCommand() {
    devicelink::SetSimulatedPortFactory(nullptr);
    dialogs_.Classify = nullptr;
    dialogs_.WithinLimits = nullptr;
    dialogs_.IsOutcome = nullptr;
    dialogs_.BeforeOutput = nullptr;
}

uint64_t InstallCommand::NowMs() const {
    return framework::Pump().NowMs();
}

// The core sees a COM number only: a port given by path or address gets one
// of its own in the port table for this run.
std::unique_ptr<devicelink::SerialLibrary> InstallCommand::CreatePortLibrary() {
    if (!portName_.target.empty())
        portName_.comNumber = devicelink::PortTable::Global().NumberFor(portName_.target);
    return std::make_unique<devicelink::MappedPort>();
}

int InstallCommand::Execute() {
    if (!options_.traceFile.empty()) {
        trace_ = std::make_unique<std::ofstream>(options_.traceFile, std::ios::trunc);
        if (!*trace_) {
            console_.err << "kelvorinstall-cli: cannot write the trace file " << options_.traceFile
                         << "\n";
            return kExitStartFailed;
        }
        blockLog_.AddSink(*trace_);
    }
    if (options_.verbose)
        blockLog_.AddSink(console_.err);

    dialogs_.Classify = [this](const std::string& text) {
        const Question question = ClassifyQuestion(text, probe_ ? probe_->LastCode : 0);
        // Only a probe in progress asks whether to try again.
        return question == Question::TryAgain && !probe_ ? Question::Other : question;
    };
    dialogs_.WithinLimits = [this](Question question) { return WithinLimits(question); };
    dialogs_.BeforeOutput = [this] {
        if (transfer_.active)
            transfer_.active->BreakLine();
    };
    dialogs_.IsOutcome = [this](const std::string& text) {
        return run_ && text == run_->LastMessage;
    };

    bool reached = false;
    try {
        port_ = std::make_unique<devicelink::tTavlixComport>(CreatePortLibrary());
        port_->SetBlockTrace(std::ref(blockLog_));
        std::ostream* progress = options_.quiet ? nullptr : &console_.err;
        const bool redraw = console_.errIsTerminal && !options_.verbose;
        run_ = std::make_unique<install::tInstallationRun>(*port_, [this, progress, redraw] {
            return std::make_unique<ProgressPrinter>(progress, redraw, !options_.newProtocol,
                                                     transfer_,
                                                     [] { return framework::Pump().NowMs(); });
        });
        run_->OldProtocol = !options_.newProtocol;
        reached = run_->Run(options_.folder, description_, [this] { OpenConnection(); });
    } catch (const std::exception& e) {
        // The serial library raises when a port breaks down during the run:
        // before a device was found that means no device, afterwards a failed run.
        CloseAfterFailure();
        connectTried_ = true;
        if (linkMs_ == 0)
            noDeviceReason_ = e.what();
        else
            brokenRunMessage_ = Text(711) + "\n\r\n\r" + e.what();
    }
    FillReport(reached);
    const int status = ExitStatusOf(reached);
    if (status == kExitNoDevice && !noDeviceReason_.empty())
        console_.err << PlainLines(noDeviceReason_) << "\n";
    if (!report_.message.empty() && status != kExitNoDevice) {
        std::ostream& out = options_.jsonFile == "-" ? console_.err : console_.out;
        out << PlainLines(report_.message) << "\n";
    }
    console_.out << std::flush;
    console_.err << std::flush;
    return status;
}

void InstallCommand::CloseAfterFailure() {
    if (!port_)
        return;
    try {
        port_->SetActive(false);
        port_->SetOpen(false);
    } catch (const std::exception&) {
        // The port is gone already.
    }
}

void InstallCommand::Cancel() {
    cancelled_ = true;
    if (transfer_.active)
        transfer_.active->cancelBtnClick();
    else if (port_)
        port_->CancelRequest = true;
}

uint32_t InstallCommand::Families() const {
    switch (options_.accept) {
    case AcceptedFamilies::Old:
        return devicelink::kFamilyOld;
    case AcceptedFamilies::New:
        return devicelink::kFamilyNew;
    case AcceptedFamilies::Both:
        return devicelink::kFamilyOld | devicelink::kFamilyNew;
    case AcceptedFamilies::Folder:
        break;
    }
    return (description_.targetOld ? devicelink::kFamilyOld : 0) |
           (description_.targetNew ? devicelink::kFamilyNew : 0);
}

bool InstallCommand::OpenPort() {
    port_->SetComNumber(static_cast<uint16_t>(portName_.comNumber));
    port_->SetBaud(options_.baud);
    port_->timeOut = options_.timeoutSeconds;
    const std::string com = "COM" + std::to_string(portName_.comNumber);
    dialogs_.Step("Port " + (com == portText_ ? com : com + " = " + portText_) + ", " +
                  std::to_string(options_.baud) + " baud, " +
                  (options_.newProtocol ? "new" : "old") + " protocol");
    framework::ShowInfoWindow(framework::Win1252("Schnittstelle wird geöffnet ..."));
    try {
        port_->SetOpen(true);
    } catch (const std::exception& e) {
        framework::CloseInfoWindow();
        noDeviceReason_ =
            framework::Win1252("Angewählte Schnittstelle konnte nicht geöffnet werden.\r") +
            e.what();
        return false;
    }
    framework::CloseInfoWindow();
    port_->Library().FlushIn();
    port_->Library().FlushOut();
    return true;
}

// Watches DSR and probes every 500 ms while it is high, as the connection
// dialog's timer does, until a device is accepted, the user gives up, the
// connect time-out passes or the run is cancelled.
void InstallCommand::FindDevice(devicelink::tConnectionProbe& probe) {
    auto& pump = framework::Pump();
    connectDeadlineMs_ = NowMs() + static_cast<uint64_t>(options_.connectTimeoutSeconds) * 1000;
    std::string shownState;
    while (!Cancelled()) {
        const std::string state = probe.ShowLineState();
        if (state != shownState)
            dialogs_.Step(state);
        shownState = state;
        if (port_->Connected()) {
            probe.Probe();
            if (probe.LinkEstablished || probe.Abandoned)
                break;
        }
        const uint64_t now = NowMs();
        if (now >= connectDeadlineMs_)
            break;
        const bool dsr = port_->Connected();
        const uint64_t until =
            dsr ? std::min(connectDeadlineMs_, now + kProbeIntervalMs) : connectDeadlineMs_;
        pump.WaitUntil([&] { return Cancelled() || port_->Connected() != dsr; }, until, true);
    }
}

std::string InstallCommand::NoDeviceReason(const devicelink::tConnectionProbe& probe) const {
    const std::string seconds = std::to_string(options_.connectTimeoutSeconds) + " s";
    if (probe.Abandoned && probe.LastCode == 0)
        return "The device on " + portText_ + " (\"" + blockLog_.Identification() +
               "\") is not one of the accepted device families.";
    if (!port_->Connected())
        return "No device on " + portText_ + ": DSR did not come up within " + seconds + ".";
    return "No device identified on " + portText_ + " within " + seconds + " (last code " +
           std::to_string(probe.LastCode) + ").";
}

void InstallCommand::OpenConnection() {
    connectTried_ = true;
    if (Cancelled() || !OpenPort())
        return;
    devicelink::tConnectionProbe probe(*port_);
    probe.NewProtocol = options_.newProtocol;
    probe.AcceptedFamilies = Families();
    probe_ = &probe;
    // The questions of this probe are told apart only while it lives.
    struct ProbeInUse {
        devicelink::tConnectionProbe*& slot;
        ~ProbeInUse() { slot = nullptr; }
    } inUse{probe_};
    FindDevice(probe);
    if (probe.LinkEstablished && !Cancelled()) {
        dialogs_.Step(probe.StatusText);
        linkMs_ = NowMs();
        report_.baud = port_->Baud();
        report_.device = {blockLog_.Identification(), port_->DeviceIdent, port_->DeviceVersion,
                          port_->ExtendedProtocol};
        return;
    }
    if (!Cancelled())
        noDeviceReason_ = NoDeviceReason(probe);
    port_->SetActive(false);
    port_->SetOpen(false);
}

Question ClassifyQuestion(const std::string& text, int probeCode) {
    if (text == devicelink::ProbeFailureQuestion(probeCode))
        return Question::TryAgain;
    for (uint32_t families = 1; families <= 3; ++families)
        if (text == devicelink::WrongDeviceQuestion(families))
            return Question::WrongDevice;
    if (text == Text(713) + "\n" + Text(714))
        return Question::KeepWaiting;
    if (text == Text(715) + "\r\n" + Text(716))
        return Question::ConfirmAgain;
    return Question::Other;
}

bool InstallCommand::WithinLimits(Question question) {
    if (Cancelled())
        return false;
    switch (question) {
    case Question::TryAgain:
        return NowMs() < connectDeadlineMs_;
    case Question::KeepWaiting:
        return NowMs() - linkMs_ < static_cast<uint64_t>(options_.decisionTimeoutSeconds) * 1000;
    case Question::ConfirmAgain:
        return ++transfer_.confirmRetries <= options_.retries;
    default:
        return false;
    }
}

int InstallCommand::ExitStatusOf(bool reachedTransfer) const {
    if (Cancelled() || (run_ && run_->Cancelled))
        return kExitCancelled;
    if (!brokenRunMessage_.empty())
        return kExitFailed;
    if (reachedTransfer) {
        if (run_->LastResult == install::kRunMarked)
            return kExitInstalled;
        return run_->LastResult == install::kRunRefused ? kExitRefused : kExitFailed;
    }
    return connectTried_ ? kExitNoDevice : kExitFolderInvalid;
}

void InstallCommand::FillReport(bool reachedTransfer) {
    RunReport& r = report_;
    r.result = reachedTransfer ? run_->LastResult : 0;
    r.cancelled = Cancelled() || (run_ && run_->Cancelled);
    r.message = dialogs_.Outcome();
    if (r.message.empty() && r.cancelled)
        r.message = Text(707);
    if (r.message.empty())
        r.message = brokenRunMessage_;
    if (r.message.empty())
        r.message = noDeviceReason_;
    r.lastError = port_ ? port_->LastError : "";
    r.port = portText_;
    r.newProtocol = options_.newProtocol;
    if (r.baud == 0)
        r.baud = options_.baud;
    if (r.device.identification.empty())
        r.device.identification = blockLog_.Identification();
    r.files.clear();
    for (const install::tFileInfo& file : description_.files)
        r.files.push_back({file.name, file.size, transfer_.sentFiles.contains(file.name)});
    r.bytesSent = transfer_.bytesSent;
    r.seconds = static_cast<double>(NowMs() - startMs_) / 1000.0;
}

} // namespace cli
