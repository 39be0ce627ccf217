/*
 * Simulates a serial cable inside the process: NullModemWire holds both ends' buffers, line states
 * and settings under one mutex, and each NullModemEnd forwards its SerialLibrary calls to it along
 * with its side number. Bytes move from one end's output queue into the other's driver queue and
 * input buffer only in AdvanceLocked, which most calls run first so that elapsed time is settled
 * before state changes. With pacing, each sending direction earns credit from elapsed milliseconds
 * times baud and spends 10,000 per byte. A VirtualPump drives the cable through Step and
 * NextDueMs, while on another pump with pacing a deliverer thread runs Deliver; every change bumps
 * an activity counter and wakes waiters.
 */
#include "devicelink/virtual_null_modem.h"

#include "framework/virtual_pump.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

namespace devicelink {
namespace {
// One byte is 10 bits; credit counts bits × milliseconds per second.
constexpr uint64_t kCreditPerByte = 10 * 1000;
// The receiving driver's own queue, which holds bytes while the input buffer is full.
constexpr size_t kDriverQueueSize = 4096;
// On real time, paced bytes cross in bursts of this many, as a USB serial
// adapter hands them on in packets; the last byte of a transmission still
// crosses when it is due. Waking both sides for every byte would cost more
// than the line's work.
constexpr size_t kBurstBytes = 64;

// Line settings of one end; a byte arrives intact only when the sender's and receiver's settings
// are equal in every field.
struct Settings {
    int32_t baud = 19200;
    ParityKind parity = pNone;
    uint16_t dataBits = 8;
    uint16_t stopBits = 1;
    bool operator==(const Settings&) const = default;
};
} // namespace

// The cable's state, shared by both ends and the modem; every member is
// guarded by mutex_, since a device may play the far end on its own thread.
class NullModemWire : public framework::SimulatedPeer,
                      public std::enable_shared_from_this<NullModemWire> {
public:
    NullModemWire(framework::MessagePump& pump, bool pacing, bool deliverer)
        : pump_(pump), pacing_(pacing), deliverer_(deliverer) {}

    // Returns null when the side was handed out before; taken is never reset, so a side stays
    // spent even after its end is destroyed and detached.
    std::unique_ptr<NullModemEnd> MakeEnd(int side) {
        std::lock_guard lock(mutex_);
        if (ends_[side].taken)
            return nullptr;
        // The end holds the wire through shared_from_this, which requires the wire to be owned by
        // a shared_ptr; the wire then outlives the modem for as long as any end remains.
        auto end = std::unique_ptr<NullModemEnd>(new NullModemEnd(shared_from_this(), side));
        ends_[side].taken = true;
        ends_[side].port = end.get();
        return end;
    }

    // Clears the pointer so that later changes no longer call into a destroyed end; the side stays
    // taken.
    void Detach(int side) {
        std::lock_guard lock(mutex_);
        ends_[side].port = nullptr;
    }

    void Open(int side, const Settings& settings, bool dtr, bool rts) {
        std::lock_guard lock(mutex_);
        End& end = ends_[side];
        if (end.unusable)
            throw EAPDException("Die Schnittstelle kann nicht ge\xF6"
                                "ffnet werden.");
        CheckBaud(settings.baud);
        // Time up to now is settled under the old state first, so bytes the other end sent while
        // this one was closed are dropped by Arrive instead of landing in the fresh buffers.
        AdvanceLocked();
        end.open = true;
        end.settings = settings;
        end.dtr = dtr;
        end.rts = rts;
        end.in.clear();
        end.driver.clear();
        end.out.clear();
        end.error = LineError::None;
        // A new baud rate can bring the deliverer's next burst forward.
        dueChanged_.notify_one();
        LinesChangedLocked(side);
    }

    void Close(int side) {
        std::lock_guard lock(mutex_);
        // Advancing before the close lets bytes already due from this end still reach the other
        // one.
        AdvanceLocked();
        End& end = ends_[side];
        end.open = false;
        end.in.clear();
        end.driver.clear();
        end.out.clear();
        LinesChangedLocked(side);
    }

    void Apply(int side, const Settings& settings) {
        std::lock_guard lock(mutex_);
        CheckBaud(settings.baud);
        // Credit earned so far is counted at the old baud rate before the new one applies.
        AdvanceLocked();
        ends_[side].settings = settings;
        dueChanged_.notify_one();
    }

    void SetLine(int side, bool dtr, bool on) {
        std::lock_guard lock(mutex_);
        bool& line = dtr ? ends_[side].dtr : ends_[side].rts;
        // An unchanged line raises no activity and sends no notification.
        if (line == on)
            return;
        line = on;
        ChangedLocked();
        // The other end sees this DTR as its DSR and this RTS as its CTS.
        if (NullModemEnd* other = ends_[1 - side].port)
            other->ModemLinesChanged(dtr ? kDsrChanged : kCtsChanged);
    }

    // DSR reads the other end's DTR, CTS its RTS.
    bool ReadLine(int side, bool dsr) {
        std::lock_guard lock(mutex_);
        const End& other = ends_[1 - side];
        // An unusable own side, or a closed far end, reads every line as off.
        return !ends_[side].unusable && other.open && (dsr ? other.dtr : other.rts);
    }

    LineError TakeError(int side) {
        std::lock_guard lock(mutex_);
        // Settling first reports errors from bytes that are due by now.
        SettleLocked();
        // Reading clears the error, so each one is reported once.
        return std::exchange(ends_[side].error, LineError::None);
    }

    size_t Count(int side, bool input) {
        std::lock_guard lock(mutex_);
        SettleLocked();
        return input ? ends_[side].in.size() : ends_[side].out.size();
    }

    void Take(int side, uint8_t* data, size_t n) {
        std::lock_guard lock(mutex_);
        End& end = ends_[side];
        ThrowIfUnusable(end);
        SettleLocked();
        // The caller must take no more than Count reported, since n is not checked against the
        // buffer.
        std::copy_n(end.in.begin(), n, data);
        end.in.erase(end.in.begin(), end.in.begin() + static_cast<ptrdiff_t>(n));
        // Room freed in the input buffer is filled from the driver queue in arrival order.
        Refill(end);
        ChangedLocked();
    }

    void Queue(int side, const uint8_t* data, size_t n) {
        std::lock_guard lock(mutex_);
        End& end = ends_[side];
        ThrowIfUnusable(end);
        // This advance matters when the output was empty: it resets credit and lastMs to now, so
        // idle time earns nothing. At 19200 baud after 1000 idle ms the new bytes would otherwise
        // find 19,200,000 credit, 1920 bytes' worth, and cross at once.
        AdvanceLocked();
        end.out.insert(end.out.end(), data, data + n);
        AdvanceLocked(); // without pacing the bytes cross at once
        dueChanged_.notify_one();
        ChangedLocked();
    }

    void Discard(int side, bool input) {
        std::lock_guard lock(mutex_);
        // Bytes due before the discard still cross first.
        AdvanceLocked();
        if (input) {
            ends_[side].in.clear();
            ends_[side].driver.clear();
        } else {
            ends_[side].out.clear();
        }
        ChangedLocked();
    }

    void InjectLineError(int side, LineError error) {
        std::lock_guard lock(mutex_);
        // Replaces any error not yet read; the next ReadLineError returns it and clears it.
        ends_[side].error = error;
        ChangedLocked();
    }

    void SetUnusable(int side, bool unusable) {
        std::lock_guard lock(mutex_);
        ends_[side].unusable = unusable;
        // LinesChangedLocked notifies the end opposite its argument, so both ports hear of DSR and
        // CTS changes.
        LinesChangedLocked(1 - side);
        LinesChangedLocked(side);
    }

    void HoldOutput(int side, bool held) {
        std::lock_guard lock(mutex_);
        // Advancing under the old hold state first means that on release the held branch has kept
        // lastMs at now and credit at zero, so time spent held earns no credit.
        AdvanceLocked();
        ends_[side].held = held;
        dueChanged_.notify_one();
        ChangedLocked();
    }

    void SetFilter(int side, VirtualNullModem::LineFilter filter) {
        std::lock_guard lock(mutex_);
        ends_[side].filter = std::move(filter);
    }

    uint64_t Activity() {
        std::lock_guard lock(mutex_);
        return activity_;
    }

    bool WaitForActivity(uint64_t seen, uint64_t deadlineMs) {
        std::unique_lock lock(mutex_);
        for (;;) {
            // Each pass moves the bytes due by now, so a waiter sees arrivals without relying on
            // another thread to move them.
            AdvanceLocked();
            if (activity_ != seen)
                return true;
            const uint64_t now = pump_.NowMs();
            if (now >= deadlineMs)
                return false;
            uint64_t until = deadlineMs;
            if (auto due = NextDueLocked())
                until = std::min(until, *due);
            // Sleeps until the earlier of the deadline and the next due byte, at least 1 ms,
            // unless a change notifies changed_ sooner.
            changed_.wait_for(lock, std::chrono::milliseconds(std::max<uint64_t>(until - now, 1)));
        }
    }

    // For the VirtualPump: true when this step moved at least one byte, since only that bumps
    // activity_.
    bool Step(uint64_t) override {
        std::lock_guard lock(mutex_);
        const uint64_t before = activity_;
        AdvanceLocked();
        return activity_ != before;
    }

    std::optional<uint64_t> NextDueMs() const override {
        std::lock_guard lock(mutex_);
        return NextDueLocked();
    }

    // The real-time deliverer: moves paced bytes in bursts when they are due, until stopped.
    void Deliver() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            AdvanceLocked();
            // A burst is due once it is paid for. At 19200 baud with no credit, 64 bytes need
            // 640,000, i.e. ceil(640000 / 19200) = 34 ms after lastMs, while a single trailing
            // byte needs 1 ms.
            if (auto due = NextDueLocked(kBurstBytes)) {
                const uint64_t now = pump_.NowMs();
                // A due time already past loops straight back to advance.
                if (*due > now)
                    dueChanged_.wait_for(lock, std::chrono::milliseconds(*due - now));
            } else {
                // With nothing to send, sleeps until bytes or rates change or Stop is called.
                dueChanged_.wait(lock);
            }
        }
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // All waiters are woken after the flag is set under the lock, so the deliverer rechecks
        // stopping_ and leaves its loop.
        dueChanged_.notify_all();
    }

