/*
 * Hands every serial operation of this port to an inner port that a derived class makes in
 * MakeInner, opening it with this port's settings and closing it again on ClosePort. From a
 * successful OpenPort until ClosePort, inner_ holds the opened port; the other methods forward to
 * it and need it to be set. Changes of the inner port's DSR and CTS lines reach this port's own
 * ModemLinesChanged through two modem-status triggers.
 */
#include "devicelink/forwarding_port.h"

namespace devicelink {

ForwardingPort::~ForwardingPort() {
    CloseBeforeDestruction();
}

void ForwardingPort::CloseBeforeDestruction() {
    if (IsOpen())
        SetOpen(false);
}

void ForwardingPort::OpenPort() {
    auto port = MakeInner();
    port->SetComNumber(ComNumber());
    port->SetBaud(Baud());
    port->SetParity(Parity());
    port->SetDataBits(DataBits());
    port->SetStopBits(StopBits());
    port->SetDTR(DTR());
    port->SetRTS(RTS());
    try {
        port->SetOpen(true);
    } catch (...) {
        // If the open fails, the unopened port is dropped and InnerClosed frees what MakeInner set
        // up before the error goes on, so inner_ stays empty.
        port.reset();
        InnerClosed();
        throw;
    }
    // inner_ is set only after a successful open, so a throw above leaves no half-open port
    // behind.
    inner_ = std::move(port);
    WatchLines();
}

// Two triggers, so that the handler knows which line changed.
void ForwardingPort::WatchLines() {
    dsrTrigger_ = inner_->AddModemStatusTrigger();
    ctsTrigger_ = inner_->AddModemStatusTrigger();
    inner_->ArmTrigger(dsrTrigger_, kDsrChanged, true);
    inner_->ArmTrigger(ctsTrigger_, kCtsChanged, true);
    inner_->OnTriggerModemStatus = [this](uint16_t handle) {
        // Any handle other than the DSR one is taken as CTS.
        const uint8_t line = handle == dsrTrigger_ ? kDsrChanged : kCtsChanged;
        inner_->ArmTrigger(handle, line, true);
        ModemLinesChanged(line);
    };
}

void ForwardingPort::ClosePort() {
    inner_->SetOpen(false);
    // The inner port is destroyed before InnerClosed releases what it may depend on.
    inner_.reset();
    InnerClosed();
}

void ForwardingPort::ApplySettings() {
    inner_->SetBaud(Baud());
    inner_->SetParity(Parity());
    inner_->SetDataBits(DataBits());
    inner_->SetStopBits(StopBits());
}

void ForwardingPort::WriteDTR(bool on) {
    inner_->SetDTR(on);
}
void ForwardingPort::WriteRTS(bool on) {
    inner_->SetRTS(on);
}
bool ForwardingPort::ReadDSR() {
    return inner_->DSR();
}
bool ForwardingPort::ReadCTS() {
    return inner_->CTS();
}
LineError ForwardingPort::ReadLineError() {
    return inner_->TakeLineError();
}
size_t ForwardingPort::ReadInCount() {
    return inner_->InCount();
}
size_t ForwardingPort::ReadOutCount() {
    return inner_->OutCount();
}
void ForwardingPort::TakeBytes(uint8_t* data, size_t n) {
    inner_->Take(data, n);
}
void ForwardingPort::QueueBytes(const uint8_t* data, size_t n) {
    inner_->Queue(data, n);
}
void ForwardingPort::DiscardIn() {
    inner_->FlushIn();
}
void ForwardingPort::DiscardOut() {
    inner_->FlushOut();
}

} // namespace devicelink
