#include "framework/pump_timer.h"

namespace framework {

PumpTimer::PumpTimer(uint64_t intervalMs, bool periodic, std::function<void()> onTimer)
    : intervalMs_(intervalMs), periodic_(periodic), onTimer_(std::move(onTimer)) {}

PumpTimer::~PumpTimer() {
    Stop();
}

void PumpTimer::Start() {
    if (Running())
        return;
    pump_ = &Pump();
    id_ = pump_->StartTimer(intervalMs_, periodic_, [this] { Fire(); });
}

void PumpTimer::Stop() {
    if (!Running())
        return;
    pump_->StopTimer(id_);
    pump_ = nullptr;
}

void PumpTimer::Fire() {
    if (!periodic_)
        pump_ = nullptr; // the pump has dropped it
    // A copy: the handler may destroy this timer.
    if (const auto handler = onTimer_)
        handler();
}

} // namespace framework
