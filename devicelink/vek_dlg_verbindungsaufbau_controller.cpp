/*
 * Drives the connection set-up dialog without drawing it. tProbeSchedule watches DSR on the open
 * port and probes for the device every 500 ms while DSR is high; the controller fills the port
 * list, opens the chosen port, sets the baud rate and time-out, and refreshes the list when ports
 * arrive or go. changingPort_, Busy and refreshPending_ keep a hot-plug refresh from closing the
 * port during a list change or a probe, and RunPendingRefresh runs it once those are over. The
 * destructor removes the callbacks it set, then closes the port unless a link was established.
 */
#include "devicelink/vek_dlg_verbindungsaufbau_controller.h"

#include "devicelink/vek_comport_enumerator.h"
#include "devicelink/vek_comport_status.h"
#include "framework/dev_exception.h"
#include "framework/list_control.h"
#include "framework/vek_msg.h"
#include "framework/vek_zahlenformat.h"
#include "framework/win1252.h"

namespace devicelink {
namespace {

constexpr uint64_t kTimer1IntervalMs = 500;
constexpr int32_t kDefaultTimeOut = 10;

// Marks the port list or the open port as changing for the scope.
class ChangingPort {
public:
    // Restores the previous value rather than false, so when RefreshPorts calls ComboBox1Change
    // the flag stays set until the outer scope ends.
    explicit ChangingPort(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~ChangingPort() { flag_ = previous_; }
    ChangingPort(const ChangingPort&) = delete;
    ChangingPort& operator=(const ChangingPort&) = delete;

private:
    bool& flag_;
    bool previous_;
};

} // namespace

tProbeSchedule::tProbeSchedule(tTavlixComport& Port, tProbeScheduleView& View)
    : Port(Port), Timer1(kTimer1IntervalMs, true, [this] { Timer1Timer(); }), view_(View),
      probe_(Port) {
    Port.Library().OnTriggerModemStatus = [this](uint16_t) { ModemStatusChanged(); };
}

tProbeSchedule::~tProbeSchedule() {
    // The trigger is removed before the callback is cleared.
    UnwatchPort();
    Port.Library().OnTriggerModemStatus = nullptr;
}

void tProbeSchedule::WatchPort() {
    TriggerHandle = Port.Library().AddModemStatusTrigger();
    Port.Library().ArmTrigger(TriggerHandle, kDsrChanged, true);
    RunTimer1WhileDsr();
}

void tProbeSchedule::UnwatchPort() {
    // A closed port has no trigger to remove.
    if (Port.Open())
        Port.Library().RemoveTrigger(TriggerHandle);
}

void tProbeSchedule::RunTimer1WhileDsr() {
    if (Port.Connected())
        Timer1.Start();
    else
        Timer1.Stop();
}

void tProbeSchedule::ModemStatusChanged() {
    // Armed again on every change, as in WatchPort.
    Port.Library().ArmTrigger(TriggerHandle, kDsrChanged, true);
    ShowLineState();
}

void tProbeSchedule::ShowLineState() {
    view_.ShowStatus(probe_.ShowLineState());
    // Only starts the timer; when DSR is low, Timer1Timer returns at once.
    if (Port.Connected())
        Timer1.Start();
}

void tProbeSchedule::Timer1Timer() {
    // A tick that arrives while a probe is still running returns at once.
    if (!Port.Connected() || Busy)
        return;
    Busy = true;
    try {
        Probe();
    } catch (...) {
        // Busy is cleared on both paths, and OnProbeEnded runs only after a probe that returned.
        Busy = false;
        throw;
    }
    Busy = false;
    if (OnProbeEnded)
        OnProbeEnded();
}

void tProbeSchedule::Probe() {
    // The port must not change while the probe runs.
    view_.SetGroupBox1Enabled(false);
    // Copied before every probe, so changes to the public fields take effect on the next one.
    probe_.AcceptedFamilies = AcceptedFamilies;
    probe_.NewProtocol = NewProtocol;
    bool over = false;
    try {
        over = probe_.Probe();
    } catch (...) {
        view_.SetGroupBox1Enabled(true);
        throw;
    }
    LinkEstablished = probe_.LinkEstablished;
    Abandoned = probe_.Abandoned;
    if (LinkEstablished)
        view_.ShowStatus(probe_.StatusText);
    // The probe has finished for good: the timer stops and the window closes.
    if (over) {
        Timer1.Stop();
        view_.Close();
    }
    view_.SetGroupBox1Enabled(true);
}

TDlgVerbindungsaufbauController::TDlgVerbindungsaufbauController(tTavlixComport& Port,
                                                                 tComPortStatus* Status,
                                                                 tDlgVerbindungsaufbauView& View)
    : tProbeSchedule(Port, View), Status(Status), view_(View), comboBox1_(View.ComboBox1()) {
    if (!Status)
        throw framework::EDevException(framework::Win1252("Ungültige Schnittstellenstatusinstanz."),
                                       "tDlgVerindungsaufbau.Create");
    // After each timer probe a refresh held back by Busy gets its turn.
    OnProbeEnded = [this] { RunPendingRefresh(); };
    tComPortEnumerator* enumerator = Status->Enumerator.get();
    enumerator->OnPortsChanged = [this](tComPortEnumerator* sender) { PortsChanged(sender); };
    try {
        {
            const ChangingPort changing(changingPort_);
            if (enumerator->NeedsUpdate)
                UpdateComPorts(enumerator);
            comboBox1_.Select(-1);
            FillCBoxComPort(&comboBox1_, enumerator);
            SetCBoxComPort(&comboBox1_, Status->PortNumber);
            view_.SetComboBox1Enabled(comboBox1_.Count() > 0);
            // Opens the selected port; its own RunPendingRefresh does nothing while changingPort_
            // is set.
            ComboBox1Change();
        }
        view_.SetGroupBox1Enabled(true);
        view_.SetGroupBox2Enabled(true);
        Port.timeOut = kDefaultTimeOut;
        CheckRadioOfPortBaud();
        RunPendingRefresh();
    } catch (...) {
        // The enumerator must not call back into a controller whose construction failed.
        enumerator->OnPortsChanged = nullptr;
        ClosePort();
        throw;
    }
}

TDlgVerbindungsaufbauController::~TDlgVerbindungsaufbauController() {
    UnwatchPort();
    Port.Library().OnTriggerModemStatus = nullptr;
    // With a link established, the port stays open for the caller.
    if (!LinkEstablished)
        Port.SetOpen(false);
    Status->Enumerator->OnPortsChanged = nullptr;
    // The selection is remembered unless nothing is selected.
    const int32_t number = GetCBoxComPort(&comboBox1_);
    if (number != 0)
        Status->PortNumber = number;
}

void TDlgVerbindungsaufbauController::SelectBaud(int32_t Value) {
    switch (Value) {
    case 19200:
    case 38400:
    case 57600:
    case 115200:
        // Checking a button runs its click handler.
        view_.CheckBaudRadio(Value);
        Port.SetBaud(Value);
        break;
    default:
        break;
    }
}

// Another rate than the four becomes 19200.
void TDlgVerbindungsaufbauController::CheckRadioOfPortBaud() {
    // The rate is compared in hundreds: 38400 gives 384, 115200 gives 1152, and 9600 gives 96,
    // which falls to 19200.
    switch (Port.Baud() / 100) {
    case 384:
        SelectBaud(38400);
        break;
    case 576:
        SelectBaud(57600);
        break;
    case 1152:
        SelectBaud(115200);
        break;
    default:
        SelectBaud(19200);
    }
}

void TDlgVerbindungsaufbauController::SetBaudEnabled(bool Enabled) {
    view_.SetGroupBox2Enabled(Enabled);
}

void TDlgVerbindungsaufbauController::FormShow() {
    RunTimer1WhileDsr();
}

void TDlgVerbindungsaufbauController::ComboBox1Change() {
    {
        const ChangingPort changing(changingPort_);
        // Stopped before the old port closes; WatchPort restarts it if DSR is high on the new
        // port.
        Timer1.Stop();
        const int32_t number = GetCBoxComPort(&comboBox1_);
        ClosePort();
        if (number > 0)
            OpenSelectedPort(number);
    }
    RunPendingRefresh();
}

void TDlgVerbindungsaufbauController::OpenSelectedPort(int32_t number) {
    try {
        framework::ShowInfoWindow(framework::Win1252("Schnittstelle wird geöffnet ..."));
        try {
            Port.SetComNumber(static_cast<uint16_t>(number));
            Port.SetOpen(true);
        } catch (...) {
            framework::CloseInfoWindow();
            throw;
        }
        framework::CloseInfoWindow();
        // The probe starts with empty buffers.
        Port.Library().FlushIn();
        Port.Library().FlushOut();
        WatchPort();
    } catch (const std::exception& e) {
        // The reason (a missing device, the group that may use the port) on a line of its own.
        std::string message =
            framework::Win1252("Angewählte Schnittstelle konnte nicht geöffnet werden.");
        // The reason is added only when it has text; CR is the view's line separator.
        if (*e.what())
            message += std::string("\r") + e.what();
        framework::ShowErrorMessage(message);
    }
}

void TDlgVerbindungsaufbauController::ClosePort() {
    if (!Port.Open())
        return;
    UnwatchPort();
    Port.SetOpen(false);
}

void TDlgVerbindungsaufbauController::BtnUpdateComPortsClick() {
    RefreshPorts();
}

void TDlgVerbindungsaufbauController::RefreshPorts() {
    {
        const ChangingPort changing(changingPort_);
        ClosePort();
        // Falls back to the stored number when nothing is selected.
        int32_t wanted = GetCBoxComPort(&comboBox1_);
        if (wanted == 0)
            wanted = Status->PortNumber;
        tComPortEnumerator* enumerator = Status->Enumerator.get();
        UpdateComPorts(enumerator);
        comboBox1_.Clear();
        FillCBoxComPort(&comboBox1_, enumerator);
        // The stored number is kept if it is still listed, else the earlier selection, else the
        // first entry.
        SetCBoxComPort(&comboBox1_,
                       enumerator->IndexOf(Status->PortNumber) >= 0 ? Status->PortNumber : wanted);
        view_.SetComboBox1Enabled(comboBox1_.Count() > 0);
        ComboBox1Change();
    }
    RunPendingRefresh();
}

void TDlgVerbindungsaufbauController::PortsChanged(tComPortEnumerator*) {
    if (!Status->AutoUpdate)
        return;
    // Never under a running probe, nor inside another change of the port:
    // the list is rebuilt once that is over.
    refreshPending_ = true;
    RunPendingRefresh();
}

// A closing dialog keeps its port.
void TDlgVerbindungsaufbauController::RunPendingRefresh() {
    // Held back during a list change, a probe, or once the link is set or given up; the flag stays
    // set for later.
    if (!refreshPending_ || changingPort_ || Busy || LinkEstablished || Abandoned)
        return;
    refreshPending_ = false;
    RefreshPorts();
}

void TDlgVerbindungsaufbauController::rbBaud19200Click() {
    Port.SetBaud(19200);
}

void TDlgVerbindungsaufbauController::rbBaud38400Click() {
    Port.SetBaud(38400);
}

void TDlgVerbindungsaufbauController::rbBaud57600Click() {
    Port.SetBaud(57600);
}

void TDlgVerbindungsaufbauController::rbBaud115200Click() {
    Port.SetBaud(115200);
}

void TDlgVerbindungsaufbauController::EdTimeKeyPress(char32_t& Key) {
    // Control characters such as backspace pass; any other non-digit is dropped.
    if (Key >= 32 && (Key < '0' || Key > '9'))
        Key = 0;
}

void TDlgVerbindungsaufbauController::EdTimeChange(const std::string& Text) {
    std::string text = Text;
    if (text.empty()) {
        text = "10";
        view_.SetEdTimeText(text);
    }
    int32_t value = kDefaultTimeOut;
    try {
        // Unparsable text keeps the default of 10 but stays in the edit as typed.
        value = framework::StrToInt(text);
    } catch (const framework::Exception&) {
        // Not a number: the default.
    }
    // For example "0" gives 0, so the edit is reset to "10".
    if (value < 1) {
        view_.SetEdTimeText("10");
        value = kDefaultTimeOut;
    }
    Port.timeOut = value;
}

} // namespace devicelink
