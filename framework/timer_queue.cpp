/*
 * Timers live in a map keyed by increasing ids, each holding its next due time, interval, periodic
 * flag and a shared handler. Start sets the first due time one interval after now. RunDue first
 * collects what is due, then runs it in due order, looking each id up again before running it.
 */
#include "framework/timer_queue.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace framework {

TimerId TimerQueue::Start(uint64_t nowMs, uint64_t intervalMs, bool periodic,
                          std::function<void()> handler) {
    // An interval of 0 would leave a periodic timer due at now after every run, so the pump's wait
    // would never sleep.
    const uint64_t interval = std::max<uint64_t>(intervalMs, 1);
    const TimerId id = nextId_++;
    timers_.emplace(id, Timer{nowMs + interval, interval, periodic,
                              std::make_shared<std::function<void()>>(std::move(handler))});
    return id;
}

void TimerQueue::Stop(TimerId id) {
    timers_.erase(id);
}

std::optional<uint64_t> TimerQueue::NextDueMs() const {
    std::optional<uint64_t> next;
    for (const auto& [id, timer] : timers_)
        if (!next || timer.dueMs < *next)
            next = timer.dueMs;
    return next;
}

int TimerQueue::RunDue(uint64_t nowMs) {
    std::vector<std::pair<uint64_t, TimerId>> due;
    for (const auto& [id, timer] : timers_)
        if (timer.dueMs <= nowMs)
            due.emplace_back(timer.dueMs, id);
    // The pairs sort by due time and then by id, so timers due at the same moment run in the order
    // they were started.
    std::sort(due.begin(), due.end());

    int ran = 0;
    for (const auto& [dueMs, id] : due) {
        // An earlier handler may have stopped this timer.
        auto it = timers_.find(id);
        if (it == timers_.end())
            continue;
        Timer& timer = it->second;
        // The copy keeps the handler alive after the erase below or a Stop from inside the
        // handler.
        const auto handler = timer.handler;
        if (timer.periodic) {
            timer.dueMs += timer.intervalMs;
            // With due 100, interval 10 and now 135, the due time becomes 110, which is still
            // past, so it moves to 145; the missed runs are dropped.
            if (timer.dueMs <= nowMs)
                timer.dueMs = nowMs + timer.intervalMs;
        } else {
            timers_.erase(it);
        }
        ++ran;
        (*handler)();
    }
    return ran;
}

} // namespace framework