private:
    struct End {
        // Stays true after the end is destroyed, so each side is handed out once.
        bool taken = false;
        // The live end to notify; null before the side is taken and after its end is destroyed.
        NullModemEnd* port = nullptr;
        bool open = false;
        bool unusable = false;
        bool held = false; // sends nothing, as a driver stopped by flow control
        bool dtr = false;
        bool rts = false;
        Settings settings;
        std::deque<uint8_t> out;
        std::deque<uint8_t> in;
        std::deque<uint8_t> driver; // what arrived while the input buffer was full
        LineError error = LineError::None;
        // The sending direction from this end.
        uint64_t lastMs = 0;
        uint64_t credit = 0;
        // Counts every byte passed to the filter, including the ones it drops.
        uint64_t sentIndex = 0;
        VirtualNullModem::LineFilter filter;
    };

    static void CheckBaud(int32_t baud) {
        if (baud <= 0)
            throw EAPDException("Ung\xFCltige Baudrate " + std::to_string(baud) + ".");
    }

    static void ThrowIfUnusable(const End& end) {
        if (end.unusable)
            throw EAPDException("Die Schnittstelle ist nicht mehr verwendbar.");
    }

    // Reading the line moves what is due, unless the deliverer does that:
    // reads of both sides would otherwise move bytes one by one again.
    void SettleLocked() {
        if (!deliverer_)
            AdvanceLocked();
    }

    void AdvanceLocked() {
        const uint64_t now = pump_.NowMs();
        for (int side = 0; side < 2; ++side)
            AdvanceDirection(side, now);
    }

    void AdvanceDirection(int side, uint64_t now) {
        End& from = ends_[side];
        // A held sender earns no credit: lastMs follows the clock and credit stays zero.
        if (from.held) {
            from.lastMs = now;
            from.credit = 0;
            return;
        }
        size_t bytes = from.out.size();
        if (pacing_) {
            // Elapsed ms times baud; the min turns a lastMs later than now into zero elapsed time.
            // At 19200 baud, 10 ms gives 192,000, enough for 19 bytes with 2000 left over.
            from.credit +=
                (now - std::min(now, from.lastMs)) * static_cast<uint64_t>(from.settings.baud);
            bytes = std::min<uint64_t>(bytes, from.credit / kCreditPerByte);
            from.credit -= bytes * kCreditPerByte;
        }
        from.lastMs = now;
        for (size_t i = 0; i < bytes; ++i) {
            const uint8_t byte = from.out.front();
            from.out.pop_front();
            // The filter sees the sender's running index, and the byte arrives tagged with the
            // sender's settings for the framing check.
            Arrive(1 - side, from.filter ? from.filter(from.sentIndex, byte) : byte, from.settings);
            ++from.sentIndex;
        }
        if (from.out.empty())
            from.credit = 0; // an idle line starts the next byte afresh
        if (bytes > 0)
            ChangedLocked();
    }

    void Arrive(int side, std::optional<uint8_t> byte, const Settings& sent) {
        End& to = ends_[side];
        if (!byte || !to.open)
            return;
        uint8_t value = *byte;
        // Settings that differ in any field invert the byte and set a framing error, replacing any
        // unread error.
        if (!(to.settings == sent)) {
            value = static_cast<uint8_t>(~value);
            to.error = LineError::Framing;
        }
        // The driver queue only holds bytes while the input buffer is full, so at kDriverQueueSize
        // both are full; the byte is lost and an overflow reported.
        if (to.driver.size() >= kDriverQueueSize) {
            to.error = LineError::Overflow;
            return;
        }
        to.driver.push_back(value);
        Refill(to);
    }

    static void Refill(End& end) {
        // Feeds the input buffer from the front of the driver queue up to SerialLibrary::kInSize,
        // keeping arrival order.
        while (end.in.size() < SerialLibrary::kInSize && !end.driver.empty()) {
            end.in.push_back(end.driver.front());
            end.driver.pop_front();
        }
    }

    // When the next burst of up to burst bytes has crossed.
    std::optional<uint64_t> NextDueLocked(size_t burst = 1) const {
        // Without pacing, bytes cross inside Queue, so nothing is ever due.
        if (!pacing_)
            return std::nullopt;
        std::optional<uint64_t> next;
        for (const End& end : ends_) {
            if (end.out.empty() || end.held)
                continue;
            const uint64_t baud = static_cast<uint64_t>(end.settings.baud);
            const uint64_t needed = std::min(end.out.size(), burst) * kCreditPerByte;
            const uint64_t missing = needed - std::min(end.credit, needed);
            // Ceiling division of the missing credit by the baud rate gives whole milliseconds, at
            // least 1, so a due time always lies past lastMs.
            const uint64_t due = end.lastMs + std::max<uint64_t>((missing + baud - 1) / baud, 1);
            next = next ? std::min(*next, due) : due;
        }
        return next;
    }

    // Tells the end opposite side that both its DSR and CTS may have changed.
    void LinesChangedLocked(int side) {
        ChangedLocked();
        if (NullModemEnd* other = ends_[1 - side].port)
            other->ModemLinesChanged(kDsrChanged | kCtsChanged);
    }

    // Every change bumps activity_ and wakes WaitForActivity callers and each attached port's
    // waiters, all while mutex_ is held.
    void ChangedLocked() {
        ++activity_;
        changed_.notify_all();
        for (const End& end : ends_)
            if (end.port)
                end.port->WakeWaiters();
    }

    framework::MessagePump& pump_;
    const bool pacing_;
    const bool deliverer_; // a thread of its own moves paced bytes on real time
    // Mutable so that the const NextDueMs can lock it.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // Wakes the deliverer when bytes or rates change, the only things that
    // can bring its next burst forward; other changes would only cost wake-ups.
    std::condition_variable dueChanged_;
    End ends_[2];
    // WaitForActivity compares this counter against a value the caller read earlier.
    uint64_t activity_ = 0;
    bool stopping_ = false;
};

