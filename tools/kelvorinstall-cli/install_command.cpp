/*
 * Runs one installation from the command line over the core's installation run. Execute installs
 * hooks into the terminal dialogs, builds the TAVLIX port over a mapped port, and hands
 * OpenConnection to the run as its way to connect. OpenConnection checks the folder, opens the
 * port and lets the probe schedule seek the device under a pump capped at the connect deadline.
 * Either a link is recorded, or the reason there is none is kept as the command line's own
 * finding. FillReport and ExitStatusOf then read the shared state (port, run, transfer, findings,
 * link time) to give the report and the exit status.
 */
#include "install_command.h"

#include "connect_deadline_pump.h"

#include "devicelink/mapped_port.h"
#include "devicelink/message_text.h"
#include "devicelink/port_table.h"
#include "devicelink/vek_handshake.h"
#include "framework/control_chars.h"
#include "framework/file_io.h"
#include "framework/language_text_hook.h"
#include "framework/message_pump.h"
#include "framework/tvobject_codepage.h"
#include "framework/vek_msg.h"
#include "framework/win1252.h"
#include "install/install_description.h"
#include "install/install_men.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>

namespace cli {
namespace {

std::string Text(int number) {
    return framework::LanguageText(number);
}

// Pacing stays on unless the variable is exactly "0"; unset, empty or "1" all keep it.
bool SimulatorPacing() {
    const char* pacing = std::getenv("KELVOR_SIM_PACING");
    return !(pacing && std::string(pacing) == "0");
}

// An unset variable gives an empty knob list, the scenario with no knobs.
std::string SimulatorKnobs() {
    const char* knobs = std::getenv("KELVOR_SIM_SCENARIO");
    return knobs ? knobs : "";
}

// Text from the device or a file, as it may be shown in a message (Windows-1252).
std::string Shown(const std::string& win1252) {
    return framework::EscapeControls(win1252);
}

// The first line of the folder's INSTALL.MEN as the examination read it
// (the examination has just found it a regular file); "" when it is gone.
std::string InstallMenLineOf(const std::string& folder) {
    // The read's result is ignored: a file that cannot be read leaves the line empty.
    std::string line;
    install::ReadFirstLine(std::filesystem::path(folder) / install::kDescriptionFileName, line);
    return line;
}

// The connection dialog's window on the terminal: each new line state as a
// step, the end of the search when the dialog would close. The port cannot
// be changed while a probe runs here anyway.
class TerminalProbeView : public devicelink::tProbeScheduleView {
public:
    explicit TerminalProbeView(TerminalDialogs& dialogs) : dialogs_(dialogs) {}

    // Only a change of text becomes a step, so a schedule that repeats the same line state prints
    // it once.
    void ShowStatus(const std::string& text) override {
        if (text != shown_)
            dialogs_.Step(text);
        shown_ = text;
    }
    // The terminal has no group box to enable, so the call is dropped.
    void SetGroupBox1Enabled(bool) override {}
    // Only the flag is set; FindDevice's wait watches it through a reference and ends when it
    // turns true.
    void Close() override { closed = true; }

