#pragma once

#include "framework/message_pump.h"
#include "framework/timer_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace framework {

// Wall-clock pump for the command-line programs: posted events and timers run
// on the thread that waits; waits block on a condition variable until woken,
// a timer is due (when dispatching) or the deadline comes.
class RealTimePump : public MessagePump {
public:
    uint64_t NowMs() override;
    void Post(std::function<void()> event) override;
    void ProcessMessages() override;
    bool WaitUntil(const std::function<bool()>& condition, uint64_t deadlineMs,
                   bool dispatch) override;
    void Wake() override;
    TimerId StartTimer(uint64_t intervalMs, bool periodic, std::function<void()> handler) override;
    void StopTimer(TimerId id) override;

private:
    bool RunPostedEvents();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> events_;
    uint64_t wakeCount_ = 0;
    TimerQueue timers_; // the waiting thread's own: no lock
};

} // namespace framework