NullModemEnd::NullModemEnd(std::shared_ptr<NullModemWire> wire, int side)
    : wire_(std::move(wire)), side_(side) {}

NullModemEnd::~NullModemEnd() {
    SetOpen(false);
    // Clearing the wire's pointer before this object goes means no later change notifies a
    // destroyed end.
    wire_->Detach(side_);
}

void NullModemEnd::OpenPort() {
    // Settings are read from the base's current values on each open and apply.
    wire_->Open(side_, {Baud(), Parity(), DataBits(), StopBits()}, DTR(), RTS());
}

void NullModemEnd::ClosePort() {
    wire_->Close(side_);
}

void NullModemEnd::ApplySettings() {
    wire_->Apply(side_, {Baud(), Parity(), DataBits(), StopBits()});
}

void NullModemEnd::WriteDTR(bool on) {
    wire_->SetLine(side_, true, on);
}

void NullModemEnd::WriteRTS(bool on) {
    wire_->SetLine(side_, false, on);
}

bool NullModemEnd::ReadDSR() {
    return wire_->ReadLine(side_, true);
}

bool NullModemEnd::ReadCTS() {
    return wire_->ReadLine(side_, false);
}

LineError NullModemEnd::ReadLineError() {
    return wire_->TakeError(side_);
}