    bool closed = false;

private:
    TerminalDialogs& dialogs_;
    std::string shown_;
};

} // namespace

// Maps block codes directly, and TAVLIX packet codes, which lie strictly between kTavlixBlockBase
// and kLinkInactive, by subtracting the base. For example kTavlixBlockBase + kChecksumFailure
// (when below kLinkInactive) gives "a packet failed: the checksums differ".
std::string CodeMeaning(int code) {
    static const std::map<int, const char*> blockMeanings = {
        {devicelink::kReceiveTimeout, "the device did not answer in time"},
        {devicelink::kOutputTimeout, "the output did not leave the port in time"},
        {devicelink::kChecksumFailure, "the checksums differ"},
        {devicelink::kNotReady, "the device did not raise CTS (not ready)"},
        {devicelink::kBlockTooLong, "a block longer than expected, or the input overflowed"},
        {devicelink::kReceiveRelease, "CTS did not drop after receiving"},
        {devicelink::kSendRelease, "CTS did not drop after sending"},
        {devicelink::kOverrunError, "overrun error on the line"},
        {devicelink::kParityError, "parity error on the line"},
        {devicelink::kFramingError, "framing error on the line"},
        {devicelink::kBlockCancelled, "cancelled"},
    };
    // These two are checked before the packet range, so they never get the packet prefix.
    if (code == devicelink::kHandshakeRefused)
        return "the device answered NO";
    if (code == devicelink::kLinkInactive)
        return "the link was not active";
    const bool packet = code > devicelink::kTavlixBlockBase && code < devicelink::kLinkInactive;
    const auto it = blockMeanings.find(packet ? code - devicelink::kTavlixBlockBase : code);
    // A code with no entry, after the base is taken off, gives "".
    if (it == blockMeanings.end())
        return {};
    return (packet ? "a packet failed: " : "") + std::string(it->second);
}

// Empty when the parsed line targets either family. Otherwise the device type column, from
// character 80 on, is trimmed and each byte converted from the stream code page to Windows-1252
// before it is shown.
std::string UnknownDeviceTypeProblem(const std::string& line) {
    const install::InstallMenLine parsed = install::ParseInstallMenLine(line);
    if (parsed.targetOld || parsed.targetNew)
        return {};
    // A line of 80 characters or fewer gives an empty column and so "names no device type".
    std::string found = install::TrimField(line.substr(std::min<size_t>(line.size(), 80)));
    for (char& c : found)
        c = static_cast<char>(framework::StreamToWindows(static_cast<unsigned char>(c)));
    // A line feed in the column means the first line did not end at a CR or Ctrl-Z, so the next
    // line's text ran into it.
    const size_t lineFeed = found.find('\n');
    if (lineFeed != std::string::npos)
        return "INSTALL.MEN: the device type column holds \"" + Shown(found.substr(0, lineFeed)) +
               "\" and a line feed (LF); its first line must end with CR (or Ctrl-Z).";
    if (found.empty())
        return "INSTALL.MEN names no device type.";
    return "INSTALL.MEN names the device type \"" + Shown(found) +
           "\", which is none of PERIBLOCK, VESTRANO and OMNIVEX.";
}

// portText_ keeps the name as given; a bare number shows as "COM3" for comNumber 3.
InstallCommand::InstallCommand(const Options& options, PortName port, Console console,
                               TerminalDialogs& dialogs, const std::atomic<bool>& cancelRequested)
    : options_(options), portName_(std::move(port)),
      portText_(portName_.target.empty() ? "COM" + std::to_string(portName_.comNumber)
                                         : portName_.target),
      console_(console), dialogs_(dialogs), cancelRequested_(cancelRequested),
      startMs_(framework::Pump().NowMs()),
      simulated_(options.baud, SimulatorPacing(), SimulatorKnobs()),
      blockLog_([] { return framework::Pump().NowMs(); }) {
    // sim: ports are opened through simulated_. The factory captures this, so the destructor must
    // clear it before the command goes.
    devicelink::SetSimulatedPortFactory(
        [this](std::string_view name) { return simulated_.Connect(name); });
}

// The dialogs are held by reference and their hooks capture this; clearing them keeps the dialogs
// from calling into a destroyed command.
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
    // The table's number replaces comNumber, which OpenPort later gives the port; this runs before
    // OpenConnection.
    if (!portName_.target.empty())
        portName_.comNumber = devicelink::PortTable::Global().NumberFor(portName_.target);
    return std::make_unique<devicelink::MappedPort>();
}

