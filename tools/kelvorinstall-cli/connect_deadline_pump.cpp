/*
 * Every wait goes to the inner pump with the earlier of the caller's deadline and the connect
 * deadline, and it also ends once givenUp holds.
 */
#include "connect_deadline_pump.h"

#include <algorithm>

namespace cli {

ConnectDeadlinePump::ConnectDeadlinePump(framework::MessagePump& inner, uint64_t deadlineMs,
                                         std::function<bool()> givenUp,
                                         std::function<void()> onCut)
    : inner_(inner), deadlineMs_(deadlineMs), givenUp_(std::move(givenUp)),
      onCut_(std::move(onCut)) {}

bool ConnectDeadlinePump::WaitUntil(const std::function<bool()>& condition, uint64_t deadlineMs,
                                    bool dispatch) {
    inner_.WaitUntil([&] { return condition() || givenUp_(); }, std::min(deadlineMs, deadlineMs_),
                     dispatch);
    if (condition())
        return true;
    // A wait whose own deadline came first is an ordinary time-out with no cut: deadlines 300 and
    // 500 at time 300 give false without onCut.
    if (givenUp_() || (deadlineMs > deadlineMs_ && NowMs() >= deadlineMs_))
        onCut_();
    return false;
}

} // namespace cli
