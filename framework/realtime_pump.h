#pragma once

#include "framework/message_pump.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace framework {

// Wall-clock pump for the command-line programs: posted events run on the
// thread that waits; waits block on a condition variable until woken.
class RealTimePump : public MessagePump {
public:
    uint64_t NowMs() override;
    void Post(std::function<void()> event) override;
    void ProcessMessages() override;
    bool WaitUntil(const std::function<bool()>& condition, uint64_t deadlineMs,
                   bool dispatch) override;
    void Wake() override;

private:
    bool RunPostedEvents();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> events_;
    uint64_t wakeCount_ = 0;
};

} // namespace framework
