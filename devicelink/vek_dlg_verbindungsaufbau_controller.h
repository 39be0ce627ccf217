#pragma once

#include "devicelink/connection_probe.h"
#include "framework/pump_timer.h"

#include <cstdint>
#include <functional>
#include <string>

namespace framework {
class ListControl;
}

namespace devicelink {

class tComPortEnumerator;
class tComPortStatus;

// What the probe schedule does to the window it runs in.
class tProbeScheduleView {
public:
    virtual ~tProbeScheduleView() = default;
    // lbConnected; Windows-1252, lines separated by CR.
    virtual void ShowStatus(const std::string& text) = 0;
    // The port choice, locked while a probe runs.
    virtual void SetGroupBox1Enabled(bool enabled) = 0;
    // Closes the window as its close button does (modal result Cancel).
    virtual void Close() = 0;
};

// Finding the device on an open port: the DSR watch, Timer1 probing every
// 500 ms while DSR is high, the Busy guard and the probe. The connection
// dialog runs it, and the command line does the same job with it.
class tProbeSchedule {
public:
    tProbeSchedule(tTavlixComport& Port, tProbeScheduleView& View);
    virtual ~tProbeSchedule();
    tProbeSchedule(const tProbeSchedule&) = delete;
    tProbeSchedule& operator=(const tProbeSchedule&) = delete;

    // The port has just been opened: watch DSR, and probe while it is high.
    void WatchPort();
    // Before the port closes: DSR is no longer watched.
    void UnwatchPort();
    // Timer1 runs exactly when DSR is high.
    void RunTimer1WhileDsr();

    void ModemStatusChanged();
    void ShowLineState();
    void Timer1Timer();
    void Probe();

    // The probe running or run last: its status text and failure code.
    const tConnectionProbe& LastProbe() const { return probe_; }

    tTavlixComport& Port;
    framework::PumpTimer Timer1;
    uint16_t TriggerHandle = 0;
    bool Busy = false;
    uint32_t AcceptedFamilies = kFamilyOld;
    bool LinkEstablished = false;
    bool Abandoned = false;
    bool NewProtocol = true;

    // Told when a probe of Timer1 has ended.
    std::function<void()> OnProbeEnded;

private:
    tProbeScheduleView& view_;
    tConnectionProbe probe_;
};

// What the connection dialog's controller draws besides the probe's status.
class tDlgVerbindungsaufbauView : public tProbeScheduleView {
public:
    virtual framework::ListControl& ComboBox1() = 0;
    virtual void SetComboBox1Enabled(bool enabled) = 0;
    // GroupBox2, the baud rate buttons.
    virtual void SetGroupBox2Enabled(bool enabled) = 0;
    // Checks the button of 19200, 38400, 57600 or 115200 Baud; its click handler does not run.
    virtual void CheckBaudRadio(int32_t baud) = 0;
    virtual void SetEdTimeText(const std::string& text) = 0;
};

// The connection set-up dialog without its drawing: the port list, opening
// the chosen port, baud rate and time-out, and the probe schedule. Destroying
// it is the dialog's Destroy.
class TDlgVerbindungsaufbauController : public tProbeSchedule {
public:
    // Create(Port, Status): fills the port list and opens the selected port.
    // Without a port status it raises.
    TDlgVerbindungsaufbauController(tTavlixComport& Port, tComPortStatus* Status,
                                    tDlgVerbindungsaufbauView& View);
    ~TDlgVerbindungsaufbauController() override;

    // 19200, 38400, 57600 or 115200: checks that button and sets Port.Baud.
    void SelectBaud(int32_t Value);
    void SetBaudEnabled(bool Enabled);

    void FormShow();
    void ComboBox1Change();
    void BtnUpdateComPortsClick();
    void rbBaud19200Click();
    void rbBaud38400Click();
    void rbBaud57600Click();
    void rbBaud115200Click();
    // A typed character; set to 0 when the edit refuses it.
    void EdTimeKeyPress(char32_t& Key);
    void EdTimeChange(const std::string& Text);

    void RefreshPorts();
    void PortsChanged(tComPortEnumerator* Sender);

    tComPortStatus* Status;

private:
    void CheckRadioOfPortBaud();
    void OpenSelectedPort(int32_t number);
    void ClosePort();
    void RunPendingRefresh();

    tDlgVerbindungsaufbauView& view_;
    framework::ListControl& comboBox1_;
    // The port list is being rebuilt or the port changed; a hot-plug then waits.
    bool changingPort_ = false;
    bool refreshPending_ = false;
};

} // namespace devicelink