size_t NullModemEnd::ReadInCount() {
    return wire_->Count(side_, true);
}

size_t NullModemEnd::ReadOutCount() {
    return wire_->Count(side_, false);
}

void NullModemEnd::TakeBytes(uint8_t* data, size_t n) {
    wire_->Take(side_, data, n);
}

void NullModemEnd::QueueBytes(const uint8_t* data, size_t n) {
    wire_->Queue(side_, data, n);
}

void NullModemEnd::DiscardIn() {
    wire_->Discard(side_, true);
}

void NullModemEnd::DiscardOut() {
    wire_->Discard(side_, false);
}

VirtualNullModem::VirtualNullModem(framework::MessagePump& pump, bool pacing)
    : virtualPump_(dynamic_cast<framework::VirtualPump*>(&pump)) {
    // The deliverer flag is set only for a paced cable on a pump other than a VirtualPump, the one
    // case that gets a thread; an unpaced cable moves its bytes inside Queue.
    wire_ = std::make_shared<NullModemWire>(pump, pacing, !virtualPump_ && pacing);
    if (virtualPump_)
        virtualPump_->AddPeer(*wire_);
    else if (pacing)
        deliverer_ = std::thread([wire = wire_] { wire->Deliver(); });
}

VirtualNullModem::~VirtualNullModem() {
    if (virtualPump_)
        virtualPump_->RemovePeer(*wire_);
    // Stop, then join, so Deliver leaves its wait and returns before the modem goes; ends still
    // held keep the wire alive through their shared_ptr.
    if (deliverer_.joinable()) {
        wire_->Stop();
        deliverer_.join();
    }
}

std::unique_ptr<NullModemEnd> VirtualNullModem::TakeEnd(Side side) {
    // Null when that side was handed out before.
    return wire_->MakeEnd(side);
}

void VirtualNullModem::InjectLineError(Side receiver, LineError error) {
    wire_->InjectLineError(receiver, error);
}

void VirtualNullModem::SetUnusable(Side side, bool unusable) {
    wire_->SetUnusable(side, unusable);
}

void VirtualNullModem::HoldOutput(Side sender, bool held) {
    wire_->HoldOutput(sender, held);
}

void VirtualNullModem::SetLineFilter(Side sender, LineFilter filter) {
    wire_->SetFilter(sender, std::move(filter));
}

uint64_t VirtualNullModem::Activity() const {
    return wire_->Activity();
}

bool VirtualNullModem::WaitForActivity(uint64_t seen, uint64_t deadlineMs) {
    return wire_->WaitForActivity(seen, deadlineMs);
}

} // namespace devicelink
