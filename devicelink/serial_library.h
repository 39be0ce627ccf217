#pragma once

#include "framework/exception.h"
#include "framework/message_pump.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace devicelink {

// Raised by a port that cannot be used: it cannot be opened, or taking or
// queuing bytes failed (device gone, connection lost, port closed).
class EAPDException : public framework::Exception {
public:
    using framework::Exception::Exception;
};

enum ParityKind : uint8_t { pNone, pOdd, pEven, pMark, pSpace };

// What the line reported since the last reading.
enum class LineError : uint8_t { None, Overflow, Overrun, Parity, Framing, Break };

// Modem-status bits of a trigger mask.
constexpr uint8_t kCtsChanged = 0x10;
constexpr uint8_t kDsrChanged = 0x20;

// The serial library seam: one port with 4096-byte input and output buffers,
// moving bytes between the line and its buffers on its own (I/O threads, a
// simulated wire, a network connection).
//
// Adapters implement the protected hooks; the public operations keep the
// rules every adapter shares: while closed the input lines read false, the
// counts 0 and the free room the whole buffer, and taking or queuing raises
// EAPDException. All public operations are called on the pump's thread;
// adapters may call ModemLinesChanged() and WakeWaiters() from any thread.
class SerialLibrary {
public:
    static constexpr size_t kInSize = 4096;
    static constexpr size_t kOutSize = 4096;

    // Defaults: 19200 baud, no parity, 8 data bits, 1 stop bit, closed, DTR and RTS low.
    SerialLibrary() = default;
    // Adapters close an open port in their own destructor.
    virtual ~SerialLibrary() = default;
    SerialLibrary(const SerialLibrary&) = delete;
    SerialLibrary& operator=(const SerialLibrary&) = delete;

    // Selects the port; an open port is closed and the new one opened.
    uint16_t ComNumber() const { return comNumber_; }
    void SetComNumber(uint16_t number);

    // Line settings; applied at once, also while the port is open.
    int32_t Baud() const { return baud_; }
    void SetBaud(int32_t baud);
    ParityKind Parity() const { return parity_; }
    void SetParity(ParityKind parity);
    uint16_t DataBits() const { return dataBits_; }
    void SetDataBits(uint16_t bits);
    uint16_t StopBits() const { return stopBits_; }
    void SetStopBits(uint16_t bits);

    // The open switch. Opening raises EAPDException when the port cannot be
    // opened; the output lines then take the state last written. An open
    // port wakes the pump installed when it opened: close it before that
    // pump goes away.
    bool IsOpen() const { return open_; }
    void SetOpen(bool open);

    // Output lines; remembered while closed and applied on opening.
    bool DTR() const { return dtr_; }
    void SetDTR(bool on);
    bool RTS() const { return rts_; }
    void SetRTS(bool on);

    // Input lines; false while closed.
    bool DSR();
    bool CTS();

    // The line error seen since the last call (None while closed); reading clears it.
    LineError TakeLineError();

    // Bytes waiting in the input buffer / not yet sent from the output
    // buffer (with an adapter that can see it, from the driver's queue too).
    size_t InCount();
    size_t OutCount();
    // Room left in the output buffer; 0 while more than the buffer is unsent.
    size_t OutFree();

    // Copies exactly n received bytes into data; raises EAPDException when
    // the port cannot be used or fewer than n bytes wait.
    void Take(uint8_t* data, size_t n);
    // Queues n bytes for sending; raises EAPDException when the port cannot
    // be used or the free room is below n.
    void Queue(const uint8_t* data, size_t n);

    // Discard waiting bytes.
    void FlushIn();
    void FlushOut();

    // Modem-status triggers: Arm(handle, kDsrChanged, true) makes the next
    // change of DSR fire OnTriggerModemStatus once, as an event posted to
    // the pump; the handler re-arms it. A removed trigger fires no more.
    uint16_t AddModemStatusTrigger();
    void ArmTrigger(uint16_t handle, uint8_t mask, bool activate);
    void RemoveTrigger(uint16_t handle);
    std::function<void(uint16_t handle)> OnTriggerModemStatus;

protected:
    // Opens the port selected by ComNumber() with the current settings and
    // puts the output lines at DTR()/RTS(); raises EAPDException on failure.
    virtual void OpenPort() = 0;
    virtual void ClosePort() = 0;
    // The line settings changed while open.
    virtual void ApplySettings() = 0;
    virtual void WriteDTR(bool on) = 0;
    virtual void WriteRTS(bool on) = 0;
    virtual bool ReadDSR() = 0;
    virtual bool ReadCTS() = 0;
    virtual LineError ReadLineError() = 0;
    virtual size_t ReadInCount() = 0;
    virtual size_t ReadOutCount() = 0;
    virtual void TakeBytes(uint8_t* data, size_t n) = 0;
    virtual void QueueBytes(const uint8_t* data, size_t n) = 0;
    virtual void DiscardIn() = 0;
    virtual void DiscardOut() = 0;

    // An input line changed (bits kCtsChanged/kDsrChanged): fires the armed
    // triggers and wakes waiters. Thread-safe.
    void ModemLinesChanged(uint8_t changedBits);
    // Counts or lines changed: a wait of the pump checks its condition again. Thread-safe.
    void WakeWaiters();

private:
    struct Triggers {
        std::mutex mutex;
        uint16_t nextHandle = 1;
        std::map<uint16_t, uint8_t> armedMasks; // every added trigger; mask 0 when not armed
    };

    uint16_t comNumber_ = 0;
    int32_t baud_ = 19200;
    ParityKind parity_ = pNone;
    uint16_t dataBits_ = 8;
    uint16_t stopBits_ = 1;
    bool open_ = false;
    bool dtr_ = false;
    bool rts_ = false;
    std::atomic<framework::MessagePump*> pump_{nullptr};
    // Shared with posted trigger events, which may run after the port is gone.
    std::shared_ptr<Triggers> triggers_ = std::make_shared<Triggers>();
};

} // namespace devicelink