int InstallCommand::Execute() {
    if (traceFile_)
        blockLog_.AddSink([this](const std::string& line) { traceFile_->Write(line + "\n"); });
    if (options_.verbose)
        blockLog_.AddSink(console_.err);

    // The probe's last code is needed to recognise its try-again question, and probe_ is set only
    // while a probe lives.
    dialogs_.Classify = [this](const std::string& text) {
        const Question question = ClassifyQuestion(text, probe_ ? probe_->LastCode : 0);
        // Only a probe in progress asks whether to try again.
        return question == Question::TryAgain && !probe_ ? Question::Other : question;
    };
    dialogs_.WithinLimits = [this](Question question) { return WithinLimits(question); };
    // Before a dialog writes, an active transfer's progress line is broken off.
    dialogs_.BeforeOutput = [this] {
        if (transfer_.active)
            transfer_.active->BreakLine();
    };
    // The run's last message is its outcome, which the dialogs tell apart from other messages by
    // comparing the text.
    dialogs_.IsOutcome = [this](const std::string& text) {
        return run_ && text == run_->LastMessage;
    };

    try {
        // The port exists before the run, which is built on *port_.
        port_ = std::make_unique<devicelink::tTavlixComport>(CreatePortLibrary());
        port_->SetBlockTrace(std::ref(blockLog_));
        // --quiet drops progress output. The line is redrawn in place only on a terminal without
        // --verbose.
        std::ostream* progress = options_.quiet ? nullptr : &console_.err;
        const bool redraw = console_.errIsTerminal && !options_.verbose;
        run_ = std::make_unique<install::tInstallationRun>(*port_, [this, progress, redraw] {
            return std::make_unique<ProgressPrinter>(progress, redraw, !options_.newProtocol,
                                                     transfer_,
                                                     [] { return framework::Pump().NowMs(); });
        });
        run_->OldProtocol = !options_.newProtocol;
        // The run calls OpenConnection when it needs the device; reached_ tells ExitStatusOf and
        // FillReport whether the transfer was reached.
        reached_ = run_->Run(options_.folder, description_, [this] { OpenConnection(); });
    } catch (const std::exception& e) {
        // The serial library raises when a port breaks down during the run:
        // before a device was found that means no device, afterwards a failed run.
        CloseAfterFailure();
        // Set here so an exception never reports an invalid folder. A zero linkMs_ means no link
        // had been made yet, so the error counts as no device.
        connectTried_ = true;
        if (linkMs_ == 0)
            ownFinding_ = e.what();
        else
            brokenRunMessage_ = Text(711) + "\n\r\n\r" + e.what();
    }
    FillReport(reached_);
    return ExitStatusOf(reached_);
}

void PrintOutcome(const RunReport& report, int status, bool ownFinding, bool jsonOnStandardOutput,
                  Console console) {
    // Nothing is printed for an empty message, or for a no-device status whose message is the
    // run's own and not the command line's.
    if (report.message.empty() || (status == kExitNoDevice && !ownFinding))
        return;
    std::ostream& out = ownFinding || jsonOnStandardOutput ? console.err : console.out;
    out << PlainLines(report.message) << "\n" << std::flush;
}

void InstallCommand::CloseAfterFailure() {
    if (!port_)
        return;
    try {
        // Deactivated before closed, as on a normal failed connect. A port already broken may
        // throw, which is ignored.
        port_->SetActive(false);
        port_->SetOpen(false);
    } catch (const std::exception&) {
        // The port is gone already.
    }
}

void InstallCommand::Cancel() {
    // cancelled_ makes Cancelled() hold even when the shared flag was not set. Exactly one of the
    // two cancel paths is taken.
    cancelled_ = true;
    if (transfer_.active)
        transfer_.active->cancelBtnClick();
    else if (port_)
        port_->CancelRequest = true;
}

uint32_t InstallCommand::Families() const {
    // An explicit choice on the command line overrides the folder. Folder takes the families
    // INSTALL.MEN targets, which is 0 when it names none; FolderProblem relies on that.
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
    // Number, baud and timeout are set before the port is opened.
    port_->SetComNumber(static_cast<uint16_t>(portName_.comNumber));
    port_->SetBaud(options_.baud);
    port_->timeOut = options_.timeoutSeconds;
    const std::string com = "COM" + std::to_string(portName_.comNumber);
    // With a bare number the names agree: COM3 at 9600 baud gives "Port COM3, 9600 baud, old
    // protocol".
    dialogs_.Step("Port " +
                  (com == portText_ ? com : com + " = " + devicelink::ShownName(portText_)) + ", " +
                  std::to_string(options_.baud) + " baud, " +
                  (options_.newProtocol ? "new" : "old") + " protocol");
    framework::ShowInfoWindow(framework::Win1252("Schnittstelle wird geöffnet ..."));
    try {
        port_->SetOpen(true);
    } catch (const std::exception& e) {
        framework::CloseInfoWindow();
        // connectTried_ is already true, so a port that will not open ends as no device, with this
        // text as the command line's finding.
        ownFinding_ =
            framework::Win1252("Angewählte Schnittstelle konnte nicht geöffnet werden.\r") +
            e.what();
        return false;
    }
    framework::CloseInfoWindow();
    // Called only after a successful open; from here on a signal cancels the running installation.
    if (OnPortOpened)
        OnPortOpened();
    // Anything left in either buffer is discarded before the first probe.
    port_->Library().FlushIn();
    port_->Library().FlushOut();
    return true;
}

