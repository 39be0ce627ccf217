#pragma once

#include "framework/message_pump.h"
#include "framework/timer_queue.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace framework {

// Something that runs on the far side of the line while the program waits:
// a simulated device, the wire of a virtual null-modem.
class SimulatedPeer {
public:
    virtual ~SimulatedPeer() = default;
    // Does what is due at nowMs; returns true when it changed anything.
    virtual bool Step(uint64_t nowMs) = 0;
    // The next moment it has something to do, if any.
    virtual std::optional<uint64_t> NextDueMs() const = 0;
};

// Virtual time for tests: a wait jumps straight to the next moment at which
// a peer has work, a timer is due or the deadline falls, so a 10-second
// time-out costs microseconds and every run is the same. A wait without a
// deadline that nothing could end returns false at once.
class VirtualPump : public MessagePump {
public:
    explicit VirtualPump(uint64_t startMs = 0) : now_(startMs) {}

    uint64_t NowMs() override { return now_; }
    void Post(std::function<void()> event) override;
    void ProcessMessages() override;
    bool WaitUntil(const std::function<bool()>& condition, uint64_t deadlineMs,
                   bool dispatch) override;
    void Wake() override {}
    TimerId StartTimer(uint64_t intervalMs, bool periodic, std::function<void()> handler) override;
    void StopTimer(TimerId id) override;

    void AddPeer(SimulatedPeer& peer);
    void RemovePeer(SimulatedPeer& peer);

    // Posts an event that becomes due at the given moment (a timer).
    void PostAt(uint64_t dueMs, std::function<void()> event);

    // Lets virtual time run to the given moment, dispatching as a message loop would.
    void AdvanceTo(uint64_t ms);
    void Advance(uint64_t ms) { AdvanceTo(now_ + ms); }

    // How many posted events and timers have run; tests use it to see that a
    // wait dispatched or not.
    uint64_t DispatchedEvents() const { return dispatched_; }

private:
    void RunPeers();
    bool RunPostedEvents();
    uint64_t NextMoment(uint64_t deadlineMs, bool withTimers);

    struct Timed {
        uint64_t dueMs;
        std::function<void()> event;
    };

    uint64_t now_;
    uint64_t dispatched_ = 0;
    std::vector<SimulatedPeer*> peers_;
    std::mutex mutex_;
    std::deque<std::function<void()>> events_;
    std::vector<Timed> timed_;
    TimerQueue timers_;
};

} // namespace framework
