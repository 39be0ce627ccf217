#pragma once

#include "framework/message_pump.h"

#include <functional>

namespace cli {

// The pump while the device is sought: no wait outlasts the connect deadline,
// and every wait ends at once when the connection attempt is given up, so
// that a probe under way ends with them. A wait ended so reports that its
// condition does not hold, and onCut runs (it sets the port's cancel
// request, so that no block that still completes counts).
class ConnectDeadlinePump : public framework::MessagePump {
public:
    ConnectDeadlinePump(framework::MessagePump& inner, uint64_t deadlineMs,
                        std::function<bool()> givenUp, std::function<void()> onCut);

    uint64_t NowMs() override { return inner_.NowMs(); }
    void Post(std::function<void()> event) override { inner_.Post(std::move(event)); }
    void ProcessMessages() override { inner_.ProcessMessages(); }
    bool WaitUntil(const std::function<bool()>& condition, uint64_t deadlineMs,
                   bool dispatch) override;
    void Wake() override { inner_.Wake(); }
    framework::TimerId StartTimer(uint64_t intervalMs, bool periodic,
                                  std::function<void()> handler) override {
        return inner_.StartTimer(intervalMs, periodic, std::move(handler));
    }
    void StopTimer(framework::TimerId id) override { inner_.StopTimer(id); }

private:
    framework::MessagePump& inner_;
    uint64_t deadlineMs_;
    std::function<bool()> givenUp_;
    std::function<void()> onCut_;
};

} // namespace cli
