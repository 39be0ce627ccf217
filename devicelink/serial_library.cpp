/*
 * Implements the rules every SerialLibrary adapter shares. Setters store their values and reach
 * the adapter hooks only while the port is open; line and count reads give the closed values
 * otherwise; Take and Queue check the state and the room before calling the hooks. Modem-status
 * triggers live in a Triggers block held by shared_ptr, so events posted to the pump can find out
 * through a weak_ptr whether the port and the trigger still exist. The pump stored on opening is
 * the one that adapter threads wake.
 */
#include "devicelink/serial_library.h"

#include <algorithm>
#include <string>

namespace devicelink {
namespace {
std::string PortName(uint16_t number) {
    return "COM" + std::to_string(number);
}
} // namespace

void SerialLibrary::SetComNumber(uint16_t number) {
    if (number == comNumber_)
        return;
    // If OpenPort raises on reopening, the port stays closed with the new number.
    const bool wasOpen = open_;
    SetOpen(false);
    comNumber_ = number;
    SetOpen(wasOpen);
}

void SerialLibrary::SetBaud(int32_t baud) {
    baud_ = baud;
    if (open_)
        ApplySettings();
}

void SerialLibrary::SetParity(ParityKind parity) {
    parity_ = parity;
    if (open_)
        ApplySettings();
}

void SerialLibrary::SetDataBits(uint16_t bits) {
    dataBits_ = bits;
    if (open_)
        ApplySettings();
}

void SerialLibrary::SetStopBits(uint16_t bits) {
    stopBits_ = bits;
    if (open_)
        ApplySettings();
}

void SerialLibrary::SetOpen(bool open) {
    if (open == open_)
        return;
    if (open) {
        // Stores the opening thread's pump for wakes and trigger events coming from adapter
        // threads.
        pump_ = &framework::Pump();
        OpenPort();
        // open_ becomes true only after OpenPort returned, so a raising open leaves the port
        // closed.
        open_ = true;
    } else {
        // open_ drops before ClosePort, so reads during closing already give the closed values.
        open_ = false;
        ClosePort();
    }
    WakeWaiters();
}

void SerialLibrary::SetDTR(bool on) {
    dtr_ = on;
    if (open_)
        WriteDTR(on);
}

void SerialLibrary::SetRTS(bool on) {
    rts_ = on;
    if (open_)
        WriteRTS(on);
}

bool SerialLibrary::DSR() {
    return open_ && ReadDSR();
}

bool SerialLibrary::CTS() {
    return open_ && ReadCTS();
}

LineError SerialLibrary::TakeLineError() {
    return open_ ? ReadLineError() : LineError::None;
}

size_t SerialLibrary::InCount() {
    return open_ ? ReadInCount() : 0;
}

size_t SerialLibrary::OutCount() {
    return open_ ? ReadOutCount() : 0;
}

// OutCount 100 gives 3996 free; a count of 5000 is clamped to 4096, giving 0 instead of wrapping
// the unsigned subtraction.
size_t SerialLibrary::OutFree() {
    // An adapter whose count includes a driver's queue may count more than its buffer.
    return kOutSize - std::min(OutCount(), kOutSize);
}

void SerialLibrary::Take(uint8_t* data, size_t n) {
    if (!open_)
        throw EAPDException("Die Schnittstelle " + PortName(comNumber_) + " ist nicht offen.");
    if (ReadInCount() < n)
        throw EAPDException("Zu wenige Zeichen im Empfangspuffer von " + PortName(comNumber_) +
                            ".");
    TakeBytes(data, n);
}

void SerialLibrary::Queue(const uint8_t* data, size_t n) {
    if (!open_)
        throw EAPDException("Die Schnittstelle " + PortName(comNumber_) + " ist nicht offen.");
    if (OutFree() < n)
        throw EAPDException("Kein Platz im Sendepuffer von " + PortName(comNumber_) + ".");
    QueueBytes(data, n);
}

void SerialLibrary::FlushIn() {
    if (open_)
        DiscardIn();
}

void SerialLibrary::FlushOut() {
    if (open_)
        DiscardOut();
}

uint16_t SerialLibrary::AddModemStatusTrigger() {
    std::lock_guard lock(triggers_->mutex);
    // Handles count up from 1, and a new trigger starts unarmed with mask 0.
    const uint16_t handle = triggers_->nextHandle++;
    triggers_->armedMasks[handle] = 0;
    return handle;
}

void SerialLibrary::ArmTrigger(uint16_t handle, uint8_t mask, bool activate) {
    std::lock_guard lock(triggers_->mutex);
    auto it = triggers_->armedMasks.find(handle);
    // An unknown handle is ignored; deactivating sets the mask to 0.
    if (it != triggers_->armedMasks.end())
        it->second = activate ? mask : 0;
}

void SerialLibrary::RemoveTrigger(uint16_t handle) {
    std::lock_guard lock(triggers_->mutex);
    triggers_->armedMasks.erase(handle);
}

void SerialLibrary::ModemLinesChanged(uint8_t changedBits) {
    framework::MessagePump* pump = pump_.load();
    // Before the first opening no pump is known, so no trigger fires.
    if (!pump)
        return;
    {
        std::lock_guard lock(triggers_->mutex);
        for (auto& [handle, mask] : triggers_->armedMasks) {
            if (!(mask & changedBits))
                continue;
            mask = 0; // fires once; the handler re-arms it
            // The event holds only a weak_ptr, so it does nothing if the Triggers block is gone or
            // the handle was removed after posting.
            std::weak_ptr<Triggers> alive = triggers_;
            pump->Post([this, alive, handle = handle] {
                auto triggers = alive.lock();
                if (!triggers)
                    return;
                {
                    std::lock_guard lock(triggers->mutex);
                    if (!triggers->armedMasks.contains(handle))
                        return;
                }
                if (OnTriggerModemStatus)
                    OnTriggerModemStatus(handle);
            });
        }
    }
    // Wakes the pump even when no trigger fired, so waits check the lines again.
    pump->Wake();
}

void SerialLibrary::WakeWaiters() {
    if (framework::MessagePump* pump = pump_.load())
        pump->Wake();
}

} // namespace devicelink
