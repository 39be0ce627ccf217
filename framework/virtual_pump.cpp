/*
 * Runs a message pump on a virtual clock. A wait runs peers, posted and timed events and the timer
 * queue at now_, then jumps now_ to the earliest moment anything is due instead of sleeping. Only
 * events_ and timed_ are guarded by mutex_; now_, peers_ and timers_ are used without it.
 */
#include "framework/virtual_pump.h"

#include <algorithm>

namespace framework {

void VirtualPump::Post(std::function<void()> event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

void VirtualPump::PostAt(uint64_t dueMs, std::function<void()> event) {
    std::lock_guard lock(mutex_);
    timed_.push_back({dueMs, std::move(event)});
}

TimerId VirtualPump::StartTimer(uint64_t intervalMs, bool periodic, std::function<void()> handler) {
    return timers_.Start(now_, intervalMs, periodic, std::move(handler));
}

void VirtualPump::StopTimer(TimerId id) {
    timers_.Stop(id);
}

void VirtualPump::AddPeer(SimulatedPeer& peer) {
    peers_.push_back(&peer);
}

void VirtualPump::RemovePeer(SimulatedPeer& peer) {
    std::erase(peers_, &peer);
}

void VirtualPump::RunPeers() {
    // Peers feed each other (device -> wire -> port); run until all are quiet.
    bool changed = true;
    for (int round = 0; changed && round < 1000; ++round) {
        changed = false;
        for (size_t i = 0; i < peers_.size(); ++i)
            changed = peers_[i]->Step(now_) || changed;
    }
}

bool VirtualPump::RunPostedEvents() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        // Events are taken out under the lock and run after it, so an event that posts another
        // does not block on mutex_; what it posts runs on the next call.
        ready.swap(events_);
        // Keeps the entries not yet due first, in their order; the due ones run in the order they
        // were posted.
        auto due = std::stable_partition(timed_.begin(), timed_.end(),
                                         [this](const Timed& t) { return t.dueMs > now_; });
        for (auto it = due; it != timed_.end(); ++it)
            ready.push_back(std::move(it->event));
        timed_.erase(due, timed_.end());
    }
    for (auto& event : ready) {
        ++dispatched_;
        event();
    }
    const int timersRan = timers_.RunDue(now_);
    dispatched_ += static_cast<uint64_t>(timersRan);
    return !ready.empty() || timersRan > 0;
}

void VirtualPump::ProcessMessages() {
    RunPeers();
    while (RunPostedEvents())
        RunPeers();
}

uint64_t VirtualPump::NextMoment(uint64_t deadlineMs, bool withTimers) {
    uint64_t next = deadlineMs;
    for (const SimulatedPeer* peer : peers_)
        if (auto due = peer->NextDueMs())
            next = std::min(next, *due);
    if (withTimers) {
        if (auto due = timers_.NextDueMs())
            next = std::min(next, *due);
        std::lock_guard lock(mutex_);
        for (const Timed& t : timed_)
            next = std::min(next, t.dueMs);
    }
    // Never returns now_ or earlier, so each pass of WaitUntil moves the clock even when a peer
    // reports a past moment.
    return std::max(next, now_ + 1);
}

bool VirtualPump::WaitUntil(const std::function<bool()>& condition, uint64_t deadlineMs,
                            bool dispatch) {
    for (;;) {
        RunPeers();
        if (dispatch)
            ProcessMessages();
        if (condition())
            return true;
        if (now_ >= deadlineMs)
            return false;
        const uint64_t next = NextMoment(deadlineMs, dispatch);
        if (next == kForever)
            return false; // nothing is left that could end the wait
        now_ = next;
    }
}

void VirtualPump::AdvanceTo(uint64_t ms) {
    // Example: with now 0, a timer due at 50 and AdvanceTo(100), the clock stops at 50 to run the
    // timer, then reaches 100 and the wait returns false.
    WaitUntil([] { return false; }, ms, true);
}

} // namespace framework
