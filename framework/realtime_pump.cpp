/*
 * A wall-clock message pump. Any thread may Post an event or Wake the pump under the mutex, while
 * the thread that waits runs due timers and drains posted events in ProcessMessages. WaitUntil
 * loops: it snapshots the wake counter, optionally dispatches, tests the condition, then sleeps on
 * the condition variable until the counter moves, an event is queued, the next timer is due or the
 * deadline passes. Because the snapshot is taken before dispatching and checking, a wake that
 * lands between the check and the sleep still ends the sleep.
 */
#include "framework/realtime_pump.h"

#include <algorithm>
#include <chrono>

namespace framework {

// The steady clock never goes backwards, so due times and deadlines are unaffected by changes to
// the system clock.
uint64_t RealTimePump::NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void RealTimePump::Post(std::function<void()> event) {
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        // The counter moves as well as the queue, so a waiter woken by this post notices it even
        // if the event was already drained.
        ++wakeCount_;
    }
    changed_.notify_all();
}

void RealTimePump::Wake() {
    {
        std::lock_guard lock(mutex_);
        ++wakeCount_;
    }
    changed_.notify_all();
}

bool RealTimePump::RunPostedEvents() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        // The batch is swapped out under the lock and run outside it, so an event may Post again
        // without deadlock; what it posts lands in the next batch.
        ready.swap(events_);
    }
    for (auto& event : ready)
        event();
    return !ready.empty();
}

void RealTimePump::ProcessMessages() {
    // Timers once per round, so that a short interval cannot keep the round going.
    timers_.RunDue(NowMs());
    // Repeats until a pass finds nothing, so events posted by events run in the same round.
    while (RunPostedEvents()) {
    }
}

TimerId RealTimePump::StartTimer(uint64_t intervalMs, bool periodic,
                                 std::function<void()> handler) {
    return timers_.Start(NowMs(), intervalMs, periodic, std::move(handler));
}

void RealTimePump::StopTimer(TimerId id) {
    timers_.Stop(id);
}

bool RealTimePump::WaitUntil(const std::function<bool()>& condition, uint64_t deadlineMs,
                             bool dispatch) {
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard lock(mutex_);
            seen = wakeCount_;
        }
        if (dispatch)
            ProcessMessages();
        if (condition())
            return true;
        const uint64_t now = NowMs();
        if (now >= deadlineMs)
            return false;
        uint64_t until = deadlineMs;
        if (dispatch)
            if (auto due = timers_.NextDueMs())
                until = std::min(until, std::max(*due, now));
        std::unique_lock lock(mutex_);
        // Sleeps until woken (bytes arrived, an event was posted), a timer is
        // due or the deadline comes.
        const auto woken = [&] { return wakeCount_ != seen || (dispatch && !events_.empty()); };
        // The untimed wait is used only when the deadline is kForever and no timer has lowered it.
        if (until == kForever)
            changed_.wait(lock, woken);
        else
            changed_.wait_for(lock, std::chrono::milliseconds(until - now), woken);
    }
}

} // namespace framework