// Watches DSR and probes every 500 ms while it is high, with the connection
// dialog's schedule, until a device is accepted, the user gives up, the
// connect time-out passes or the run is cancelled. A probe under way at the
// connect deadline or at a cancel ends there.
void InstallCommand::FindDevice(devicelink::tProbeSchedule& schedule, const bool& closed) {
    // For example, 30 s at time 1000 gives a deadline of 31000.
    connectDeadlineMs_ = NowMs() + static_cast<uint64_t>(options_.connectTimeoutSeconds) * 1000;
    bool cut = false;
    // While it is installed, every wait of a probe is capped at the deadline. When cancelled or
    // timed out, onCut marks the cut and raises the port's cancel request, so a block that still
    // completes does not count.
    ConnectDeadlinePump bounded(
        framework::Pump(), connectDeadlineMs_, [this] { return Cancelled(); },
        [this, &cut] {
            cut = true;
            port_->CancelRequest = true;
        });
    framework::ScopedPump installed(bounded);
    // Timer1 runs on this pump: it stops before the pump goes, also when a probe raises.
    struct Watching {
        devicelink::tProbeSchedule& schedule;
        ~Watching() {
            schedule.Timer1.Stop();
            schedule.UnwatchPort();
        }
    } watching{schedule};
    // The code of a probe cut at the deadline or by a cancel is not kept, so NoDeviceReason names
    // only a probe that ended on its own.
    schedule.OnProbeEnded = [&] {
        if (!cut)
            lastProbeCode_ = schedule.LastProbe().LastCode;
    };
    schedule.WatchPort();
    // The command line shows the line state from the start.
    schedule.ShowLineState();
    // Dispatching lets the schedule's timer and probes run until the view closes, a cancel comes
    // or the deadline passes.
    framework::Pump().WaitUntil([&] { return Cancelled() || closed; }, connectDeadlineMs_, true);
}

std::string InstallCommand::NoDeviceReason(const devicelink::tConnectionProbe& probe) const {
    const std::string seconds = std::to_string(options_.connectTimeoutSeconds) + " s";
    const std::string port = devicelink::ShownName(portText_);
    // The checks run in order. An abandoned probe with no error code means a device answered but
    // is of a family not accepted. Without DSR nothing was probed. Otherwise the last kept code is
    // added, e.g. "No device identified on COM3 within 30 s (last code N: meaning)."
    if (probe.Abandoned && probe.LastCode == 0)
        return "The device on " + port + " (\"" + Shown(blockLog_.Identification()) +
               "\") is not one of the accepted device families.";
    if (!port_->Connected())
        return "No device on " + port + ": DSR did not come up within " + seconds + ".";
    std::string reason = "No device identified on " + port + " within " + seconds;
    if (lastProbeCode_ != 0) {
        const std::string meaning = CodeMeaning(lastProbeCode_);
        reason += " (last code " + std::to_string(lastProbeCode_) +
                  (meaning.empty() ? "" : ": " + meaning) + ")";
    }
    return reason + ".";
}

// A folder whose INSTALL.MEN names no device type the program knows would be
// refused by every device: said before a port is opened.
std::string InstallCommand::FolderProblem() const {
    // Only when the folder decides the families and names none; an explicit --accept skips the
    // check.
    if (options_.accept != AcceptedFamilies::Folder || Families() != 0)
        return {};
    const std::string problem = UnknownDeviceTypeProblem(InstallMenLineOf(options_.folder));
    if (problem.empty())
        return {};
    return "The install folder " + framework::FileNameText(options_.folder) +
           " cannot be installed: " + problem;
}

