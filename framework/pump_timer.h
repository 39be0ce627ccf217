#pragma once

#include "framework/message_pump.h"

#include <functional>

namespace framework {

// A window's timer on the installed pump: once started it calls OnTimer on
// the pump's thread every Interval milliseconds, or once, while messages are
// dispatched. Starting a running timer changes nothing; a one-shot timer is no
// longer running when its OnTimer is called. Controllers use it instead of
// the window system's timers so that they run on virtual time in tests.
class PumpTimer {
public:
    PumpTimer(uint64_t intervalMs, bool periodic, std::function<void()> onTimer);
    ~PumpTimer();
    PumpTimer(const PumpTimer&) = delete;
    PumpTimer& operator=(const PumpTimer&) = delete;

    void Start();
    void Stop();
    bool Running() const { return pump_ != nullptr; }

private:
    void Fire();

    uint64_t intervalMs_;
    bool periodic_;
    std::function<void()> onTimer_;
    MessagePump* pump_ = nullptr; // the pump it runs on while running
    TimerId id_ = 0;
};

} // namespace framework
