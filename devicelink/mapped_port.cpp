#include "devicelink/mapped_port.h"

#include "devicelink/port_table.h"

#include <string>

namespace devicelink {

MappedPort::~MappedPort() {
    if (IsOpen())
        SetOpen(false);
}

void MappedPort::OpenPort() {
    const std::string target = PortTable::Global().Target(ComNumber());
    if (target.empty())
        throw EAPDException("Die Schnittstelle COM" + std::to_string(ComNumber()) +
                            " ist keinem Gerät zugeordnet.");
    auto port = CreateSerialPort(target);
    port->SetComNumber(ComNumber());
    port->SetBaud(Baud());
    port->SetParity(Parity());
    port->SetDataBits(DataBits());
    port->SetStopBits(StopBits());
    port->SetDTR(DTR());
    port->SetRTS(RTS());
    port->SetOpen(true);
    inner_ = std::move(port);
    WatchLines();
}

// The inner port's line changes fire this port's triggers.
void MappedPort::WatchLines() {
    dsrTrigger_ = inner_->AddModemStatusTrigger();
    ctsTrigger_ = inner_->AddModemStatusTrigger();
    inner_->ArmTrigger(dsrTrigger_, kDsrChanged, true);
    inner_->ArmTrigger(ctsTrigger_, kCtsChanged, true);
    inner_->OnTriggerModemStatus = [this](uint16_t handle) {
        const bool dsr = handle == dsrTrigger_;
        inner_->ArmTrigger(handle, dsr ? kDsrChanged : kCtsChanged, true);
        ModemLinesChanged(dsr ? kDsrChanged : kCtsChanged);
    };
}

void MappedPort::ClosePort() {
    inner_->SetOpen(false);
    inner_.reset();
}

void MappedPort::ApplySettings() {
    inner_->SetBaud(Baud());
    inner_->SetParity(Parity());
    inner_->SetDataBits(DataBits());
    inner_->SetStopBits(StopBits());
}

void MappedPort::WriteDTR(bool on) {
    inner_->SetDTR(on);
}
void MappedPort::WriteRTS(bool on) {
    inner_->SetRTS(on);
}
bool MappedPort::ReadDSR() {
    return inner_->DSR();
}
bool MappedPort::ReadCTS() {
    return inner_->CTS();
}
LineError MappedPort::ReadLineError() {
    return inner_->TakeLineError();
}
size_t MappedPort::ReadInCount() {
    return inner_->InCount();
}
size_t MappedPort::ReadOutCount() {
    return inner_->OutCount();
}
void MappedPort::TakeBytes(uint8_t* data, size_t n) {
    inner_->Take(data, n);
}
void MappedPort::QueueBytes(const uint8_t* data, size_t n) {
    inner_->Queue(data, n);
}
void MappedPort::DiscardIn() {
    inner_->FlushIn();
}
void MappedPort::DiscardOut() {
    inner_->FlushOut();
}

} // namespace devicelink