void InstallCommand::OpenConnection() {
    // Checked before connectTried_ is set, so this finding ends as an invalid folder and not as no
    // device.
    ownFinding_ = FolderProblem();
    if (!ownFinding_.empty())
        return;
    connectTried_ = true;
    // A cancel or an open failure returns here with the port never probed; OpenPort has left its
    // finding.
    if (Cancelled() || !OpenPort())
        return;
    TerminalProbeView view(dialogs_);
    devicelink::tProbeSchedule schedule(*port_, view);
    schedule.NewProtocol = options_.newProtocol;
    schedule.AcceptedFamilies = Families();
    const devicelink::tConnectionProbe& probe = schedule.LastProbe();
    probe_ = &probe;
    // The questions of this probe are told apart only while it lives.
    struct ProbeInUse {
        const devicelink::tConnectionProbe*& slot;
        ~ProbeInUse() { slot = nullptr; }
    } inUse{probe_};
    FindDevice(schedule, view.closed);
    // A link made just as a cancel came is not used. linkMs_ marks that the run is past
    // connecting, which Execute's handler and KeepWaiting rely on.
    if (schedule.LinkEstablished && !Cancelled()) {
        linkMs_ = NowMs();
        report_.baud = port_->Baud();
        report_.device = {blockLog_.Identification(), port_->DeviceIdent, port_->DeviceVersion,
                          port_->ExtendedProtocol};
        return;
    }
    // A cancel leaves no finding; FillReport then reports the cancel text.
    if (!Cancelled())
        ownFinding_ = NoDeviceReason(probe);
    port_->SetActive(false);
    port_->SetOpen(false);
}

Question ClassifyQuestion(const std::string& text, int probeCode) {
    // Texts must match the core's exactly, separators included: "\n" for one question, "\r\n" for
    // the other.
    if (text == devicelink::ProbeFailureQuestion(probeCode))
        return Question::TryAgain;
    // Each family mask from 1 to 3 builds a different wrong-device question, and all of them are
    // tried.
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
    // Try again only before the connect deadline.
    case Question::TryAgain:
        return NowMs() < connectDeadlineMs_;
    case Question::KeepWaiting:
        // Measured from the link: with 60 s and the link at 5000, waiting goes on while the time
        // is below 65000.
        return NowMs() - linkMs_ < static_cast<uint64_t>(options_.decisionTimeoutSeconds) * 1000;
    case Question::ConfirmAgain:
        // Each call uses up one retry: with retries 2, the third confirmation request is refused.
        return ++transfer_.confirmRetries <= options_.retries;
    default:
        return false;
    }
}

int InstallCommand::ExitStatusOf(bool reachedTransfer) const {
    // Precedence: cancel, then a broken port, then the run's result, then whether a port was tried
    // at all.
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
    // The message is the first one that is not empty: the run's outcome, the cancel text, a broken
    // port, the command line's own finding.
    r.message = dialogs_.Outcome();
    if (r.message.empty() && r.cancelled)
        r.message = Text(707);
    if (r.message.empty())
        r.message = brokenRunMessage_;
    if (r.message.empty())
        r.message = ownFinding_;
    r.lastError = port_ ? port_->LastError : "";
    r.port = portText_;
    r.newProtocol = options_.newProtocol;
    // A baud rate already recorded at link time is kept; otherwise the requested one is used.
    if (r.baud == 0)
        r.baud = options_.baud;
    if (r.device.identification.empty())
        r.device.identification = blockLog_.Identification();
    r.files.clear();
    // Each file of the description is listed with whether the transfer sent it.
    for (const install::tFileInfo& file : description_.files)
        r.files.push_back({file.name, file.size, transfer_.sentFiles.contains(file.name)});
    r.bytesSent = transfer_.bytesSent;
    // Seconds since the command was built, e.g. 12500 ms gives 12.5.
    r.seconds = static_cast<double>(NowMs() - startMs_) / 1000.0;
}

} // namespace cli
