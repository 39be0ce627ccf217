#pragma once

#include "devicelink/serial_library.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace framework {
class VirtualPump;
}

namespace devicelink {

class NullModemWire;

// One end of a virtual null-modem cable. Its lines are crossed with the
// other end's: DTR reads as the other's DSR, RTS as the other's CTS.
class NullModemEnd : public SerialLibrary {
public:
    ~NullModemEnd() override;

protected:
    void OpenPort() override;
    void ClosePort() override;
    void ApplySettings() override;
    void WriteDTR(bool on) override;
    void WriteRTS(bool on) override;
    bool ReadDSR() override;
    bool ReadCTS() override;
    LineError ReadLineError() override;
    size_t ReadInCount() override;
    size_t ReadOutCount() override;
    void TakeBytes(uint8_t* data, size_t n) override;
    void QueueBytes(const uint8_t* data, size_t n) override;
    void DiscardIn() override;
    void DiscardOut() override;

private:
    friend class NullModemWire;
    NullModemEnd(std::shared_ptr<NullModemWire> wire, int side);

    std::shared_ptr<NullModemWire> wire_;
    int side_;
};

// An in-process null-modem cable: two ends, each with a 4096-byte output
// and input buffer. With pacing, a byte takes 10 bits at the sender's baud
// rate to cross; without, bytes cross at once. Behind each input buffer a
// driver queue of 4096 bytes holds what arrives while the buffer is full;
// when that is full too, the byte is lost and an overflow reported. Ends
// whose line settings differ receive garbled bytes with a framing error.
//
// On a VirtualPump the cable is one of its peers and moves bytes on virtual
// time; on any other pump a thread of its own delivers paced bytes on time.
// Either way the pump is woken whenever counts or lines change.
class VirtualNullModem {
public:
    enum Side : int { Near = 0, Far = 1 };
    // Decides what becomes of the index-th byte sent from one side: a byte to
    // deliver (the same or altered) or nothing (lost on the way).
    using LineFilter = std::function<std::optional<uint8_t>(uint64_t index, uint8_t byte)>;

    VirtualNullModem(framework::MessagePump& pump, bool pacing);
    ~VirtualNullModem();
    VirtualNullModem(const VirtualNullModem&) = delete;
    VirtualNullModem& operator=(const VirtualNullModem&) = delete;

    // Hands out one end; each side can be taken once.
    std::unique_ptr<NullModemEnd> TakeEnd(Side side);

    // Fault hooks.
    void InjectLineError(Side receiver, LineError error);
    void SetUnusable(Side side, bool unusable);
    // The sender's bytes stay in its output buffer until released.
    void HoldOutput(Side sender, bool held);
    void SetLineFilter(Side sender, LineFilter filter);

    // For a device played on a thread of its own: a counter that moves on
    // every change of the cable, and a wait for it to move.
    uint64_t Activity() const;
    bool WaitForActivity(uint64_t seen, uint64_t deadlineMs);

private:
    std::shared_ptr<NullModemWire> wire_;
    framework::VirtualPump* virtualPump_;
    std::thread deliverer_;
};

} // namespace devicelink
