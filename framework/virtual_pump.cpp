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

void VirtualPump::AddPeer(SimulatedPeer& peer) { peers_.push_back(&peer); }

void VirtualPump::RemovePeer(SimulatedPeer& peer) { std::erase(peers_, &peer); }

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
        ready.swap(events_);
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
    return !ready.empty();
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
        std::lock_guard lock(mutex_);
        for (const Timed& t : timed_)
            next = std::min(next, t.dueMs);
    }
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
        now_ = NextMoment(deadlineMs, dispatch);
    }
}

void VirtualPump::AdvanceTo(uint64_t ms) {
    WaitUntil([] { return false; }, ms, true);
}

} // namespace framework
