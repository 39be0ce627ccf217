#pragma once

#include "framework/message_pump.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace framework {

// The timers of a pump that keeps its own time: when each is due and what it
// runs. Used on the pump's thread only.
class TimerQueue {
public:
    TimerId Start(uint64_t nowMs, uint64_t intervalMs, bool periodic,
                  std::function<void()> handler);
    void Stop(TimerId id);

    std::optional<uint64_t> NextDueMs() const;

    // Runs each timer due at nowMs once, earliest first. A periodic timer is
    // due again one interval after it was due; intervals that went by while
    // nobody dispatched are not made up for. Returns how many ran.
    int RunDue(uint64_t nowMs);

private:
    struct Timer {
        uint64_t dueMs;
        uint64_t intervalMs;
        bool periodic;
        // Shared so that a handler that stops its own timer keeps running.
        std::shared_ptr<std::function<void()>> handler;
    };

    std::map<TimerId, Timer> timers_;
    TimerId nextId_ = 1;
};

} // namespace framework
