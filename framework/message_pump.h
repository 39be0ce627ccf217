#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace framework {

// A deadline that never comes: the wait ends only when its condition holds.
constexpr uint64_t kForever = UINT64_MAX;

using TimerId = uint64_t;

// The only way the core waits. Everything of the program runs on the thread
// that owns the pump; other threads (serial I/O, simulated devices) only
// Post() events and Wake() waiters.
class MessagePump {
public:
    virtual ~MessagePump() = default;

    // Monotonic milliseconds.
    virtual uint64_t NowMs() = 0;
    uint32_t Ticks() { return TickOfNow(); }

    // Queues an event to run on the pump's thread. Thread-safe.
    virtual void Post(std::function<void()> event) = 0;

    // Runs the events queued so far (and, on a GUI pump, window messages).
    virtual void ProcessMessages() = 0;

    // Waits until condition() holds or NowMs() reaches deadlineMs; returns
    // whether it holds. With dispatch, events run while waiting; without,
    // none does. The condition is checked again on every Wake().
    virtual bool WaitUntil(const std::function<bool()>& condition, uint64_t deadlineMs,
                           bool dispatch) = 0;

    // A condition a waiter may be checking has changed. Thread-safe.
    virtual void Wake() = 0;

    // Timers run their handler on the pump's thread while messages are
    // dispatched: first intervalMs after the start, then, when periodic, every
    // intervalMs (at least 1). Only the pump's thread starts and stops them.
    virtual TimerId StartTimer(uint64_t intervalMs, bool periodic,
                               std::function<void()> handler) = 0;
    virtual void StopTimer(TimerId id) = 0;

    // A modal window's loop: dispatches until done() holds and returns true.
    // Returns false when a quit message is pending or when nothing could ever
    // end the loop (virtual time with nothing left to happen).
    bool RunModal(const std::function<bool()>& done);

    // The application's quit message: it stays queued until the loop that owns it takes it.
    void PostQuit();
    bool QuitPending() const { return quitPending_.load(); }
    void TakeQuit() { quitPending_ = false; }

    // Returns once more than n ticks have passed since the tick it started in,
    // dispatching all the while; a pending quit message ends it at once.
    void PauseTicks(uint32_t n);

private:
    uint32_t TickOfNow();
    std::atomic<bool> quitPending_{false};
};

// The pump the core uses; the application (or a test) installs it.
MessagePump& Pump();
void InstallPump(MessagePump* pump);

// Installs a pump for the lifetime of the scope and restores the previous one.
class ScopedPump {
public:
    explicit ScopedPump(MessagePump& pump);
    ~ScopedPump();
    ScopedPump(const ScopedPump&) = delete;
    ScopedPump& operator=(const ScopedPump&) = delete;

private:
    MessagePump* previous_;
};

} // namespace framework
