#pragma once

#include "framework/virtual_pump.h"

#include <functional>

class QWidget;

namespace testgui {

// Virtual time for window tests: the virtual pump that also processes Qt's
// events whenever it dispatches, so modal windows, timers and the simulated
// devices run on virtual time, deterministic and without sleeping. A modal
// loop that nothing scheduled could end fails the test and closes its window.
class QtVirtualPump : public framework::VirtualPump {
public:
    explicit QtVirtualPump(uint64_t startMs = 100000) : VirtualPump(startMs) {}

    void ProcessMessages() override;
    bool WaitUntil(const std::function<bool()>& condition, uint64_t deadlineMs,
                   bool dispatch) override;

    // How often Qt's events were processed.
    int Rounds() const { return rounds_; }

    // Acts on the active modal window one virtual millisecond from now, that
    // is inside the modal loop the test is about to start; fails the test
    // when no modal window is open then.
    void OnModal(std::function<void(QWidget& window)> act, uint64_t afterMs = 1);

private:
    int rounds_ = 0;
};

} // namespace testgui
